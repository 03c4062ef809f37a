"""The trial editor's pause menu in the sim: its pages, pickers and score page as drawn (draw record),
the values changed by keys, and leaving or saving with the unsaved-changes question."""
import json
import os
import unittest

from editor_menu_keys import OPEN_EDITOR_MENU, back_to_main_start, keys, main_row, page_row
from menu_log import MenuLog, game_with_packs, keep_screenshots
from simrun import SimTestCase

TRIAL = os.path.join("Vantrel", "packs", "marisa-corner", "carry.json")


def quads(run, frame, width, height):
    """(x, y, left texture coordinate) of the textured quads of a size drawn on a frame."""
    found = []
    for event in run.of("draw"):
        if event["frame"] != frame or not event.get("texture") or not event.get("vertices"):
            continue
        xs = [v[0] for v in event["vertices"]]
        ys = [v[1] for v in event["vertices"]]
        if (round(max(xs) - min(xs)), round(max(ys) - min(ys))) == (width, height):
            found.append((int(min(xs) + 0.5), int(min(ys) + 0.5), min(v[3] for v in event["vertices"])))
    return found


def pictures(run, frame, width, height):
    """Top-left corners of the textured quads of a size drawn on a frame."""
    return [(x, y) for x, y, u in quads(run, frame, width, height)]


def fail_timer(run, frame):
    """The fail timer's digits as drawn, left to right: (x, digit). A digit's cell starts at digit x 11 + 1 in
    the digit picture; the last digit of these timers is 0, whose cell starts at 1."""
    digits = sorted(quads(run, frame, 10, 15))
    unit = digits[-1][2]
    return [(x, round((u / unit - 1) / 11)) for x, y, u in digits if y == 226]


TICK = (21, 18)
IDYES, IDNO = 6, 7


def cursors(log, frame):
    """The menu cursors drawn on a frame, as drawGameCursor was called (the sim logs the bar 7 pixels left)."""
    return [(int(x) + 7, int(y), w, h) for x, y, w, h in log.cursor(frame)]


