"""The trial author's road, by script: a trial opened for editing, the editor's overlay over the battle,
and the whole road from editor mode to a saved trial cleared by a player."""
import json
import os
import shutil
import unittest

from editor_menu_keys import back_to_main_start, keys, main_row, page_row
from menu_log import OPEN_MENU, SAMPLE_PACKS, MenuLog, keep_screenshots
from simrun import SimTestCase

# Editor mode on in the trial menu, then the only pack's first entry opened for editing.
OPEN_FOR_EDITING = OPEN_MENU + "wait 20\ntap spell\nwait 5\ntap a\nwait 5\ntap a\n"
# The battle built, the editor's first reset done.
BATTLE_READY = "wait 90\n"

PAUSE = "tap pause\nwait 3\n"
# Return to Game from the main page's first row, then the battle rebuilt when a change asked for it.
BACK_TO_BATTLE = keys("a") + "wait 90\n"
# "5a 2b": 5A, and 2B cancelled from it on the hit (the sample trial's own combo).
PLAY_COMBO = "tap a\nwait 6\npress down\ntap b\nrelease down\n"
TRIAL = os.path.join("Vantrel", "packs", "combo-basics", "first-hit.json")


def replace_text(text):
    """The prompt's default text (three characters) replaced by TEXT, then confirmed."""
    return "key backspace\nwait 1\n" * 3 + "type %s\nwait 2\nkey enter\nwait 3\n" % text

GREEN = 0xFF60FF60
GREY = 0xFF606060
WHITE = 0xFFFFFFFF


