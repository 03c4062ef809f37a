"""Hostile trial scripts in the sim, against the game's own script interface: each attack ends in the
script's error box (never a crash, a hang or host memory taken without bound) and the trial goes on.
The intro of a one-trial pack is the attack; its update() runs it."""
import json
import os
import time
import unittest

from menu_log import OPEN_MENU
from simrun import SimTestCase

PACK = os.path.join("Vantrel", "packs", "hostile")
START_TRIAL = OPEN_MENU + "wait 20\ntap a\nwait 5\ntap a\n"
TOO_LONG = "script stopped: it ran too long"
NO_MEMORY = "script stopped: not enough memory"

# (name, body of update(), part of the box's text)
CASES = [
    ("the interface's iterators handed other values",
     "local it, member = pairs(enums.sfxs) local first = it(member, nil) "
     "local walk = pairs(battleMgr.leftChr.objects) "
     "for _, bogus in ipairs({0x7fff0000, 'x', {}, print}) do assert(it(bogus, nil) == first) walk(bogus, nil) end "
     "error('the iterators walk their own tables')",
     "the iterators walk their own tables"),
    ("5,000 nested coroutine.close",
     "local co = false for i = 1, 5000 do local previous = co co = coroutine.create(function() "
     "local x <close> = setmetatable({}, {__close = function() if previous then coroutine.close(previous) end "
     "end}) coroutine.yield() end) coroutine.resume(co) end "
     "local ok = coroutine.close(co) error('closed: ' .. tostring(ok))",
     "closed: true"),
    ("a looping message handler",
     "xpcall(function() while true do end end, function() while true do end end)", TOO_LONG),
    ("a move over every integer", "table.move({}, 1, math.maxinteger, 1)", TOO_LONG),
    ("a pattern of 16 items that backtracks",
     "string.find(string.rep('a', 64), string.rep('a*', 16) .. 'b')", TOO_LONG),
    ("loading a big text over and over",
     "local text = string.rep('local a = 1 ', 700000) while true do load(text) end", TOO_LONG),
    ("cards added without end", "local c = battleMgr.leftChr for i = 1, 2000000 do c:addCard(100) end",
     "addCard: the character already holds 255 cards"),
    ("a flood of dialogs",
     "local keep, lines = {}, {} for i = 1, 24 do lines[i] = string.rep('x', 1 << 20) end "
     "for i = 1, 100000 do keep[i] = StandDialog.new(lines) end",
     # Making the dialogs' copies is counted as work too: on a fast machine the time budget may stop the
     # flood before the memory limit does. Either way it ends in the box, and the game goes on.
     (NO_MEMORY, TOO_LONG)),
    ("the stack slot of a library function overwritten", "debug.setlocal(2, 1, 42)",
     "attempt to call a nil value (field 'setlocal')"),
    ("taking the time budget off", "debug.sethook() error('debug.sethook is reachable')",
     "attempt to call a nil value (field 'sethook')"),
    ("numbers as doubles under the game's device",
     "error(string.format('numbers: %s %s %s', tostring(2^31 - 1 == 2147483647), tostring(1 / 3), "
     "tostring(16777217.0 + 0 == 16777216)))",
     "numbers: true 0.33333333333333 false"),
]


def trial(intro):
    return json.dumps({
        "type": "combo",
        "player": {"character": "reimu", "palette": 0, "deck": [], "pos": 420},
        "dummy": {"character": "marisa", "palette": 1, "deck": [], "pos": {"x": 560, "y": 0}},
        "stage": 12, "music": 13, "intro": intro,
        "score": [{"min_hits": 2, "min_damage": 400, "min_limit": 0}, {"max_attempts": 20}, {"max_attempts": 10}, {"max_attempts": 3}],
        "expected": "5a 2b",
    })


PACK_JSON = json.dumps({
    "author": "Vantrel tests", "category": "scripts", "characters": ["reimu", "marisa"],
    "description": "Hostile scripts", "modes": ["tutorial"], "name": "Hostile",
    "scenarios": [{"file": "attack.json", "may_be_locked": False, "name": "Attack"}],
})


class HostileScripts(SimTestCase):
    def play(self, update, frames_after=120):
        script = ("function update()\n" + update + "\nend\nfunction render() end\nfunction onKeyPressed() end\n")
        game = self.game(files={
            os.path.join(PACK, "pack.json"): PACK_JSON,
            os.path.join(PACK, "attack.json"): trial("attack.lua"),
            os.path.join(PACK, "attack.lua"): script,
        })
        return self.run_sim(game, script=START_TRIAL + "wait %d\n" % frames_after)

    def test_each_attack_ends_in_its_error_box_and_the_trial_goes_on(self):
        for name, update, error in CASES:
            with self.subTest(name):
                started = time.monotonic()
                run = self.play(update)
                boxes = [(b["caption"], b["text"]) for b in run.of("messagebox")]
                self.assertEqual(len(boxes), 1, boxes)
                caption, text = boxes[0]
                self.assertEqual(caption, "function update() error", text)
                self.assertTrue(any(e in text for e in ((error,) if isinstance(error, str) else error)), text)
                # The battle went on after the box: the trial's frames kept coming.
                self.assertTrue(run.of("menu") or run.lines(), "the game went on")
                # One run: the sim's start, the menus and a budget or two (a loaded machine).
                self.assertLess(time.monotonic() - started, 60)

    def test_a_script_just_under_its_budget_every_frame_is_stopped(self):
        # Each update stays inside its own budget; frame after frame the reserve runs dry.
        run = self.play("for i = 1, 40000000 do end return true", frames_after=400)
        boxes = [(b["caption"], b["text"]) for b in run.of("messagebox")]
        self.assertEqual(len(boxes), 1, boxes)
        # Whichever callback comes when the reserve is dry is stopped.
        self.assertIn(boxes[0][0], ("function update() error", "function render() error"), boxes[0][1])
        self.assertIn(TOO_LONG, boxes[0][1])

    def test_a_huge_print_is_one_line_cut(self):
        run = self.play("print(string.rep(string.rep('x', 1024), 16384), 'tail') error('printed')")
        printed = [line for line in run.lines() if line.startswith("xxxx")]
        self.assertEqual(printed, ["x" * 4096])
        self.assertEqual(len(run.of("messagebox")), 1)


if __name__ == "__main__":
    unittest.main()
