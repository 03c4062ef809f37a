"""The pack editor as an author meets it: a pack made from nothing in editor mode, its page and a scenario
page edited through prompts, the file dialog and the three modes, scenarios added, copied, moved and made
extra, then the pack played from the player's list. Drawing is checked through the sim's draw record."""
import json
import os
import shutil
import unittest

from menu_log import OPEN_MENU, SAMPLE_PACKS, MenuLog, game_with_packs, keep_screenshots
from simrun import SimTestCase, run_sim

PACK = os.path.join("Vantrel", "packs", "mypack")
SCENE_LOADING = 6


def taps(key, count):
    return ("tap %s\nwait 1\n" % key) * count


def prompt(text):
    """Types an answer into the open text box and confirms it."""
    return "wait 2\ntype %s\nkey enter\nwait 3\n" % text


# The help lines in the order the menu draws them: the player's three, then the editor's eight.
HELP_LINES = ["player row", "player filter", "player entries", "editor row", "editor filter", "editor entries",
              "editor page", "editor offset pad", "editor scale dial", "editor characters", "editor moving"]


def active_help_lines(log, frame):
    """The help lines active on a frame: shown whole, or fading in since the frame before."""
    def shown(at):
        # Each line spans the screen's width at its bottom; its vertex alpha is its fade.
        return [d.colors[0] >> 24 for d in log.at(at) if d.x == 0 and d.width == 640 and d.y + d.height == 480
                and d.height < 100]
    now, before = shown(frame), shown(frame - 1)
    assert len(now) == len(HELP_LINES), now
    return [HELP_LINES[i] for i, (a, b) in enumerate(zip(now, before)) if a > b or a == b == 255]


# Field texts of the pack page: (x, y) and the shown size.
PACK_FIELDS = {"name": ((167, 66), (133, 13)), "category": ((395, 66), (133, 13)),
               "icon": ((167, 105), (133, 13)), "characters": ((167, 212), (361, 13)),
               "description": ((167, 284), (361, 91))}

AUTHOR_ROAD = (
    OPEN_MENU + "wait 20\n"
    # Editor mode on; no pack yet, so the cursor is on a filter row: C asks for a new pack's folder.
    "tap spell\nwait 3\ntap c\n" + prompt("mypack") + "screenshot pack-page-new\n"
    # Name (field 0) and category (1): each cleared first, then typed.
    "tap c\nwait 1\ntap a\n" + prompt("My pack") +
    "tap left\nwait 1\ntap c\nwait 1\ntap a\n" + prompt("reimu") +
    # Down from the name to the description (0, 2, 5, 9, 12, 13, 15).
    "tap left\nwait 1\n" + taps("down", 6) + "tap c\nwait 1\ntap a\n" + prompt("Made in the editor.") +
    # Up to the characters (13, 12): the grid, the first face toggled, left with B.
    taps("up", 2) + "tap a\nwait 2\ntap a\nwait 1\nscreenshot pack-page-characters\ntap b\nwait 2\n"
    # Up to the icon path (9, 5, 2), right to "from a file" (3): a picture from outside the pack.
    + taps("up", 3) + "tap right\nwait 1\nfile pictures\\icon.png\ntap a\nwait 3\n"
    # Right to the icon preview (8): the offset pad, two steps right and one down.
    "tap right\nwait 1\ntap a\nwait 1\n" + taps("right", 2) + taps("down", 1) +
    "screenshot pack-page-offset\ntap a\nwait 1\n"
    # Left to the scale dial (6, 5): ten steps down to 0.9.
    + taps("left", 2) + "tap a\nwait 1\n" + taps("left", 10) + "screenshot pack-page-scale\ntap a\nwait 1\n"
    "screenshot pack-page\n"
    # Leaving saves the page.
    "tap b\nwait 3\n"
    # A trial file put into the new pack from outside, then added by its name (D on the pack row).
    "copy trials\\first-hit.json Vantrel\\packs\\mypack\\first.json\n"
    "tap d\n" + prompt("first.json") +
    # Its page: named by typing, a preview chosen through the file dialog (copied into the pack).
    "tap right\nwait 2\ntap c\nwait 1\ntap a\n" + prompt("Opening") +
    taps("down", 2) + "file pictures\\preview.png\ntap a\nwait 3\nsleep 300\nwait 3\nscreenshot scenario-page\n"
    "tap b\nwait 3\n"
    # A copy, then moved above the first.
    "tap c\n" + prompt("second.json") +
    "tap change\nwait 1\ntap up\nwait 1\nscreenshot moving\ntap a\nwait 3\n"
    # The copy made extra on its page (the page's cursor stayed on the preview: one down).
    "tap right\nwait 2\ntap down\nwait 1\ntap a\nwait 1\nscreenshot scenario-page-extra\ntap b\nwait 3\n"
    # D asks to delete; No. The same key press must not also open the packed-data browser.
    "answer no\ntap d\nwait 3\n"
    # Editor mode off, the list closed, the menu left and opened again: the pack as the player sees it.
    "tap spell\nwait 3\ntap b\nwait 2\ntap b\nwait 30\ntap a\nwait 20\nscreenshot player-list\n"
    "tap a\nwait 3\nscreenshot player-entries\ntap a\nwait 40\n"
)


