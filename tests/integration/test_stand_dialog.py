"""A trial's intro that is a two-character dialog (the sample pack tea-talk), by script: the portraits of
both characters slide in, confirm moves from line to line, and the trial starts once the last line has
been read and the dialog has left."""
import os
import shutil
import unittest

from menu_log import ARTIFACTS, OPEN_MENU, SAMPLE_PACKS
from simrun import SimTestCase, read_png

# The only pack's only trial.
START_THE_TRIAL = OPEN_MENU + "wait 20\ntap a\nwait 5\ntap a\n"


class StandDialog(SimTestCase):
    def keep(self, run, name, as_name):
        os.makedirs(ARTIFACTS, exist_ok=True)
        shutil.copy(os.path.join(run.out, name + ".png"), os.path.join(ARTIFACTS, as_name + ".png"))

    def test_the_intro_dialog_plays_before_the_trial(self):
        game = self.game()
        shutil.copytree(os.path.join(SAMPLE_PACKS, "tea-talk"), os.path.join(game.path, "Vantrel", "packs", "tea-talk"))
        script = START_THE_TRIAL + "wait 90\nscreenshot first\ntap a\nwait 40\nscreenshot second\n" + \
            "tap a\nwait 40\ntap a\nwait 40\nscreenshot last\n" + "tap a\nwait 40\n" * 4 + \
            "wait 60\nscreenshot after\nwait 400\n"
        run = self.run_sim(game, script=script, timeout=300)
        for shot in ("first", "second", "last", "after"):
            self.keep(run, shot, "dialog-" + shot)
        lines = run.lines()
        self.assertIn("Loading dialogs", lines)
        self.assertIn("Current -> Left Back for one more lesson? 'H'(0) 'W'(6)", lines)
        self.assertIn("3 -> Right Then tea. Without you. ' '(-1) 'H'(0)", lines)
        self.assertEqual([l for l in lines if l.startswith("Current -> Right Only")],
                         ["Current -> Right Only if it is a short one. 6(6) 3(3) (-77.000000, -12.000000) "
                          "(225.000000, -32.000000)"])
        self.assertEqual(run.of("messagebox"), [])
        # The left portrait in front on the first line (reimu's red dress at her side of the screen), both
        # portraits on the second, the text box at the bottom.
        _, _, first = read_png(os.path.join(run.out, "first.png"))
        r, g, b = first[380][60]
        self.assertTrue(r > 150 and g < 80, "reimu's dress: %r" % ((r, g, b),))
        _, _, second = read_png(os.path.join(run.out, "second.png"))
        dark = [px for px in second[380][300:500] if all(abs(c - 0x30) <= 12 for c in px)]
        self.assertGreater(len(dark), 50, "marisa's dress")
        # The dialog ended after the last line and the trial's demo ran after it.
        last = next(e["frame"] for e in run.of("screenshot") if e["path"].endswith("last.png"))
        self.assertFalse(any(e["id"] == 44 and e["frame"] < last for e in run.of("sound")), "no demo under the dialog")
        self.assertTrue(any(e["id"] == 44 and e["frame"] > last for e in run.of("sound")), "the demo's clear")


if __name__ == "__main__":
    unittest.main()
