"""The explorer's deadlines in the sim: a list that drips ends with a box after the request's deadline
(33 s), and the pictures of a list share one deadline instead of waiting eleven seconds each."""
import time

from test_explorer import ExplorerLog, ExplorerTestCase
from test_explorer_hostile import SECONDS, explorer_opened
from menu_log import OPEN_MENU


class Deadlines(ExplorerTestCase):
    def test_a_dripping_list_ends_at_its_deadline(self):
        server = self.serve({}, drips={"/packs"})
        game = self.explorer_game(server.port)
        run = self.run_sim(game, script=OPEN_MENU + "wait 5\ntap change\nwait 1\n" + SECONDS * 42, timeout=150)
        (box,) = run.of("messagebox")
        self.assertEqual(box["text"], "Pack list download from 127.0.0.1 on port %d failed: Timed out: the server "
                                      "did not complete its answer in time." % server.port)
        # The client gave up 33 s after asking (the server sees it at its next byte, within half a second).
        (asked,), (left,) = server.started["/packs"], server.ended["/packs"]
        self.assertTrue(32.5 <= left - asked <= 35, left - asked)
        self.assertLessEqual(box["frame"] - explorer_opened(run), 38)
        self.assertEqual(self.menus(run), [("push", "Result"), ("push", "other"), ("pop", "other")])

    def test_the_pictures_of_a_list_share_one_deadline(self):
        # Six packs whose icons never come: eleven silent seconds each would hold the list 66 s.
        packs = {"silent%d" % i: {"pack.json": {"name": "Silent %d" % i, "characters": [], "scenarios": [],
                                                "icon": {"path": "icon.png", "isPath": True}}} for i in range(6)}
        server = self.serve(packs, silent={"/p/silent%d/icon.png" % i for i in range(6)})
        game = self.explorer_game(server.port)
        run = self.run_sim(game, script=OPEN_MENU + "wait 5\ntap change\nwait 1\n" + SECONDS * 45, timeout=150)
        log = ExplorerLog(run)
        shown = [d.frame for d in log.draws if d.text == "no category: Silent 0"]
        self.assertTrue(shown, "the list was shown")
        self.assertLessEqual(shown[0] - explorer_opened(run), 38, "one deadline of 33 s for all the pictures")
        # Eleven silent seconds each for the first three; the third ends at the deadline, and the last three
        # are never asked for.
        icons = sorted((times[0], path) for path, times in server.started.items() if path.endswith("icon.png"))
        self.assertEqual(len(icons), 3, icons)
        ended = sorted(t for path, times in server.ended.items() for t in times)
        self.assertEqual(len(ended), 3)
        self.assertTrue(32 <= ended[-1] - server.started["/packs"][0] <= 36, ended[-1] - server.started["/packs"][0])
        self.assertEqual(run.of("messagebox"), [])