class AuthorRoad(SimTestCase):
    def test_author_road(self):
        game = game_with_packs(self, sample=False)
        game.write(os.path.join("trials", "first-hit.json"),
                   open(os.path.join(SAMPLE_PACKS, "combo-basics", "first-hit.json")).read())
        os.makedirs(os.path.join(game.path, "pictures"))
        for name, source in (("icon.png", "icon.png"), ("preview.png", "opener.png")):
            shutil.copy(os.path.join(SAMPLE_PACKS, "first-steps", source), os.path.join(game.path, "pictures", name))
        self.game_folder = game
        self.run_result = self.run_sim(game, script=AUTHOR_ROAD, timeout=300)
        keep_screenshots(self.run_result, "pack-editor",
                         ["pack-page-new", "pack-page-characters", "pack-page-offset", "pack-page-scale", "pack-page",
                          "scenario-page", "moving", "scenario-page-extra", "player-list", "player-entries"])
        self.log = MenuLog(self.run_result)
        with self.subTest("files"):
            self.check_files()
        with self.subTest("drawing"):
            self.check_drawing()

    def pack_file(self, name):
        return os.path.join(self.game_folder.path, PACK, name)

    def check_files(self):
        run = self.run_result
        errors = [e for e in run.of("messagebox") if e["icon"] == "error"]
        self.assertEqual(errors, [])

        with open(self.pack_file("pack.json"), encoding="utf-8") as f:
            pack = json.load(f)
        self.assertEqual(pack["name"], "My pack")
        self.assertEqual(pack["category"], "reimu")
        self.assertEqual(pack["description"], "Made in the editor.")
        self.assertEqual(pack["characters"], ["reimu"])
        self.assertEqual(pack["min_version"], "alpha 0.6.2")
        icon = pack["icon"]
        self.assertEqual((icon["path"], icon["isPath"]), ("icon.png", True))
        self.assertEqual(icon["offset"], {"x": 2.0, "y": 1.0})
        self.assertAlmostEqual(icon["scale"], 0.9, places=5)
        # The copy moved above the first and made extra; the first named and given its preview.
        # An entry is written with the members it was read or made with and those edited since: the copy has
        # its file and, once made extra, "extra".
        scenarios = [(s["file"], s.get("name", s["file"]), s.get("extra", False), s.get("preview", ""))
                     for s in pack["scenarios"]]
        self.assertEqual(scenarios, [("second.json", "second.json", True, ""),
                                     ("first.json", "Opening", False, "preview.png")])
        # Pictures chosen outside the pack were copied into it; the copy of the trial is byte for byte.
        for name in ("icon.png", "preview.png", "first.json", "second.json"):
            self.assertTrue(os.path.exists(self.pack_file(name)), name)
        with open(self.pack_file("first.json"), "rb") as a, open(self.pack_file("second.json"), "rb") as b:
            self.assertEqual(a.read(), b.read())
        self.assertFalse(os.path.exists(self.pack_file("pack_backup.json")))
        # score.dat in the order the reader lists the entries: the regular one first, no ranks yet.
        with open(self.pack_file("score.dat"), "rb") as f:
            self.assertEqual(f.read(), bytes([255, 255]))

        # The delete question was asked once, answered No; the key opened nothing else.
        questions = [e for e in run.of("messagebox") if e["caption"] == "Delete scenario?"]
        self.assertEqual(len(questions), 1)
        self.assertEqual(questions[0]["text"], 'Are you sure you want to delete scenario named "second.json"?')
        self.assertEqual(questions[0]["icon"], "question")
        self.assertNotIn("Fetching asset list", run.lines())

        # The file dialogs opened on the pack folder with the "All files" filter.
        dialogs = run.of("file-dialog")
        self.assertEqual(len(dialogs), 2)
        for dialog in dialogs:
            self.assertTrue(dialog["folder"].endswith("mypack"), dialog["folder"])
            self.assertEqual(dialog["filter"], "All files|*.*")

        # The trial starts from the player's list.
        played = self.log.frame_of("player-entries")
        self.assertTrue([e for e in run.of("scene") if e["id"] == SCENE_LOADING and e["frame"] > played])

    def check_drawing(self):
        log = self.log
        page = log.frame_of("pack-page")
        for text, field in (("My pack", "name"), ("reimu", "category"), ("icon.png", "icon"), ("reimu", "characters"),
                            ("Made in the editor.", "description")):
            (x, y), (w, h) = PACK_FIELDS[field]
            drawn = [(d.x, d.y, d.width, d.height) for d in log.text(page, text)]
            self.assertIn((x, y, w, h), drawn, field)
            colors = [d.colors for d in log.text(page, text) if (d.x, d.y) == (x, y)][0]
            # Field texts fade to light blue at their bottom edge.
            self.assertEqual(colors[2], colors[3])
        # The host's cursor is logged 7 pixels left of the box it frames.
        self.assertIn((165, 127, 168, 17), log.cursor(log.frame_of("pack-page-scale")))
        self.assertIn((467, 100, 57, 56), log.cursor(log.frame_of("pack-page-offset")))
        # The character grid: a cursor on the first face.
        self.assertIn((120, 69, 16, 16), log.cursor(log.frame_of("pack-page-characters")))
        # The scenario page's fields.
        scenario = log.frame_of("scenario-page")
        self.assertIn((182, 244, 133, 13), [(d.x, d.y, d.width, d.height) for d in log.text(scenario, "Opening")])
        self.assertIn((182, 302, 133, 13),
                      [(d.x, d.y, d.width, d.height) for d in log.text(scenario, "preview.png")])
        self.assertIn((182, 298, 133, 23), log.cursor(scenario))
        # The player's list shows the edited pack's name with its category.
        self.assertTrue(log.text(log.frame_of("player-list"), "reimu: My pack"))
        # One help line at a time, the one of the mode the editor is in.
        for screenshot, line in (("pack-page-new", "editor page"), ("pack-page-characters", "editor characters"),
                                 ("pack-page-offset", "editor offset pad"), ("pack-page-scale", "editor scale dial"),
                                 ("pack-page", "editor page"), ("scenario-page", "editor page"),
                                 ("moving", "editor moving"), ("scenario-page-extra", "editor page"),
                                 ("player-list", "player row"), ("player-entries", "player entries")):
            self.assertEqual(active_help_lines(log, log.frame_of(screenshot)), [line], screenshot)


