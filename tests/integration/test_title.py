"""The title menu shows the mod's label strips, with the Trial entry opening the trial menu."""
import os
import unittest

from simrun import SimTestCase, read_png

STRIP_LEFT, STRIP_TOP, ROW = 512, 160, 24


def row_pixels(rows, row):
    return [p for y in range(STRIP_TOP + row * ROW, STRIP_TOP + (row + 1) * ROW)
            for p in rows[y][STRIP_LEFT:STRIP_LEFT + 108]]


def bright(pixels):
    return sum(1 for r, g, b in pixels if r > 200 and g > 200 and b > 200)


def green(pixels):
    return sum(1 for r, g, b in pixels if g > 150 and g > r + 60 and g > b + 60)


class TitleMenu(SimTestCase):
    def test_label_strips_with_the_cursor_on_trial(self):
        run = self.run_sim(self.game(), script="wait 2\nscreenshot title-first\n" + "tap down\nwait 1\n" * 8 +
                           "screenshot title-trial\n")
        self.assertIn("Loading resource 00000030 from module", " ".join(run.lines()))
        _, _, first = read_png(os.path.join(run.out, "title-first.png"))
        _, _, trial = read_png(os.path.join(run.out, "title-trial.png"))
        # Every row carries a label; the highlighted row follows the cursor.
        for row in range(12):
            self.assertGreater(bright(row_pixels(first, row)), 20, row)
        self.assertGreater(green(row_pixels(first, 0)), 10)
        self.assertLess(green(row_pixels(first, 8)), 3)
        self.assertGreater(green(row_pixels(trial, 8)), 10)
        self.assertLess(green(row_pixels(trial, 0)), 3)
        self.assertEqual([e["id"] for e in run.of("sound")], [39] * 8)

    def test_trial_entry_opens_the_trial_menu_and_cancel_closes_it(self):
        run = self.run_sim(self.game(), script="wait 2\n" + "tap down\nwait 1\n" * 8 +
                           "tap a\nwait 3\ntap b\nwait 3\n")
        menus = [(e["action"], e["name"]) for e in run.of("menu")]
        self.assertEqual(menus, [("push", "Result"), ("pop", "Result")])
        self.assertEqual(run.of("sound")[-1]["id"], 41)


if __name__ == "__main__":
    unittest.main()
