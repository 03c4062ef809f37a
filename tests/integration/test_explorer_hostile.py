"""The explorer against a hostile pack server in the sim: a list of ten thousand packs, links and picture
paths that would lead elsewhere, a broken chunked picture, answers that drip or never come, and B while
the explorer is busy."""
import os
import shutil
import time

from menu_log import OPEN_MENU, SAMPLE_PACKS
from pack_server import HangingServer
from test_explorer import SETTLE, ExplorerLog, ExplorerTestCase
from simrun import windows_path

# One frame a second, so that the frame of an event tells the time it took.
SECONDS = "sleep 1000\nwait 1\n"
# After B while busy: a few frames within a second (a cancelled request ends within a tenth of one).
AFTER_B = "wait 1\n" + "sleep 150\nwait 1\n" * 6


def explorer_opened(run):
    return [e for e in run.of("menu") if e["action"] == "push" and e["name"] == "other"][0]["frame"]


class LongList(ExplorerTestCase):
    def test_ten_thousand_packs_show_the_first_two_thousand_and_one_box(self):
        # Minimal packs (no character list: a warning each). The game once ended with bad_alloc here,
        # three text textures made per pack in one frame; and 2,000 warnings were 2,000 boxes.
        elements = [{"link": "http://127.0.0.1:PORT/p/pack%05d/" % i, "name": "Pack %05d" % i, "scenarios": []}
                    for i in range(10000)]
        server = self.serve({}, extra_elements=elements)
        game = self.explorer_game(server.port)
        script = OPEN_MENU + "wait 5\ntap change\n" + "sleep 3000\nwait 2\n" * 3 + "screenshot list\n" + \
            "tap down\nwait 1\n" * 12 + "wait 2\nscreenshot moved\n"
        run = self.run_sim(game, script=script, timeout=240)
        port = server.port
        (box,) = run.of("messagebox")
        self.assertEqual(box["caption"], "Trial pack warning")
        self.assertEqual(box["icon"], "warning")
        self.assertTrue(box["text"].startswith(
            "The server lists 10000 packs; the explorer shows the first 2000.\n\n2000 problems in the packs of the "
            "list:\n- Warning: Trial pack http://127.0.0.1:%d/p/pack00000/ does not define the character list used."
            % port), box["text"][:300])
        self.assertIn("... and 1992 more (see the console).", box["text"])
        # The rows drawn have their texts; no other pack has one.
        log = ExplorerLog(run)
        listed = log.frame_of("list")
        for row in range(7):
            (title,) = log.text(listed, "no category: Pack %05d" % row)
            self.assertEqual((title.x, title.y), (90, 118 + 40 * row))
        titles = [e["text"] for e in run.of("text-texture") if e["text"].startswith("no category: Pack ")]
        self.assertLessEqual(len(titles), 20, titles)
        self.assertNotIn("no category: Pack 02000", titles)
        # Twelve steps down from the name row: the tenth pack, the list scrolled under it.
        self.assertIn("Pack: 9, Entry -1, Shown 9", run.lines())
        self.assertTrue(log.text(log.frame_of("moved"), "no category: Pack 00009"))
        self.assertEqual(run.of("end")[0]["frames"] > 0, True)


