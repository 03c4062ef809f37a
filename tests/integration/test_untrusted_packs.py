"""Hostile pack servers and packs on disk, in the sim: lists and pack files nested far too deeply, a list
that is an object, archives bringing a score backup of their own, and links on disk under the installed
packs."""
import json
import os
import shutil
import tempfile

from menu_log import OPEN_MENU, game_with_packs
from pack_server import sample_pack
from test_explorer import SETTLE, ExplorerLog, ExplorerTestCase

DEEP = "[" * 100000 + "]" * 100000
NESTED_TOO_DEEP = "arrays and objects are nested more than 64 levels deep"
# The explorer opened from the trial menu, its list fetched.
OPEN_EXPLORER = OPEN_MENU + "wait 5\ntap change\n" + SETTLE
# The list's first pack opened and installed.
INSTALL_FIRST = "tap down\nwait 1\n" * 3 + "tap a\nwait 1\ntap change\n" + SETTLE


def deep_member(elements):
    """The list with a member nested 100,000 arrays deep (about 200 KB) in its first element."""
    body = json.dumps(elements)
    return body[:-2] + ', "deep": ' + DEEP + "}]"


class Nesting(ExplorerTestCase):
    def test_a_list_element_nested_deeply_is_an_invalid_list(self):
        server = self.serve({"combo-basics": sample_pack("combo-basics")}, listing=deep_member)
        game = self.explorer_game(server.port)
        run = self.run_sim(game, script=OPEN_EXPLORER + "tap down\nwait 2\n")
        (box,) = run.of("messagebox")
        self.assertEqual(box["caption"], "Trial pack loading error")
        self.assertEqual(box["text"], "Pack list download from 127.0.0.1 on port %d returned an invalid json: %s."
                         % (server.port, NESTED_TOO_DEEP))
        # The explorer closed; the trial menu goes on, and nothing of the pack was fetched.
        self.assertEqual(self.menus(run), [("push", "Result"), ("push", "other"), ("pop", "other")])
        self.assertEqual(server.paths(), ["/packs"])

    def test_an_archives_description_nested_deeply_is_refused_before_the_disk_changes(self):
        deep = '{"name": "Deep", "scenarios": [], "deep": %s}' % DEEP
        server = self.serve({"combo-basics": sample_pack("combo-basics")},
                            archive_extra={"combo-basics": {"pack.json": deep}})
        game = self.explorer_game(server.port)
        run = self.run_sim(game, script=OPEN_EXPLORER + INSTALL_FIRST + "tap b\nwait 2\ntap b\nwait 3\n")
        (box,) = run.of("messagebox")
        self.assertEqual(box["text"], "Pack download /p/combo-basics.zip failed: File pack.json is not valid: %s"
                         % NESTED_TOO_DEEP)
        self.assertFalse(os.path.exists(os.path.join(game.path, "Vantrel", "packs", "combo-basics")))
        self.assertFalse(os.path.exists(os.path.join(game.path, "Vantrel", "packs.install")))

    def test_a_description_on_disk_nested_deeply_is_refused_at_every_start(self):
        # As an archive installed before the check would have left it: the menu opens, twice.
        deep = '{"name": "Deep", "scenarios": [], "deep": %s}' % DEEP
        game = game_with_packs(self, packs={"deep": {"pack.json": deep}})
        path = "Vantrel\\packs\\deep\\pack.json"
        for start in ("first", "second"):
            with self.subTest(start=start):
                run = self.run_sim(game, script=OPEN_MENU + "wait 5\ntap down\nwait 2\n")
                boxes = [(b["caption"], b["text"]) for b in run.of("messagebox")]
                self.assertEqual(len(boxes), 1, boxes)
                caption, text = boxes[0]
                self.assertEqual(caption, "Trial pack loading error")
                self.assertTrue(text.endswith(path + " is not valid: " + NESTED_TOO_DEEP + ".\n"), text)
                # The sample packs are listed all the same, and the cursor steps onto the second.
                self.assertTrue([line for line in run.lines() if line.startswith("Pack: 1, Entry -1")], run.lines()[-5:])


class ObjectList(ExplorerTestCase):
    def test_a_list_that_is_an_object_lists_its_values(self):
        packs = {"combo-basics": sample_pack("combo-basics"), "first-steps": sample_pack("first-steps")}
        server = self.serve(packs, listing=lambda elements: {"z": elements[0], "a": elements[1], "n": 5})
        game = self.explorer_game(server.port)
        run = self.run_sim(game, script=OPEN_EXPLORER + "screenshot list\n" + INSTALL_FIRST)
        self.assertFalse(run.of("messagebox"), run.of("messagebox"))
        log = ExplorerLog(run)
        texts = log.texts(log.frame_of("list"))
        self.assertIn("basics: Combo basics", texts)
        self.assertIn("reimu: First steps", texts)
        self.assertTrue(os.path.exists(os.path.join(game.path, "Vantrel", "packs", "combo-basics", "pack.json")))