class EditorMenuPages(SimTestCase):
    def run_editor(self, steps, answers=""):
        return self.run_sim(game_with_packs(self), script=OPEN_EDITOR_MENU + answers + steps)

    def test_main_and_sub_pages_draw_their_cursors_ticks_and_values(self):
        steps = ("screenshot main\n" + keys("down") + "screenshot main-player\n" + keys("a") +
                 "screenshot player\n" + keys("b", "down") + keys("a") + "screenshot dummy\n" +
                 keys("b", "down") + keys("a") + "screenshot system\n" + keys("b", "down") + keys("a") +
                 "screenshot misc\n")
        run = self.run_editor(steps)
        keep_screenshots(run, "editor-menu", ["main", "player", "dummy", "system", "misc"])
        log = MenuLog(run)
        self.assertEqual(cursors(log, log.frame_of("main")), [(61, 129, 256, 16)])
        self.assertEqual(cursors(log, log.frame_of("main-player")), [(61, 161, 256, 16)])
        # On a sub-page two cursors: the page's main row, then the current row.
        self.assertEqual(cursors(log, log.frame_of("player")), [(61, 161, 256, 16), (324, 129, 256, 16)])
        self.assertEqual(cursors(log, log.frame_of("dummy")), [(61, 193, 256, 16), (324, 129, 256, 16)])
        self.assertEqual(cursors(log, log.frame_of("system")), [(61, 225, 256, 16), (324, 129, 256, 16)])
        self.assertEqual(cursors(log, log.frame_of("misc")), [(61, 257, 256, 16), (324, 129, 256, 16)])
        # Marisa is affected by weather (the file's default) and has one option, the Orreries, off.
        player = log.frame_of("player")
        self.assertEqual(pictures(run, player, *TICK), [(304, 287)])
        self.assertIn((325, 353), pictures(run, player, 240, 16))
        # The dummy is affected by weather, neither crouching nor jumping.
        self.assertEqual(pictures(run, log.frame_of("dummy"), *TICK), [(304, 286)])
        # The fail timer of 60 frames: its 6 at x 460, its 0 at x 471.
        misc = log.frame_of("misc")
        self.assertEqual(fail_timer(run, misc), [(460, 6), (471, 0)])

    def test_sideways_rows_and_toggles_change_what_is_drawn(self):
        # Miscellaneous: weather right (none -> 0), fail timer right three times (60 -> 90).
        steps = ("screenshot start\n" + keys("down", "down", "down", "down", "a", "down", "down", "right") +
                 "screenshot weather\n" +
                 keys("down", "right", "right", "right") + "screenshot timer\n" +
                 # System: Counter Hit and Limit Disabled on.
                 keys("b", "up", "a", "down", "down", "down", "down", "a", "down", "a") + "screenshot ticks\n")
        run = self.run_editor(steps)
        keep_screenshots(run, "editor-menu", ["ticks"])
        log = MenuLog(run)
        self.assertEqual(fail_timer(run, log.frame_of("timer")), [(460, 9), (471, 0)])
        self.assertEqual(sorted(pictures(run, log.frame_of("ticks"), *TICK)), [(303, 254), (303, 286)])
        start = log.frame_of("start")
        sounds = [e["id"] for e in run.of("sound") if e["frame"] > start]
        self.assertEqual(sounds, [39] * 4 + [40] + [39] * 3 + [39] * 4 + [41, 39, 40] + [39] * 4 + [40, 39, 40])

    def test_pickers_and_the_score_page(self):
        steps = (
            # Player: Set Character, then cancel.
            keys("down", "a", "a") + "screenshot character-picker\n" + keys("b") +
            # Set Hand: the 21 system cards and the hand row.
            keys("down", "down", "down", "down", "a") + "screenshot hand-picker\n" + keys("a", "a") +
            "screenshot hand-two-cards\n" + keys("b", "b") +
            # Miscellaneous: the stage wheel on stage 12, the music list.
            keys("down", "down", "down", "a", "a") + "screenshot stage-picker\n" + keys("b", "down", "a") +
            "screenshot music-picker\n" + keys("b", "b") +
            # System: the C rank's score page.
            keys("up", "a", "a") + "screenshot score-page\n" + keys("b"))
        run = self.run_editor(steps)
        keep_screenshots(run, "editor-menu", ["character-picker", "hand-picker", "hand-two-cards",
                                              "stage-picker", "music-picker", "score-page"])
        log = MenuLog(run)
        # Marisa is the second face: column 0, row 1.
        self.assertIn((127, 109, 80, 16), cursors(log, log.frame_of("character-picker")))
        hand = log.frame_of("hand-picker")
        self.assertIn((110, 60, 30, 40), cursors(log, hand))
        self.assertEqual(len([p for p in pictures(run, hand, 25, 40)]), 21)
        two = log.frame_of("hand-two-cards")
        self.assertEqual(pictures(run, two, 41, 65), [(141, 280)])
        self.assertEqual(pictures(run, two, 20, 32), [(196, 349)])
        stage = log.frame_of("stage-picker")
        self.assertEqual(sorted(set(y for x, y in pictures(run, stage, 352, 64))), [80, 144, 208, 272, 336])
        music = log.frame_of("music-picker")
        self.assertTrue(log.text(music, "Explore game files"))
        self.assertTrue(log.text(music, "Custom music"))
        score = log.frame_of("score-page")
        self.assertEqual(cursors(log, score)[-1], (122, 64, 300, 16))
        self.assertTrue(log.text(score, "At least 800 damage"))

    def test_a_picked_stage_rebuilds_the_battle_and_the_wheel_opens_on_it(self):
        # Stage 12 (Clock Tower); down once to 13 (Forest of Dolls), A, then close: the battle is built again.
        open_wheel = keys("down", "down", "down", "down", "a", "a")
        steps = (open_wheel + "screenshot before\n" + keys("down", "a", "b", "b") + "wait 60\ntap pause\nwait 3\n" +
                 open_wheel + "screenshot after\n")
        run = self.run_editor(steps)
        log = MenuLog(run)

        def selected(frame):
            return [d.text.replace("<br>", "") for d in log.at(frame) if d.text and (d.x, d.y) == (144, 208)]

        self.assertEqual(selected(log.frame_of("before")), ["Scarlet Devil Mansion: Clock Tower"])
        self.assertEqual(selected(log.frame_of("after")), ["Forest of Dolls"])
        self.assertEqual([e["id"] for e in run.of("scene")].count(5), 2)

    def test_score_page_moves_between_elements(self):
        # C's page; right on an action row goes to B, its texts and rank letter follow.
        steps = keys("down", "down", "down", "a", "a") + "screenshot c\n" + keys("right") + "screenshot b\n"
        run = self.run_editor(steps)
        log = MenuLog(run)
        self.assertTrue(log.text(log.frame_of("c"), "Infinite number of attempt"))
        self.assertTrue(log.text(log.frame_of("b"), "At most 20 attempts"))
        letters = [quads(run, log.frame_of(name), 64, 64) for name in ("c", "b")]
        self.assertEqual(len(letters[0]), 1)
        self.assertEqual(letters[0][0][2], 0)
        self.assertGreater(letters[1][0][2], 0.2)