BASICS = os.path.join("Vantrel", "packs", "combo-basics")
CRASHED = 3  # the sim's exit code for a process ended at a file operation
# Editor mode on, the pack's entries open, the second entry moved to the top: a save of pack.json and
# of score.dat in the new order.
MOVE_SECOND_UP = (OPEN_MENU + "wait 20\ntap spell\nwait 3\ntap a\nwait 3\ntap down\nwait 1\n"
                  "tap change\nwait 1\ntap up\nwait 1\ntap a\nwait 5\n")
OLD_RANKS = bytes([0, 1, 255, 255])
NEW_RANKS = bytes([1, 0, 255, 255])


class BasicsPack(SimTestCase):
    """The sample pack of four entries, with ranks, as the only pack."""

    def game_with_basics(self):
        game = game_with_packs(self, sample=False)
        shutil.copytree(os.path.join(SAMPLE_PACKS, "combo-basics"), os.path.join(game.path, BASICS))
        game.write(os.path.join(BASICS, "score.dat"), OLD_RANKS)
        return game

    def read(self, game, name):
        path = os.path.join(game.path, BASICS, name)
        if not os.path.exists(path):
            return None
        with open(path, "rb") as f:
            return f.read()

    def whole_json(self, data):
        try:
            return json.loads(data.decode("utf-8")) if data else None
        except ValueError:
            return None


