-- Before the warm-up, the two of them talk. Confirm shows the rest of a line at once, or the next
-- line; the trial starts once the last one has been read and the portraits have left.
local dialog = StandDialog.new({
    "LHWBack for one more lesson?",
    "RWCOnly if it is a short one.",
    "LCSIt is. Two hits and a cancel.",
    "R HThen tea. Without you.",
}, enums.characters.reimu, enums.characters.marisa)
dialog.hidden = false

local leaving = false

function update()
    dialog:update()
    -- Done once the hidden dialog's portraits are out of sight.
    return not (leaving and dialog:isAnimationFinished())
end

function render()
    dialog:render()
end

function onKeyPressed()
    if leaving then
        return
    end
    if not dialog:isAnimationFinished() then
        dialog:finishAnimations()
    elseif not dialog:onKeyPress() then
        leaving = true
        dialog.hidden = true
    end
end
