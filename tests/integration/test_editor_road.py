"""The editor's road through the game in the sim: editor mode on, a trial opened for editing, a requirement
typed into the prompt, the deck screen opened and left, the trial saved (the previous file kept as
".backup") and the editor left; the saved trial then plays. The game ended at each file operation of the
save loses neither the old nor the new file, and the trial still opens afterwards."""
import json
import os
import shutil
import unittest

from editor_menu_keys import OPEN_EDITOR_MENU, back_to_main_start, keys, main_row, page_row
from menu_log import game_with_packs, keep_screenshots
from simrun import SimTestCase, run_sim

TRIAL = os.path.join("Vantrel", "packs", "marisa-corner", "carry.json")
CRASHED = 3  # the sim's exit code for a process ended at a file operation

# System page, C rank's score page, its hit-count row (the seventh): the prompt, typed over the old value.
TYPE_HITS = (page_row("System", "C Rank Requirement") + keys("a") + "screenshot score-page\n" +
             keys(*["down"] * 5, "a") + "screenshot hit-prompt\n" + "key backspace 3\nwait 2\ntype 2\n" +
             "screenshot hit-typed\nkey enter\nwait 3\n" + keys("b") + back_to_main_start("System"))
# Player page, Set Deck: the host's deck screen, left at once (no card, accepted).
DECK_SCREEN = (page_row("Player", "Set Deck") + keys("a") + "screenshot deck-screen\n" + keys("b") +
               back_to_main_start("Player"))
SAVE = main_row("Save Changes") + "wait 3\n"
# From Save Changes down to Return to Trial Select, editor mode off, and the same entry played.
LEAVE_AND_PLAY = keys("down", "down", "a") + "wait 40\nscreenshot trial-select\ntap spell\nwait 3\ntap a\nwait 120\n" + \
                 "screenshot played\n"


def file_calls(run, name):
    return [e for e in run.of("file-op") if os.path.basename(e["path"].replace("\\", "/")).startswith(name)]


class EditorRoad(SimTestCase):
    def packs(self):
        return game_with_packs(self)

    def read(self, game, name):
        with open(os.path.join(game.path, os.path.dirname(TRIAL), name), "rb") as f:
            return f.read()

    def test_a_trial_edited_saved_and_played(self):
        game = self.packs()
        original = self.read(game, "carry.json")
        run = self.run_sim(game, script=OPEN_EDITOR_MENU + "screenshot battle\n" + TYPE_HITS + DECK_SCREEN + SAVE +
                           LEAVE_AND_PLAY)
        keep_screenshots(run, "editor-road", ["battle", "score-page", "hit-prompt", "hit-typed", "deck-screen",
                                              "trial-select", "played"])
        self.assertEqual([b["caption"] for b in run.of("messagebox")], [])
        screens = [e["action"] for e in run.of("deck-screen")]
        self.assertEqual(screens, ["open", "close"])
        saved = json.loads(self.read(game, "carry.json").decode("utf-8"))
        self.assertEqual(saved["score"][0]["min_hits"], 2)
        self.assertEqual(saved["player"]["deck"], [])
        self.assertEqual(saved["expected"], "5a 6a 2b d214b")
        self.assertEqual(self.read(game, "carry.json.backup"), original)
        self.assertIn(b"\r\n", self.read(game, "carry.json"))
        # Two battles: the editor's, and the saved trial played.
        self.assertEqual([e["id"] for e in run.of("scene")].count(5), 2)
        self.assertFalse([line for line in run.lines("stderr") if "not valid" in line])

    def test_ending_the_game_at_each_file_operation_of_the_save_loses_nothing(self):
        script = OPEN_EDITOR_MENU + TYPE_HITS + SAVE + "wait 10\n"
        clean_game = self.packs()
        original = self.read(clean_game, "carry.json")
        clean = self.run_sim(clean_game, script=script)
        new = self.read(clean_game, "carry.json")
        self.assertNotEqual(new, original)
        calls = file_calls(clean, "carry.json")
        self.assertGreaterEqual(len(calls), 5, calls)
        for call in calls:
            with self.subTest(op=call["op"], call=call["call"], path=call["path"]):
                game = self.packs()
                run = run_sim(game, script=script, args=["--crash-at-file-op", str(call["op"])])
                self.addCleanup(shutil.rmtree, run.out, True)
                self.assertEqual(run.returncode, CRASHED, run.stderr)
                folder = os.path.join(game.path, os.path.dirname(TRIAL))
                kept = {name: self.read(game, name) for name in ("carry.json", "carry.json.backup")
                        if os.path.exists(os.path.join(folder, name))}
                self.assertTrue(set(kept.values()) & {original, new}, kept.keys())
                for name, content in kept.items():
                    if name == "carry.json":
                        self.assertIn(content, (original, new), name)
                # The next start opens the trial in the editor as before.
                again = self.run_sim(game, script=OPEN_EDITOR_MENU + "wait 10\n")
                self.assertEqual([b["caption"] for b in again.of("messagebox")], [])
                self.assertEqual([e["id"] for e in again.of("scene")].count(5), 1)


if __name__ == "__main__":
    unittest.main()
