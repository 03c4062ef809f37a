-- The pack's ending: the shrine at dawn, then at dusk, the player's ranks, music that loops, and a
-- short scene played by the game's own scenario player from a text the pack ships.
local scores = getPackScores()
local perfect = #scores > 0
for _, rank in ipairs(scores) do
    if rank ~= 3 then
        perfect = false
    end
end

loadBackground(packPath .. "dawn.png")
loadBackground(packPath .. "dusk.png")

addCommand("playBGM data/bgm/st10.ogg 2.5 48")
addCommand("text The shrine is quiet again.")
addCommand("color FFD080 FF8040")
addCommand("text Every route of this pack is yours now.")
if perfect then
    addCommand("text A perfect rank on every lesson!")
end
addCommand("background 1")
addCommand("generateGameAnimation " .. packPath .. "story.txt")
addCommand("playGameAnimation " .. packPath .. "story_generated.cv0")
addCommand("color FFFFFF")
addCommand("text See you at the next festival.")
addCommand("end")