class SavingCutShort(BasicsPack):
    def ranks_by_name(self, game):
        """Each entry's rank as the next start reads the two files: score.dat lists pack.json's entries."""
        pack = self.whole_json(self.read(game, "pack.json"))
        self.assertIsNotNone(pack)
        ranks = self.read(game, "score.dat") or self.read(game, "score_backup.dat") or b""
        scenarios = pack["scenarios"]
        # The reader lists the regular entries first, then the extra ones.
        ordered = [e for e in scenarios if not e.get("extra")] + [e for e in scenarios if e.get("extra")]
        return {e["name"]: (ranks[i] if i < len(ranks) else 255) for i, e in enumerate(ordered)}

    def test_the_game_ended_at_each_file_operation_of_a_move(self):
        with open(os.path.join(SAMPLE_PACKS, "combo-basics", "pack.json"), encoding="utf-8") as f:
            old = json.load(f)
        new = dict(old, scenarios=[old["scenarios"][1], old["scenarios"][0]] + old["scenarios"][2:])
        names = [e["name"] for e in old["scenarios"]]
        expected = dict(zip(names, OLD_RANKS))
        clean_game = self.game_with_basics()
        clean = self.run_sim(clean_game, script=MOVE_SECOND_UP)
        self.assertEqual(self.whole_json(self.read(clean_game, "pack.json")), new)
        self.assertEqual(self.read(clean_game, "score.dat"), NEW_RANKS)
        self.assertEqual(self.ranks_by_name(clean_game), expected)
        ops = [e for e in clean.of("file-op")
               if os.path.basename(e["path"].replace("\\", "/")).split(".")[0] in ("pack", "score", "pack_backup",
                                                                                  "score_backup", "pack_save")]
        self.assertGreaterEqual(len(ops), 7)
        for op in ops:
            with self.subTest(op=op["op"], call=op["call"], path=op["path"]):
                game = self.game_with_basics()
                ended = run_sim(game, script=MOVE_SECOND_UP, args=["--crash-at-file-op", str(op["op"])])
                self.addCleanup(shutil.rmtree, ended.out, True)
                self.assertEqual(ended.returncode, CRASHED, ended.stderr)
                # The next start finishes or undoes the save, loads the pack as it was left, with no box,
                # and each entry keeps its own rank, whichever order the pack is in.
                again = self.run_sim(game, script=OPEN_MENU + "wait 20\nscreenshot menu\n")
                self.assertEqual(again.of("messagebox"), [])
                self.assertIn(self.whole_json(self.read(game, "pack.json")), [old, new])
                self.assertEqual(self.ranks_by_name(game), expected)
                log = MenuLog(again)
                self.assertTrue(log.text(log.frame_of("menu"), "basics: Combo basics"))

    def test_a_score_file_that_cannot_be_written_keeps_both_files_and_the_menu_can_be_left(self):
        game = self.game_with_basics()
        with open(os.path.join(SAMPLE_PACKS, "combo-basics", "pack.json"), encoding="utf-8") as f:
            old = json.load(f)
        # A folder where score.dat's new content would go: that write fails.
        os.makedirs(os.path.join(game.path, BASICS, "score.dat.new"))
        run = self.run_sim(game, script=MOVE_SECOND_UP + "tap b\nwait 3\ntap b\nwait 10\n")
        boxes = [(b["caption"], b["text"]) for b in run.of("messagebox")]
        self.assertEqual(len(boxes), 1, boxes)
        self.assertEqual(boxes[0][0], "Saving error")
        self.assertIn("both are kept as they were", boxes[0][1])
        self.assertEqual(self.whole_json(self.read(game, "pack.json")), old)
        self.assertEqual(self.read(game, "score.dat"), OLD_RANKS)
        os.rmdir(os.path.join(game.path, BASICS, "score.dat.new"))
        again = self.run_sim(game, script=OPEN_MENU + "wait 20\n")
        self.assertEqual(again.of("messagebox"), [])
        self.assertEqual(self.ranks_by_name(game), dict(zip([e["name"] for e in old["scenarios"]], OLD_RANKS)))