class ScoreBackup(ExplorerTestCase):
    """The loader reads score_backup.dat when score.dat is missing: the archive's copy is never installed,
    the player's is carried over as score.dat is."""

    def folder(self, game):
        return os.path.join(game.path, "Vantrel", "packs", "combo-basics")

    def test_an_archives_score_backup_is_not_installed(self):
        server = self.serve({"combo-basics": sample_pack("combo-basics")},
                            archive_extra={"combo-basics": {"score_backup.dat": bytes([3, 3, 3, 3])}})
        game = self.explorer_game(server.port)
        run = self.run_sim(game, script=OPEN_EXPLORER + INSTALL_FIRST)
        self.assertFalse(run.of("messagebox"), run.of("messagebox"))
        self.assertTrue(os.path.exists(os.path.join(self.folder(game), "pack.json")))
        self.assertFalse(os.path.exists(os.path.join(self.folder(game), "score_backup.dat")))
        self.assertIn("Keeping the player's scores: the archive's score_backup.dat is not installed", run.lines())

    def test_a_reinstall_keeps_the_players_backup(self):
        # A save cut between its renames left the ranks under the backup name only.
        server = self.serve({"combo-basics": sample_pack("combo-basics")},
                            archive_extra={"combo-basics": {"score_backup.dat": bytes([3, 3, 3, 3])}})
        installed = sample_pack("combo-basics")
        installed["score_backup.dat"] = bytes([2, 1, 255, 255])
        game = self.explorer_game(server.port, packs={"combo-basics": installed})
        run = self.run_sim(game, script=OPEN_EXPLORER + INSTALL_FIRST)
        self.assertFalse(run.of("messagebox"), run.of("messagebox"))
        with open(os.path.join(self.folder(game), "score_backup.dat"), "rb") as f:
            self.assertEqual(f.read(), bytes([2, 1, 255, 255]))
        self.assertFalse(os.path.exists(os.path.join(self.folder(game), "score.dat")))


class LinksOnDisk(ExplorerTestCase):
    """Folder links made from the Linux side, which Wine reports as reparse points (a link to a single file
    is not safe to test with under Wine: removing it removes its target)."""

    def outside(self):
        folder = tempfile.mkdtemp(prefix="vantrel-outside-")
        self.addCleanup(shutil.rmtree, folder, True)
        with open(os.path.join(folder, "keep.png"), "wb") as f:
            f.write(b"the player's own picture")
        os.makedirs(os.path.join(folder, "sub"))
        with open(os.path.join(folder, "sub", "deep.txt"), "w") as f:
            f.write("kept")
        return folder

    def files_under(self, folder):
        return sorted(os.path.relpath(os.path.join(base, name), folder)
                      for base, _, names in os.walk(folder) for name in names)

    def test_a_reinstall_removes_a_link_inside_the_pack_not_what_it_points_to(self):
        outside = self.outside()
        server = self.serve({"combo-basics": sample_pack("combo-basics")})
        game = self.explorer_game(server.port, packs={"combo-basics": sample_pack("combo-basics")})
        folder = os.path.join(game.path, "Vantrel", "packs", "combo-basics")
        os.symlink(outside, os.path.join(folder, "assets"))
        run = self.run_sim(game, script=OPEN_EXPLORER + INSTALL_FIRST)
        self.assertFalse(run.of("messagebox"), run.of("messagebox"))
        self.assertEqual(self.files_under(outside), ["keep.png", os.path.join("sub", "deep.txt")])
        self.assertFalse(os.path.lexists(os.path.join(folder, "assets")), "the old version's link went with it")
        self.assertTrue(os.path.exists(os.path.join(folder, "pack.json")))
        # Windows removes the link itself. Wine 8 removes only what a link points to (an empty folder, not
        # one with files), so the old copy stays aside holding nothing but its link.
        staging = os.path.join(game.path, "Vantrel", "packs.install")
        left = [os.path.relpath(os.path.join(base, name), staging)
                for base, folders, names in os.walk(staging) for name in folders + names]
        self.assertIn(left, [[], ["combo-basics.old", os.path.join("combo-basics.old", "assets")]])
        if left:
            self.assertEqual(os.readlink(os.path.join(staging, left[1])), outside)

    def test_a_pack_folder_that_is_a_link_is_not_replaced(self):
        elsewhere = self.outside()
        with open(os.path.join(elsewhere, "pack.json"), "wb") as f:
            f.write(sample_pack("combo-basics")["pack.json"])
        before = self.files_under(elsewhere)
        server = self.serve({"combo-basics": sample_pack("combo-basics")})
        game = self.explorer_game(server.port)
        link = os.path.join(game.path, "Vantrel", "packs", "combo-basics")
        os.makedirs(os.path.dirname(link), exist_ok=True)
        os.symlink(elsewhere, link)
        run = self.run_sim(game, script=OPEN_EXPLORER + INSTALL_FIRST + "tap down\nwait 2\n")
        (box,) = run.of("messagebox")
        self.assertEqual(box["caption"], "Trial pack loading error")
        self.assertEqual(box["icon"], "error")
        self.assertTrue(box["text"].startswith("Pack download /p/combo-basics.zip failed: The pack folder "),
                        box["text"])
        self.assertTrue(box["text"].endswith("combo-basics is a link to another folder; remove the link to install "
                                             "the pack there"), box["text"])
        self.assertEqual(os.readlink(link), elsewhere)
        self.assertEqual(self.files_under(elsewhere), before)
        self.assertFalse(os.path.exists(os.path.join(game.path, "Vantrel", "packs.install")))