class HostileLinks(ExplorerTestCase):
    def test_links_and_paths_that_lead_elsewhere_are_never_used(self):
        # A second listener stands for another host: nothing may connect to it. A local folder holds a
        # picture the game must not read for a server pack.
        other = HangingServer()
        self.addCleanup(other.stop)
        game = self.explorer_game(0)
        local = os.path.join(game.path, "elsewhere")
        os.makedirs(local)
        shutil.copy(os.path.join(SAMPLE_PACKS, "first-steps", "icon.png"), os.path.join(local, "i.png"))
        icon = {"path": "i.png", "isPath": True}
        elements = [
            {"link": "http://127.0.0.1:%d/p/other/" % other.port, "name": "Other port", "icon": icon},
            {"link": "http://127.0.0.1:PORT/pwn/i.png HTTP/1.0\r\n\r\nGET /smuggled/", "name": "Split", "icon": icon},
            {"link": windows_path(local) + "\\", "name": "Local folder", "icon": icon},
            {"link": "\\\\127.0.0.1\\share\\", "name": "Network path", "icon": icon},
            # A good link whose picture paths would split or change the request: refused by the client.
            {"link": "http://127.0.0.1:PORT/p/fine/", "name": "Fine", "characters": [],
             "icon": {"path": "i.png HTTP/1.0\r\n\r\nGET /smuggled", "isPath": True},
             "stand": {"path": "s.png?x=1", "isPath": True},
             "scenarios": [{"file": "a.json", "preview": "p.png#top", "may_be_locked": False}]},
        ]
        server = self.serve({}, extra_elements=elements)
        game.write(os.path.join("Vantrel", "Vantrel.ini"),
                   "[Vantrel]\r\nServer=127.0.0.1\r\nServerPort=%d\r\n" % server.port)
        script = OPEN_MENU + "wait 5\ntap change\n" + SETTLE + "screenshot list\n" + "tap down\nwait 1\n" * 3 + \
            "tap a\nwait 2\n" + SETTLE + "screenshot fine\n"
        run = self.run_sim(game, script=script)
        self.assertEqual(other.connections, [], "nothing connected to another port")
        self.assertEqual(server.paths(), ["/packs"], "no picture request, smuggled or not")
        base = "http://127.0.0.1:%d/" % server.port
        refused = [line for line in run.lines() if line.startswith("Skipping the pack at ")]
        self.assertEqual(len(refused), 4, refused)
        for line in refused:
            self.assertTrue(line.endswith(": its link is not a pack folder on " + base), line)
            self.assertNotIn("\r", line)
        (box,) = run.of("messagebox")
        self.assertTrue(box["text"].startswith("4 problems in the packs of the list:"), box["text"])
        log = ExplorerLog(run)
        self.assertEqual([t for t in log.texts(log.frame_of("list")) if t.startswith("no category: ")],
                         ["no category: Fine"])
        self.assertTrue(log.text(log.frame_of("fine"), "a.json"))
        self.assertTrue(any("Refused request path" in line for line in run.lines("stderr") + run.lines()),
                        "the client refused the picture paths itself")

    def test_a_broken_chunked_picture_shows_a_short_printable_excerpt(self):
        body = b"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n" + bytes(range(256)) * 8
        packs = {"shown": {"pack.json": {"name": "Shown", "characters": [], "scenarios": [],
                                         "icon": {"path": "icon.png", "isPath": True}}}}
        server = self.serve(packs, raw={"/p/shown/icon.png": body})
        game = self.explorer_game(server.port)
        run = self.run_sim(game, script=OPEN_MENU + "wait 5\ntap change\n" + SETTLE + "screenshot list\n")
        (box,) = run.of("messagebox")
        self.assertEqual(box["caption"], "Invalid chunk size")
        self.assertLessEqual(len(box["text"]), 83)
        self.assertTrue(box["text"].startswith("zz.."), box["text"])
        self.assertTrue(all(32 <= ord(c) < 127 for c in box["text"]), box["text"])
        self.assertTrue(ExplorerLog(run).text(ExplorerLog(run).frame_of("list"), "no category: Shown"))


class Busy(ExplorerTestCase):
    def test_b_cancels_the_list_and_the_download(self):
        cases = [
            # name, server arguments, script after the explorer opened, what the end looks like
            ("list", {"drips": {"/packs"}}, "wait 20\nsleep 1500\nwait 2\ntap b\n" + AFTER_B, "closed"),
            ("archive", {"drips": {"/p/drills.zip"}},
             SETTLE + "tap down\nwait 1\n" * 3 + "tap change\nwait 20\nsleep 1500\nwait 2\ntap b\n" + AFTER_B +
             "tap down\nwait 2\n", "list"),
        ]
        from test_trial_menu import drill_pack
        for name, arguments, steps, end in cases:
            with self.subTest(job=name):
                server = self.serve({"drills": drill_pack(3)} if name == "archive" else {}, **arguments)
                game = self.explorer_game(server.port)
                started = time.monotonic()
                run = self.run_sim(game, script=OPEN_MENU + "wait 5\ntap change\n" + steps)
                self.assertLess(time.monotonic() - started, 30, "the job did not wait for its deadline")
                cancel = [e for e in run.events if e["kind"] == "stdout" and e["text"] == "Cancelling the explorer's job"]
                self.assertEqual(len(cancel), 1)
                at = cancel[0]["frame"]
                self.assertIn(41, [e["id"] for e in run.of("sound") if at - 1 <= e["frame"] <= at + 1],
                              [(e["frame"], e["id"]) for e in run.of("sound")][-8:] + [at])
                self.assertEqual([b for b in run.of("messagebox") if b["caption"] == "Trial pack loading error"], [])
                if end == "closed":
                    (pop,) = [e for e in run.of("menu") if e["action"] == "pop"]
                    self.assertLessEqual(pop["frame"] - at, 8, "closed within a few frames of B")
                    self.assertIn("The pack list fetch was cancelled", run.lines())
                else:
                    self.assertIn("Pack download /p/drills.zip cancelled", run.lines())
                    self.assertFalse(os.path.exists(os.path.join(game.path, "Vantrel", "packs", "drills")))
                    # Back on the list: its keys work, and the explorer is still open.
                    self.assertEqual(run.lines()[-1], "Pack: -3, Entry -1, Shown 0")
                    self.assertEqual(self.menus(run), [("push", "Result"), ("push", "other")])