class EditorMenuLeaving(SimTestCase):
    def test_leaving_with_unsaved_changes_asks_and_no_keeps_the_editor(self):
        # Weather changed; Return to Title Screen asks; No stays; Return to Trial Select asks; Yes leaves.
        steps = (page_row("Miscellaneous", "Weather") + keys("right") + back_to_main_start("Miscellaneous") +
                 "answer no\n" + main_row("Return to Title Screen") + "screenshot asked\n" + "answer yes\n" +
                 keys("up", "a") + "wait 30\n")
        run = self.run_sim(game_with_packs(self), script=OPEN_EDITOR_MENU + steps)
        boxes = run.of("messagebox")
        self.assertEqual([(b["caption"], b["icon"], b["answer"]) for b in boxes],
                         [("Unsaved changes.", "question", IDNO), ("Unsaved changes.", "question", IDYES)])
        self.assertEqual(boxes[0]["text"], "Trial has been edited and contains unsaved changes.\n"
                                           "Are you sure you want to quit without saving?")
        self.assertEqual(boxes[1]["text"], "Trial has been edited.\nAre you sure you want to quit without saving?")

    def test_leaving_unchanged_asks_nothing(self):
        run = self.run_sim(game_with_packs(self), script=OPEN_EDITOR_MENU + keys("up", "up", "a") + "wait 30\n")
        self.assertEqual(run.of("messagebox"), [])
        self.assertEqual([e["action"] for e in run.of("menu")][-1], "pop")

    def test_a_failed_save_keeps_the_editor_and_its_changes(self):
        # The trial file held locked: Save and Return to Trial Select fails, says so and stays in the
        # editor; the change is still unsaved, so leaving then asks.
        game = game_with_packs(self)
        steps = ("lock %s\n" % TRIAL.replace(os.sep, "\\") + page_row("Miscellaneous", "Weather") + keys("right") +
                 back_to_main_start("Miscellaneous") + main_row("Save and Return to Trial Select") +
                 "screenshot after-failed-save\n" + "answer yes\n" + keys("down", "down", "a") + "wait 30\n")
        run = self.run_sim(game, script=OPEN_EDITOR_MENU + steps)
        keep_screenshots(run, "editor-menu", ["after-failed-save"])
        captions = [b["caption"] for b in run.of("messagebox")]
        self.assertEqual(captions[0], "Saving error")
        self.assertEqual(captions[-1], "Unsaved changes.")
        failed = MenuLog(run).frame_of("after-failed-save")
        self.assertIn(41, [e["id"] for e in run.of("sound") if e["frame"] <= failed][-1:])
        with open(os.path.join(game.path, TRIAL)) as f:
            self.assertNotIn("weather", json.load(f), "the locked file was not changed")


class EditorMenuKeys(SimTestCase):
    def test_no_key_sequence_crashes_the_game_or_loses_the_trial(self):
        # A long, fixed, pseudo-random sequence of every menu key (and escape) over the pause menu, its
        # pages and pickers, the prompts and the deck screen they open; every question answered No.
        keys_by_weight = (["up"] * 4 + ["down"] * 4 + ["left"] * 3 + ["right"] * 3 + ["a"] * 4 +
                          ["b", "c", "d", "change", "spell"] + ["pause"] * 2 + ["escape"])
        seed, steps = 2026, []
        for count in range(1, 1201):
            seed = (seed * 1103515245 + 12345) % 2 ** 31
            key = keys_by_weight[(seed >> 16) % len(keys_by_weight)]
            steps.append("key escape\nwait 1\n" if key == "escape" else "tap %s\nwait 1\n" % key)
            if count % 25 == 0:
                steps.append("answer no\n")
        game = game_with_packs(self)
        with open(os.path.join(game.path, TRIAL)) as f:
            before = json.load(f)
        run = self.run_sim(game, script=OPEN_EDITOR_MENU + "".join(steps) + "wait 20\n", timeout=300)
        self.assertEqual(run.of("battle-error"), [])
        self.assertGreater(run.of("end")[-1]["frames"], 2400)
        # Whatever was saved on the way is still a trial of the same combo.
        with open(os.path.join(game.path, TRIAL)) as f:
            after = json.load(f)
        self.assertEqual((after["type"], after["expected"]), (before["type"], before["expected"]))


if __name__ == "__main__":
    unittest.main()
