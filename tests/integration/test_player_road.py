"""The whole road of a player, by script: title -> Trial -> pack -> entry -> battle -> the combo -> the
result menu -> the best rank in score.dat -> the next trial; and a missed try with its attempt counter.
Another mod asks the trial mod's queries all along."""
import os
import shutil
import unittest

from menu_log import ARTIFACTS, OPEN_MENU, SAMPLE_PACKS
from simrun import BIN, SimTestCase, read_png

PROBE = os.environ.get("VANTREL_PROBE", os.path.join(BIN, "tests", "QueryProbe.dll"))

# The trial menu opens on the only pack; Z opens its entries and Z again starts the first one.
START_FIRST_TRIAL = OPEN_MENU + "wait 20\ntap a\nwait 5\ntap a\n"
# The opening demo of a trial and the restart after it.
WAIT_OUT_DEMO = "wait 500\n"
# "5a 2b": 5A, and 2B cancelled from it on the hit.
PLAY_COMBO = "tap a\nwait 6\npress down\ntap b\nrelease down\n"
# Slow motion, then the result menu over the frozen battle.
WAIT_FOR_RESULT = "wait 200\n"


class PlayerRoad(SimTestCase):
    def game(self):
        game = super().game(modules={"Vantrel": "Vantrel/Vantrel.dll", "Probe": "Probe/QueryProbe.dll"})
        os.makedirs(os.path.join(game.path, "Probe"))
        shutil.copy(PROBE, os.path.join(game.path, "Probe", "QueryProbe.dll"))
        shutil.copytree(os.path.join(SAMPLE_PACKS, "combo-basics"),
                        os.path.join(game.path, "Vantrel", "packs", "combo-basics"))
        return game

    def probe_answers(self, run):
        return [line for line in run.lines() if line.startswith("probe:")]

    def keep(self, run, name, as_name):
        os.makedirs(ARTIFACTS, exist_ok=True)
        shutil.copy(os.path.join(run.out, name + ".png"), os.path.join(ARTIFACTS, as_name + ".png"))

    def test_clear_the_first_trial_and_go_on_to_the_next(self):
        game = self.game()
        run = self.run_sim(game, script=START_FIRST_TRIAL + WAIT_OUT_DEMO + "screenshot attempt\n" + PLAY_COMBO +
                           WAIT_FOR_RESULT + "screenshot result\n" + "tap a\nwait 60\nscreenshot next\n")
        self.keep(run, "attempt", "road-attempt")
        self.keep(run, "result", "road-result")
        scenes = [e["id"] for e in run.of("scene")]
        self.assertEqual(scenes[:4], [2, 6, 5, 2], "title, loading, battle, back to the title for the next")
        # The demo's clear and the player's, then the result menu pushed over the battle.
        self.assertEqual([e["frame"] > 0 for e in run.of("sound") if e["id"] == 44], [True, True])
        pushes = [e for e in run.of("menu") if e["action"] == "push"]
        self.assertEqual([e["name"] for e in pushes], ["Result", "other"])
        # Rank 2 (800 damage not reached) for the first entry, the others untouched.
        with open(os.path.join(game.path, "Vantrel", "packs", "combo-basics", "score.dat"), "rb") as f:
            self.assertEqual(f.read(), bytes([2, 255, 255, 255]))
        answers = self.probe_answers(run)
        self.assertEqual(answers[0], "probe: inTrial=0 editor=0 name=[] pack=[] attempts=0")
        self.assertIn("probe: inTrial=1 editor=0 name=[First hit] pack=[basics: Combo basics] attempts=1", answers)
        # "Go to next trial" starts the second entry, now unlocked.
        self.assertIn("probe: inTrial=1 editor=0 name=[Every key] pack=[basics: Combo basics] attempts=1", answers)
        _, _, pixels = read_png(os.path.join(run.out, "result.png"))
        self.assertTrue(any(g > 200 and r < 120 for r, g, b in pixels[367][60:160]), "green score lines")

    def test_a_missed_try_raises_the_attempt_counter(self):
        game = self.game()
        # 5A alone: the combo ends after one hit, short of 2B.
        run = self.run_sim(game, script=START_FIRST_TRIAL + WAIT_OUT_DEMO + "tap a\nwait 120\n"
                           "screenshot missed\n" + "tap a\nwait 120\n")
        self.keep(run, "missed", "road-missed")
        answers = self.probe_answers(run)
        self.assertIn("probe: inTrial=1 editor=0 name=[First hit] pack=[basics: Combo basics] attempts=2", answers)
        self.assertIn("probe: inTrial=1 editor=0 name=[First hit] pack=[basics: Combo basics] attempts=3", answers)
        self.assertEqual(len([e for e in run.of("sound") if e["id"] == 44]), 1, "only the demo cleared")
        self.assertFalse(os.path.exists(os.path.join(game.path, "Vantrel", "packs", "combo-basics", "score.dat")))


class EditorFlag(PlayerRoad):
    def test_the_queries_follow_editor_mode(self):
        run = self.run_sim(self.game(), script=OPEN_MENU + "wait 20\ntap spell\nwait 5\ntap spell\nwait 5\n")
        editor = [line.split()[2] for line in self.probe_answers(run)]
        self.assertEqual(editor, ["editor=0", "editor=1", "editor=0"])
        self.assertIn(48, [e["id"] for e in run.of("sound")])


if __name__ == "__main__":
    unittest.main()