class AuthorRoad(SimTestCase):
    def game(self):
        game = super().game()
        shutil.copytree(os.path.join(SAMPLE_PACKS, "combo-basics"),
                        os.path.join(game.path, "Vantrel", "packs", "combo-basics"))
        return game

    def move_colours(self, log, frame, names):
        """The tint of each move name drawn in the list, top to bottom."""
        drawn = [d for d in log.texts_at(frame) if d.text in names and d.x == 160]
        drawn.sort(key=lambda d: d.y)
        return [(d.text, d.colors[0] & 0xFFFFFFFF) for d in drawn]

    def test_the_overlay_shows_editor_mode_and_the_moves_by_progress(self):
        run = self.run_sim(self.game(), script=OPEN_FOR_EDITING + BATTLE_READY + "screenshot editor-overlay\n"
                           "tap a\nwait 2\nscreenshot editor-overlay-progress\n")
        keep_screenshots(run, "author", ["editor-overlay", "editor-overlay-progress"])
        log = MenuLog(run)
        first = log.frame_of("editor-overlay")
        mode = log.text(first, "Editor mode")[0]
        self.assertEqual((mode.x, mode.y), (4, 58))
        self.assertEqual(self.move_colours(log, first, ["5a", "2b"]), [("5a", GREEN), ("2b", WHITE)])
        after = log.frame_of("editor-overlay-progress")
        self.assertEqual(self.move_colours(log, after, ["5a", "2b"]), [("5a", GREY), ("2b", GREEN)],
                         "5A done, 2B next")


    def test_the_whole_road_from_editor_mode_to_a_player_clearing_the_saved_trial(self):
        game = self.game()
        steps = (OPEN_FOR_EDITING + BATTLE_READY +
                 # The dummy: the next face of the character picker.
                 PAUSE + page_row("Dummy", "Set Character") + keys("a", "right", "a") +
                 back_to_main_start("Dummy") + BACK_TO_BATTLE +
                 # The stage: the next one on the wheel.
                 PAUSE + page_row("Miscellaneous", "Stage") + keys("a", "down", "a") +
                 back_to_main_start("Miscellaneous") + BACK_TO_BATTLE +
                 # The music: the list's second entry.
                 PAUSE + page_row("Miscellaneous", "Music") + keys("a", "down", "a", "b") +
                 back_to_main_start("Miscellaneous") + keys("a") + "wait 10\n" +
                 # A requirement: the S rank's minimum damage, 800 -> 600.
                 PAUSE + page_row("System", "S Rank Requirement") + keys("a", "down", "down", "down", "down", "a") +
                 replace_text("600") + "screenshot road-score-page\n" + keys("b") + back_to_main_start("System") +
                 keys("a") + "wait 10\n" +
                 # Combo mode, Record Combo, the combo played; the fail timer ends the recording and the
                 # previews verify it.
                 PAUSE + page_row("System", "Combo") + keys("a") + "wait 5\nscreenshot road-combo-menu\n" +
                 "tap a\nwait 3\n" + PLAY_COMBO + "wait 4\nscreenshot road-recording\n" + "wait 500\n" +
                 "screenshot road-recorded\n" +
                 # Back to the pause menu (B in combo mode), then the preview with the S-rank check.
                 "tap b\nwait 3\n" + back_to_main_start("System") + page_row("Miscellaneous", "Hide HUD and Watch Combo Preview") +
                 keys("a") + "wait 5\ntap a\nwait 300\n" +
                 # Save, then leave for the trial select.
                 PAUSE + main_row("Save Changes") + "wait 5\n" + keys("up", "up", "up", "up", "up") +
                 main_row("Return to Trial Select") + "wait 90\n" +
                 # Editor mode off; the saved trial played and cleared by the player.
                 "tap spell\nwait 5\ntap a\nwait 500\n" + PLAY_COMBO + "wait 200\nscreenshot road-cleared\n")
        run = self.run_sim(game, script=steps, timeout=300)
        keep_screenshots(run, "author", ["road-score-page", "road-combo-menu", "road-recording", "road-recorded",
                                         "road-cleared"])
        log = MenuLog(run)
        # Combo mode's menu: the cursor on Record Combo; while recording, the actions listed as played.
        self.assertIn((431, 111, 112, 16), [(int(c["x"]) + 7, int(c["y"]), c["width"], c["height"])
                                            for c in log.cursors if c["frame"] == log.frame_of("road-combo-menu")])
        recording = log.frame_of("road-recording")
        self.assertEqual(self.move_colours(log, recording, ["5a", "2b"]), [("5a", WHITE), ("2b", WHITE)])
        boxes = [(b["caption"], b["text"]) for b in run.of("messagebox")]
        self.assertEqual(boxes, [], "no warning: the recording was verified and met the S rank")
        with open(os.path.join(game.path, TRIAL), encoding="utf-8") as f:
            saved = json.load(f)
        original = json.load(open(os.path.join(SAMPLE_PACKS, "combo-basics", "first-hit.json"), encoding="utf-8"))
        self.assertNotEqual(saved["dummy"]["character"], original["dummy"]["character"])
        self.assertNotEqual(saved["stage"], original["stage"])
        self.assertNotEqual(saved["music"], original["music"])
        # Each score item gives only what differs from the one before it.
        damage = [item["min_damage"] for item in saved["score"] if "min_damage" in item]
        self.assertEqual(damage[-1], 600, saved["score"])
        self.assertTrue(saved["expected"].startswith("5a 2b"), saved["expected"])
        # The player's clear after the demo's, and the S rank kept for the entry.
        clears = [e for e in run.of("sound") if e["id"] == 44]
        self.assertGreaterEqual(len(clears), 2)
        with open(os.path.join(game.path, "Vantrel", "packs", "combo-basics", "score.dat"), "rb") as f:
            self.assertEqual(f.read()[0], 3)

    def test_doll_mode_adds_moves_flips_and_removes_dolls_and_leaves_with_b(self):
        game = self.game()
        # The pack's third entry (Alice with two dolls) opened for editing, doll mode entered.
        steps = (OPEN_MENU + "wait 20\ntap spell\nwait 5\ntap a\nwait 5\ntap down\nwait 2\ntap down\nwait 2\n"
                 "tap a\n" + BATTLE_READY + PAUSE + page_row("Player", "Manage Dolls") + keys("a") +
                 "wait 60\nscreenshot settled\n" +
                 # The first doll: moved right for 10 frames, then flipped.
                 "tap a\nwait 1\nhold right 10\ntap b\nwait 2\ntap c\nwait 2\n" +
                 # Right twice to the add slot: a doll where the player stands.
                 "tap right\nwait 2\ntap right\nwait 2\ntap a\nwait 60\n" +
                 # Left to the second doll, removed.
                 "tap left\nwait 2\ntap spell\nwait 60\nscreenshot edited\n" +
                 # B leaves for the pause menu, on the player page; then the trial is saved.
                 "tap b\nwait 3\n" + back_to_main_start("Player") + main_row("Save Changes") + "wait 5\n")
        run = self.run_sim(game, script=steps, timeout=300)
        log = MenuLog(run)
        settled, edited = log.frame_of("settled"), log.frame_of("edited")
        resets = [e["frame"] for e in run.of("stdout") if e["text"] == "Init"]
        self.assertEqual([f for f in resets if f > edited], [], "no reset once the dolls are in place")
        self.assertEqual(len([f for f in resets if settled < f <= edited]), 2, "one reset per added or removed doll")
        # The doll mode keys were read: the moves, the confirm of each action, the refusal of B and remove.
        sounds = [e["id"] for e in run.of("sound") if e["frame"] > settled]
        self.assertIn(39, sounds)
        self.assertEqual(run.of("messagebox"), [])
        with open(os.path.join(game.path, "Vantrel", "packs", "combo-basics", "doll-setup.json"),
                  encoding="utf-8") as f:
            saved = json.load(f)
        dolls = saved["dolls"]
        self.assertEqual(len(dolls), 2, dolls)
        self.assertEqual((dolls[0]["y"], dolls[0]["dir"]), (0.0, -1), "the first doll, flipped")
        self.assertGreater(dolls[0]["x"], 420.0, "moved right")
        self.assertEqual(dolls[0]["x"] % 6, 0.0, "6 pixels a frame from 420")
        self.assertEqual((dolls[1]["x"], dolls[1]["y"], dolls[1]["dir"]), (300.0, 0.0, 1), "the added doll")


if __name__ == "__main__":
    unittest.main()
