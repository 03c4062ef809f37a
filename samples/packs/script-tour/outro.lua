-- Outro: the winner steps forward, the dummy fades and a burst of sparks follows the winner.
local frames = 0

function update()
    frames = frames + 1
    local player, dummy = battleMgr.leftChr, battleMgr.rightChr
    player.position.x = player.position.x + 3
    dummy.renderInfos.color.a = math.max(0, 255 - frames * 4)
    if frames % 20 == 1 then
        player:createSubObject(806, player.position.x, 80, enums.directions.RIGHT, 2, 1, frames)
    end
    if frames == 1 then
        print("outro: the winner steps forward")
        playSFX(enums.sfxs.pop)
    end
    return frames < 60
end

function render()
end

function onKeyPressed()
    frames = 60
end