# Editor mode on, the cursor on the pack row of the only pack.
EDITOR_ON = OPEN_MENU + "wait 20\ntap spell\nwait 3\n"


class PackEditorKeys(BasicsPack):
    """The editor's keys beyond the author's road, on the sample pack of four entries."""

    def boxes(self, run):
        return [(b["caption"], b["text"], b["icon"]) for b in run.of("messagebox")]

    def scenario_names(self, game):
        return [e["name"] for e in self.whole_json(self.read(game, "pack.json"))["scenarios"]]

    def test_delete_with_yes_copy_onto_a_taken_name_move_cancel_and_a_taken_pack_folder(self):
        game = self.game_with_basics()
        steps = (EDITOR_ON + "tap a\nwait 3\n" +
                 # Delete asks; Yes deletes the first entry and saves.
                 "answer yes\ntap d\nwait 3\n" +
                 # A copy onto a file the pack has is refused.
                 "tap c\n" + prompt("doll-setup.json") +
                 # A move cancelled with B changes and saves nothing.
                 "tap change\nwait 1\ntap down\nwait 1\ntap b\nwait 3\n" +
                 # The list closed, C on the pack row: a new pack in a folder that exists is refused.
                 "tap b\nwait 3\ntap c\n" + prompt("combo-basics") + "wait 3\n")
        run = self.run_sim(game, script=steps)
        boxes = self.boxes(run)
        self.assertEqual(len(boxes), 3, boxes)
        self.assertEqual(boxes[0][:2], ("Delete scenario?", 'Are you sure you want to delete scenario named "First hit"?'))
        self.assertEqual(boxes[1][0], "Copy error")
        self.assertTrue(boxes[1][1].endswith("doll-setup.json already exists."), boxes[1][1])
        self.assertEqual(boxes[2][0], "Pack creation error")
        self.assertIn("combo-basics", boxes[2][1])
        self.assertEqual(self.scenario_names(game), ["Every key", "Doll setup", "Purple power"])
        self.assertEqual(self.read(game, "score.dat"), bytes([1, 255, 255]), "the deleted entry's rank went with it")
        packs = os.listdir(os.path.join(game.path, "Vantrel", "packs"))
        self.assertEqual(packs, ["combo-basics"])

    def test_the_help_line_follows_the_editor_and_the_player(self):
        settle = "wait 20\nscreenshot %s\n"
        steps = (EDITOR_ON + settle % "row" + "tap up\nwait 1\n" + settle % "filter" +
                 "tap down\nwait 1\ntap a\n" + settle % "entries" +
                 "tap right\n" + settle % "scenario-page" + "tap b\n" + settle % "entries-again" +
                 "tap b\n" + settle % "row-again" +
                 # The pack page; the scale dial (5) and the icon preview (8) of a pack without icon start nothing.
                 "tap right\n" + settle % "pack-page" + taps("down", 2) + "tap a\n" + settle % "no-dial" +
                 "tap left\nwait 1\ntap a\n" + settle % "no-pad" + "tap b\nwait 3\n" +
                 # Editor mode off on the pack row: the player's lines.
                 "tap spell\n" + settle % "player-row" + "tap up\nwait 1\n" + settle % "player-filter" +
                 "tap down\nwait 1\ntap a\n" + settle % "player-entries" +
                 # Editor mode on with the entries open takes the player's line over.
                 "tap spell\n" + settle % "editor-entries")
        run = self.run_sim(self.game_with_basics(), script=steps)
        log = MenuLog(run)
        for screenshot, line in (("row", "editor row"), ("filter", "editor filter"), ("entries", "editor entries"),
                                 ("scenario-page", "editor page"), ("entries-again", "editor entries"),
                                 ("row-again", "editor row"), ("pack-page", "editor page"),
                                 ("no-dial", "editor page"), ("no-pad", "editor page"),
                                 ("player-row", "player row"), ("player-filter", "player filter"),
                                 ("player-entries", "player entries"), ("editor-entries", "editor entries")):
            self.assertEqual(active_help_lines(log, log.frame_of(screenshot)), [line], screenshot)
        page, pad = log.frame_of("pack-page"), log.frame_of("no-pad")
        refusals = [e for e in run.of("sound") if e["id"] == 41 and page < e["frame"] <= pad]
        self.assertEqual(len(refusals), 2, "the dial and the pad refused")

    def test_the_pack_pages_resets_and_refused_prompts(self):
        game = self.game_with_basics()
        steps = (EDITOR_ON + "tap right\nwait 2\n" +
                 # C on the name, then on the category: both cleared.
                 "tap c\nwait 1\ntap right\nwait 1\ntap c\nwait 1\n" +
                 # To the minimum version (1, 0, 2, 5, 9, 12, 13, 14): two versions refused.
                 "tap left\nwait 1\n" + taps("down", 5) + "tap right\nwait 1\n" +
                 "tap a\n" + prompt("release 1.0.0") + "tap a\n" + prompt("1.0") +
                 # To the ending file (15, 16): a path out of the pack refused.
                 taps("down", 2) + "tap a\n" + prompt("../x.lua") +
                 # Down to the icon path (0, 2), right to "from a file" (3): a file that cannot be read.
                 taps("down", 2) + "tap right\nwait 1\nfile pictures\\missing.png\ntap a\nwait 3\n" +
                 # Leaving saves the page.
                 "tap b\nwait 3\n")
        run = self.run_sim(game, script=steps)
        # The sound says the version was refused; a box says why a path or a file was.
        boxes = self.boxes(run)
        self.assertEqual(len(boxes), 2, boxes)
        self.assertEqual(boxes[0], ("Error", "../x.lua is not a path inside the pack folder.", "error"))
        self.assertEqual((boxes[1][0], boxes[1][2]), ("Error", "error"))
        self.assertTrue(boxes[1][1].startswith("Cannot use ") and
                        boxes[1][1].endswith("missing.png: the file cannot be read."), boxes[1][1])
        versions = [e["text"] for e in run.of("stdout") if e["text"].startswith("Invalid version")]
        self.assertEqual(len(versions), 1, versions)
        refusals = [e["frame"] for e in run.of("sound") if e["id"] == 41]
        self.assertGreaterEqual(len(refusals), 5, "two versions, the path, the file, and leaving the page")
        saved = self.whole_json(self.read(game, "pack.json"))
        for cleared in ("name", "category", "min_version", "outro"):
            self.assertNotIn(cleared, saved)
        self.assertEqual(self.read(game, "score.dat"), OLD_RANKS)


if __name__ == "__main__":
    unittest.main()
