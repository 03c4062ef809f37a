"""The trial mod's exported queries, asked every frame by another mod loaded beside it."""
import os
import shutil
import unittest

from simrun import BIN, SimTestCase

PROBE = os.environ.get("VANTREL_PROBE", os.path.join(BIN, "tests", "QueryProbe.dll"))


class ExportedQueries(SimTestCase):
    def game_with_probe(self):
        game = self.game(modules={"Vantrel": "Vantrel/Vantrel.dll", "Probe": "Probe/QueryProbe.dll"})
        os.makedirs(os.path.join(game.path, "Probe"))
        shutil.copy(PROBE, os.path.join(game.path, "Probe", "QueryProbe.dll"))
        return game

    def test_outside_a_trial(self):
        run = self.run_sim(self.game_with_probe(), frames=3)
        answers = [line for line in run.lines() if line.startswith("probe:")]
        self.assertEqual(answers, ["probe: inTrial=0 editor=0 name=[] pack=[] attempts=0"])


if __name__ == "__main__":
    unittest.main()
