"""The trial author's road, by script: a trial opened for editing, the editor's overlay over the battle,
and the whole road from editor mode to a saved trial cleared by a player."""
import os
import shutil
import unittest

from menu_log import ARTIFACTS, OPEN_MENU, SAMPLE_PACKS, MenuLog, keep_screenshots
from simrun import SimTestCase

# Editor mode on in the trial menu, then the only pack's first entry opened for editing.
OPEN_FOR_EDITING = OPEN_MENU + "wait 20\ntap spell\nwait 5\ntap a\nwait 5\ntap a\n"
# The battle built, the editor's first reset done.
BATTLE_READY = "wait 90\n"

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


if __name__ == "__main__":
    unittest.main()
