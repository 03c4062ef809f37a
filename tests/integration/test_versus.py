"""The sim's plain battle without the mod (--versus), as the game's versus mode starts one."""
import shutil
import unittest

from simrun import SimTestCase, run_sim

TITLE, BATTLE, LOADING = 2, 5, 6


class Versus(SimTestCase):
    def test_a_plain_battle_of_two_characters(self):
        for left, right, want in (("marisa", "3", (1, 3)), ("0", "namazu", (0, 21))):
            run = self.run_sim(self.game(mod=False, modules={}), frames=10, args=["--versus", left, right])
            self.assertEqual([e["id"] for e in run.of("scene")], [TITLE, LOADING, BATTLE], (left, right))
            battles = run.of("battle")
            self.assertEqual([(b["left"], b["right"]) for b in battles], [want])
            self.assertEqual((battles[0]["leftHand"], battles[0]["rightHand"]), (4, 4), "hands from 20-card decks")

    def test_an_unknown_character_is_refused(self):
        game = self.game(mod=False, modules={})
        for words in (["nobody", "reimu"], ["reimu", "99"]):
            run = run_sim(game, frames=1, args=["--versus"] + words)
            self.addCleanup(shutil.rmtree, run.out, True)
            self.assertEqual(run.returncode, 2, words)
            self.assertIn("no character", run.stderr)


if __name__ == "__main__":
    unittest.main()
