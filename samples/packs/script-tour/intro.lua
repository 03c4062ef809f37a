-- Intro: the fighters take their marks, a guest steps in behind them and a spark flies.
-- A pack author's starting point: battleMgr, Character.new, createSubObject, enums and playSFX.
local frames = 0
local guest
local spark

function update()
    frames = frames + 1
    local player, dummy = battleMgr.leftChr, battleMgr.rightChr
    if frames == 1 then
        print("intro: " .. player.hp .. " hp against " .. dummy.hp)
        -- Writes go straight into the game: the dummy glows, the player steps back.
        dummy.renderInfos.color = enums.colors.Cyan
        player.position = Vector2f.new(player.position.x - 60, 0)
        -- A guest made through the game's own routine; the animation frees it when it ends.
        guest = Character.new(PlayerInfo.new(enums.characters.sakuya, 1, true))
        guest.position = Vector2f.new(640, 0)
        -- An effect spawned by the player: it joins the player's object list.
        spark = player:createSubObject(806, player.position.x + 40, 60)
        print("intro: " .. #player.objects .. " object, facing " .. spark.direction)
        playSFX(enums.sfxs.menuConfirm)
    end
    -- The guest drifts across while the intro plays.
    guest.position.x = guest.position.x - 2
    return frames < 60
end

function render()
    if guest then
        guest:draw()
    end
end

function onKeyPressed()
    frames = 60
end
