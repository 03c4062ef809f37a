"""The online pack explorer in the sim, against real HTTP servers on loopback: the fetching screen, the
list with its filter bar, rows and side panel, trials and their previews, the install of a pack, the
way back to the trial menu and into a trial of the new pack; a reinstall keeping the player's ranks; no
server at all."""
import json
import os
import sys
import time

from menu_log import OPEN_MENU, Draw, game_with_packs, keep_screenshots
from pack_server import HangingServer, PackServer, closed_port, sample_pack, server_ini
from simrun import SimTestCase
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from author_archives import authored_zip  # noqa: E402
from test_trial_menu import drill_pack

TITLE = (0, 0, 340, 98)
PANEL = (398, 128, 200, 150)
NAME_GREY = 0xFF404040
# The server's packs in list order (by name, then category).
ROWS = ["basics: Combo basics", "marisa: Corner carry", "test: Drills", "reimu: First steps",
        "reimu-hard: First steps"]
# Time for the worker: the list (and the pictures its packs fetch), a preview, an install.
SETTLE = "sleep 2500\nwait 3\n"
# The same after an answer that comes five seconds late.
LATE = "sleep 7500\nwait 3\n"


def server_packs():
    return {"combo-basics": sample_pack("combo-basics"), "marisa-corner": sample_pack("marisa-corner"),
            "drills": drill_pack(20), "first-steps": sample_pack("first-steps"),
            "first-steps-hard": sample_pack("first-steps-hard")}


class ExplorerLog:
    """What the explorer drew, frame by frame: the draws and cursors after its title, which it draws first
    (the trial menu beneath it draws before)."""

    def __init__(self, run):
        self.run = run
        self.draws, self.cursors = [], []
        texts, started = {}, set()
        for event in run.events:
            kind = event["kind"]
            if kind == "text-texture" and event.get("handle"):
                texts[event["handle"]] = event["text"]
            elif kind == "draw" and event.get("texture") and event.get("vertices"):
                draw = Draw(event, texts.get(event["texture"]))
                if (draw.x, draw.y, draw.width, draw.height) == TITLE and draw.text is None:
                    started.add(draw.frame)
                if draw.frame in started:
                    self.draws.append(draw)
            elif kind == "cursor" and event["frame"] in started:
                self.cursors.append((event["frame"], (event["x"], event["y"], event["width"], event["height"])))

    def frame_of(self, screenshot):
        for event in self.run.of("screenshot"):
            if os.path.basename(event["path"].replace("\\", "/")) == screenshot + ".png":
                return event["frame"]
        raise KeyError(screenshot)

    def at(self, frame):
        return [d for d in self.draws if d.frame == frame]

    def boxes(self, frame):
        return [(d.x, d.y, d.width, d.height) for d in self.at(frame)]

    def texts(self, frame):
        return [d.text for d in self.at(frame) if d.text is not None]

    def text(self, frame, text):
        found = [d for d in self.at(frame) if d.text == text]
        if not found:
            raise AssertionError("%r not drawn on frame %d; drawn: %r" % (text, frame, self.texts(frame)))
        return found

    def cursor(self, frame):
        return [c for f, c in self.cursors if f == frame]

    def panel(self, frame):
        return [d for d in self.at(frame) if (d.x, d.y, d.width, d.height) == PANEL]


class ExplorerTestCase(SimTestCase):
    def serve(self, packs, **kwargs):
        server = PackServer(packs, **kwargs)
        self.addCleanup(server.stop)
        return server

    def explorer_game(self, port, packs=None, sample=False):
        game = game_with_packs(self, packs=packs, sample=sample)
        game.write(os.path.join("Vantrel", "Vantrel.ini"), server_ini(port))
        return game

    def menus(self, run):
        return [(e["action"], e["name"]) for e in run.of("menu")]


class ExplorerRoad(ExplorerTestCase):
    def test_list_trials_install_and_play_the_new_pack(self):
        # The list and the archive answer late, so that the fetching and downloading screens are seen.
        # Long enough for a loaded machine to draw a few frames meanwhile.
        server = self.serve(server_packs(), list_delay=5, delays={"/p/combo-basics.zip": 5})
        game = self.explorer_game(server.port, packs={"first-steps": sample_pack("first-steps")})
        down = "tap down\nwait 1\n"
        script = OPEN_MENU + "wait 5\ntap change\nwait 3\nscreenshot fetching\n" + LATE + "screenshot list\n" + \
            down * 3 + "wait 2\nscreenshot pack-row\n" + down * 2 + "tap a\nwait 2\n" + SETTLE + \
            "screenshot trial-still\n" + down + SETTLE + "screenshot trial-animated\n" + down + SETTLE + \
            "screenshot trial-missing\n" + "tap up\nwait 1\n" * 3 + "wait 2\nscreenshot trial-wrapped\n" + \
            "tap b\nwait 2\nscreenshot closed\n" + "tap up\nwait 1\n" * 2 + "tap a\nwait 2\n" + down + \
            "wait 2\nscreenshot trial-locked\ntap change\nwait 1\nscreenshot downloading\n" + LATE + \
            "screenshot installed\ntap a\nwait 2\nscreenshot after-install\ntap b\nwait 1\ntap b\nwait 3\n" + \
            "screenshot trial-menu\ntap a\nwait 3\nscreenshot trial-menu-open\ntap a\nwait 40\n"
        run = self.run_sim(game, script=script, timeout=240)
        shots = ["fetching", "list", "pack-row", "trial-still", "trial-animated", "trial-missing", "trial-locked",
                 "installed", "after-install", "trial-menu", "trial-menu-open"]
        keep_screenshots(run, "explorer", shots)
        log = ExplorerLog(run)
        port = server.port

        # The trial menu's change-card key: sound 40 and the explorer pushed over it; left with B (41).
        self.assertEqual(self.menus(run)[:3], [("push", "Result"), ("push", "other"), ("pop", "other")])
        # The list request as the server saw it.
        (_, headers), = [r for r in server.requests if r[0] == "/packs"]
        self.assertEqual(headers.get("User-Agent"), "Vantrel alpha 0.6.2")
        self.assertEqual(headers.get("Accept"), "application/json")

        # Fetching: title, background, the first step text, two gears; no help line yet.
        fetching = log.frame_of("fetching")
        self.assertEqual(log.boxes(fetching)[:2], [TITLE, (155, 203, 330, 100)])
        (step,) = log.text(fetching, "Fetching trial list from<br><color AAAAFF>http://127.0.0.1:%d</color>" % port)
        self.assertEqual((step.x, step.y, step.width, step.height), (174, 218, 300, 74))
        # The 25 x 25 gear turned both ways about its centre: at (412, 227) and (435, 209).
        centres = [(x + w / 2, y + h / 2) for x, y, w, h in log.boxes(fetching)[3:]]
        self.assertEqual(len(centres), 2)
        for (x, y), wanted in zip(centres, [(424.5, 239.5), (447.5, 221.5)]):
            self.assertLessEqual(abs(x - wanted[0]) + abs(y - wanted[1]), 2, centres)

        # The list: filter labels centred on 100, 320 and 540, the cursor on the name row, rows 40 apart
        # from y 116 (title at x + 74, y + 2), the list backdrop, the first pack's description, help line.
        listed = log.frame_of("list")
        for text, centre in (("Any name", 100), ("Any mode", 320), ("Any topic", 540)):
            (label,) = log.text(listed, text)
            self.assertTrue(label.x < centre < label.x + 100, (text, label))
        self.assertEqual(log.cursor(listed), [(33, 71, 180, 16)])
        for row, name in enumerate(ROWS):
            (title,) = log.text(listed, name)
            self.assertEqual((title.x, title.y), (90, 118 + 40 * row), name)
        self.assertEqual(log.text(listed, "reimu-hard: First steps")[0].colors[2], NAME_GREY)
        self.assertIn((34, 116 + 160 - 14, 64, 64), log.boxes(listed), "the padlock of the pack with a requirement")
        self.assertIn((310, 92, 365, 345), log.boxes(listed))
        self.assertEqual(log.text(listed, "One trial per feature of a trial file:<br>a first hit, every key, "
                                          "dolls and a timed power.")[0].y, 286)
        self.assertIn((0, 460, 640, 20), log.boxes(listed))

        # Down three times: the first pack's row.
        self.assertEqual(log.cursor(log.frame_of("pack-row")), [(79, 117, 300, 16)])

        # Drills opened (20 trials): the list scrolls so that it is the first row; 16 trials from y 151,
        # the down arrow; the cursor on the first trial; its still preview over HTTP, then scanlines.
        still = log.frame_of("trial-still")
        self.assertEqual(log.text(still, "test: Drills")[0].y, 118)
        self.assertEqual([(d.text, d.x, d.y) for d in log.at(still) if (d.text or "").startswith("Drill ") and d.x == 116],
                         [("Drill %02d" % i, 116, 151 + 15 * i) for i in range(16)])
        self.assertIn((72, 372, 16, 16), log.boxes(still))
        self.assertNotIn((72, 148, 16, 16), log.boxes(still))
        self.assertEqual(log.cursor(still), [(104, 150, 300, 16)])
        self.assertEqual(len(log.panel(still)), 2, "the picture, then the scanlines")
        self.assertIn((392, 122, 212, 162), log.boxes(still))
        self.assertTrue(log.text(still, "Drill number 0."))
        self.assertIn("/p/drills/still.png", server.paths())
        # The animated one: its picture and the scanlines; the missing one: noise, the stand-in, scanlines.
        self.assertEqual(len(log.panel(log.frame_of("trial-animated"))), 2)
        self.assertNotEqual(log.panel(log.frame_of("trial-animated"))[0].texture, log.panel(still)[0].texture)
        self.assertEqual(len(log.panel(log.frame_of("trial-missing"))), 3)
        self.assertIn("/p/drills/moving.gif", server.paths())
        # Up three times from trial 2: trial 0, then the wrap to trial 19 with the window from trial 4.
        wrapped = log.frame_of("trial-wrapped")
        self.assertEqual(log.text(wrapped, "Drill 04")[0].y, 151)
        self.assertNotIn("Drill 03", log.texts(wrapped))
        self.assertIn((72, 148, 16, 16), log.boxes(wrapped))
        self.assertEqual(log.cursor(wrapped), [(104, 150 + 15 * 15, 300, 16)])
        # B closes the pack: its row again, the list kept where it was.
        self.assertEqual(log.cursor(log.frame_of("closed")), [(79, 117, 300, 16)])

        # Combo basics open on its second trial, locked: padlock, grey name, the lock text and overlay.
        locked = log.frame_of("trial-locked")
        self.assertEqual(log.text(locked, "Every key")[0].colors, [0xFF808080] * 4)
        self.assertIn((16 + 271, 151 + 15 - 10, 32, 32), log.boxes(locked))
        self.assertEqual((log.text(locked, "Unlocked by completing First hit")[0].y), 286)

        # The install: its texts, then the success text and sound 40; A leaves it with the list as it was.
        zip_text = "<color AAAAFF>/p/combo-basics.zip</color>"
        downloading = log.frame_of("downloading")
        self.assertEqual(log.texts(downloading), [zip_text + "<br>Step 1/4: Downloading"])
        self.assertEqual(log.boxes(downloading)[1], (155, 203, 330, 100))
        installed = log.frame_of("installed")
        self.assertEqual(log.texts(installed), ["Successfully downloaded<br>" + zip_text])
        # The packs are reloaded after a frame that says so.
        reloading = [d.frame for d in log.draws if d.text == zip_text + "<br>Step 4/4: Reloading packs"]
        self.assertTrue(reloading and downloading < reloading[0] < installed, reloading)
        self.assertIn("/p/combo-basics.zip", server.paths())
        self.assertTrue(log.text(log.frame_of("after-install"), "Every key"))
        self.assertEqual(log.cursor(log.frame_of("after-install")), [(104, 150 + 15, 300, 16)])
        installed_pack = os.path.join(game.path, "Vantrel", "packs", "combo-basics")
        self.assertEqual(sorted(os.listdir(installed_pack)), sorted(sample_pack("combo-basics")))

        # Back in the trial menu: the new pack listed and selected, opened, and its first trial started.
        sounds = [e["id"] for e in run.of("sound")]
        self.assertEqual(sounds[9:11], [40, 39], "the explorer opened, then its first step")
        self.assertIn("Start game !", run.lines())
        self.assertEqual([e["id"] for e in run.of("scene")][-2:], [6, 5], "loading, then the battle")


class Reinstall(ExplorerTestCase):
    def test_a_reinstall_keeps_the_players_ranks(self):
        # The archive brings a score.dat of its own (all perfect): the player's ranks win all the same.
        server = self.serve({"combo-basics": sample_pack("combo-basics")},
                            archive_extra={"combo-basics": {"score.dat": bytes([3, 3, 3, 3])}})
        installed = sample_pack("combo-basics")
        installed["score.dat"] = bytes([2, 1, 255, 255])
        del installed["purple-power.json"]
        game = self.explorer_game(server.port, packs={"combo-basics": installed})
        script = OPEN_MENU + "wait 5\ntap change\n" + SETTLE + "tap down\nwait 1\n" * 3 + "tap change\n" + \
            SETTLE + "screenshot reinstalled\ntap a\nwait 2\ntap b\nwait 3\ntap a\nwait 3\nscreenshot ranks\n"
        run = self.run_sim(game, script=script)
        keep_screenshots(run, "explorer", ["reinstalled"])
        folder = os.path.join(game.path, "Vantrel", "packs", "combo-basics")
        with open(os.path.join(folder, "score.dat"), "rb") as f:
            self.assertEqual(f.read(), bytes([2, 1, 255, 255]))
        self.assertTrue(os.path.exists(os.path.join(folder, "purple-power.json")))
        self.assertFalse([e for e in run.of("messagebox")], run.of("messagebox"))
        log = ExplorerLog(run)
        self.assertEqual(log.texts(log.frame_of("reinstalled")),
                         ["Successfully downloaded<br><color AAAAFF>/p/combo-basics.zip</color>"])
        self.assertEqual(self.menus(run), [("push", "Result"), ("push", "other"), ("pop", "other")])


class AuthoredArchives(ExplorerTestCase):
    def test_archives_as_authors_make_them(self):
        # One pack installed four times from archives laid out as authors make them: three refused with a
        # box that says what to change, before anything on disk changed; the last, with "./" names, folder
        # entries and its description spelt Pack.json, installed.
        files = sample_pack("combo-basics")
        names = sorted(files)
        top = authored_zip([("combo-basics/", None)] + [("combo-basics/" + n, files[n]) for n in names])
        twins = authored_zip([(n, files[n]) for n in names] + [("Notes.txt", b"a"), ("NOTES.txt", b"b")])
        device = authored_zip([(n, files[n]) for n in names] + [("COM\u00b9.txt", b"x")])
        renamed = {("Pack.json" if n == "pack.json" else n): files[n] for n in names}
        renamed["extras/readme.txt"] = b"read me"
        authored = authored_zip([("./", None), ("./extras/", None)] + [("./" + n, renamed[n]) for n in sorted(renamed)])
        server = self.serve({"combo-basics": files}, archives={"combo-basics": [top, twins, device, authored]})
        game = self.explorer_game(server.port)
        install = "tap change\n" + SETTLE
        script = OPEN_MENU + "wait 5\ntap change\n" + SETTLE + "tap down\nwait 1\n" * 3 + install * 4 + \
            "screenshot authored\n"
        run = self.run_sim(game, script=script)
        boxes = [(box["caption"], box["text"]) for box in run.of("messagebox")]
        failed = "Pack download /p/combo-basics.zip failed: "
        self.assertEqual(boxes, [
            ("Trial pack loading error", failed + "The archive holds no pack.json at its root: it is in the folder "
             "combo-basics/. The pack's files must be at the archive's root: zip the files inside the pack's "
             "folder, not the folder itself"),
            ("Trial pack loading error", failed + "Zip contains two entries for one file: Notes.txt and NOTES.txt"),
            ("Trial pack loading error", failed + "Zip contains an invalid file name: COM\u00b9.txt"),
        ])
        self.assertEqual(server.paths().count("/p/combo-basics.zip"), 4)
        installed = os.path.join(game.path, "Vantrel", "packs", "combo-basics")
        found = {}
        for base, _, entries in os.walk(installed):
            for entry in entries:
                with open(os.path.join(base, entry), "rb") as f:
                    found[os.path.relpath(os.path.join(base, entry), installed).replace(os.sep, "/")] = f.read()
        self.assertEqual(found, renamed, "byte for byte, under the names given")
        log = ExplorerLog(run)
        self.assertEqual(log.texts(log.frame_of("authored")),
                         ["Successfully downloaded<br><color AAAAFF>/p/combo-basics.zip</color>"])


class Leaving(ExplorerTestCase):
    def test_leaving_while_a_preview_drips_waits_for_nothing(self):
        # The preview's server sends one byte every half second. The explorer is left at once: its packs go
        # with it and their preview threads keep what they use, so the game thread waits for none of them
        # (it once froze for the whole download). The picture never comes.
        server = self.serve({"drills": drill_pack(3)}, drips={"/p/drills/still.png"})
        game = self.explorer_game(server.port)
        asked = "http://127.0.0.1:%d/p/drills/still.png -> " % server.port
        # After the keys the game goes on drawing, ten frames a second, until the console shows the
        # download's end: the thread sees its entry go within a tenth of a second, frames or none.
        script = OPEN_MENU + "wait 5\ntap change\n" + SETTLE + "tap down\nwait 1\n" * 3 + "tap a\nwait 3\n" + \
            "tap b\nwait 1\ntap b\nwait 3\ntap down\nwait 2\n" + "sleep 100\nwait 1\n" * 300

        def stopped(events):
            lines = [e["text"] for e in events if e["kind"] == "stdout"]
            return asked in lines and "Cancelled" in lines[lines.index(asked):]

        started = time.monotonic()
        run = self.run_sim_until(game, stopped, script=script, timeout=120)
        elapsed = time.monotonic() - started
        self.assertEqual(self.menus(run), [("push", "Result"), ("push", "other"), ("pop", "other")])
        self.assertIn("/p/drills/still.png", server.paths())
        lines = run.lines()
        # The entry went, and its thread stopped the download (seen above).
        steps = [line for line in lines if line.startswith("Pack: ")]
        self.assertEqual(steps[-1], "Pack: -3, Entry -1, Shown 0", "the trial menu goes on")
        # The download alone would take 33 s (its deadline); the whole run takes a fraction of that.
        self.assertLess(elapsed, 25)

    def test_installing_while_a_preview_drips_reloads_at_once(self):
        # The registry's reload waits for its own previews only, not for the explorer's.
        server = self.serve({"drills": drill_pack(3)}, drips={"/p/drills/still.png"})
        game = self.explorer_game(server.port)
        script = OPEN_MENU + "wait 5\ntap change\n" + SETTLE + "tap down\nwait 1\n" * 3 + "tap a\nwait 3\n" + \
            "tap change\n" + SETTLE + "screenshot installed\ntap a\nwait 1\ntap b\nwait 1\ntap b\nwait 3\n"
        started = time.monotonic()
        run = self.run_sim(game, script=script)
        log = ExplorerLog(run)
        self.assertEqual(log.texts(log.frame_of("installed")),
                         ["Successfully downloaded<br><color AAAAFF>/p/drills.zip</color>"])
        self.assertTrue(os.path.exists(os.path.join(game.path, "Vantrel", "packs", "drills", "pack.json")))
        self.assertEqual(self.menus(run), [("push", "Result"), ("push", "other"), ("pop", "other")])
        self.assertLess(time.monotonic() - started, 25)


class FailedInstall(ExplorerTestCase):
    def test_a_missing_archive_gives_the_box_and_the_list_stays(self):
        server = self.serve({"combo-basics": sample_pack("combo-basics")})
        os.remove(os.path.join(server.root, "p", "combo-basics.zip"))
        game = self.explorer_game(server.port)
        script = OPEN_MENU + "wait 5\ntap change\n" + SETTLE + "tap down\nwait 1\n" * 3 + "tap a\nwait 1\n" + \
            "tap change\n" + SETTLE + "screenshot failed\ntap down\nwait 2\nscreenshot moved\n"
        run = self.run_sim(game, script=script)
        (box,) = run.of("messagebox")
        self.assertEqual(box["caption"], "Trial pack loading error")
        self.assertTrue(box["text"].startswith("Pack download failed: "), box["text"])
        self.assertIn("404", box["text"])
        # Back to the open pack as it was, without the success text; its keys work.
        log = ExplorerLog(run)
        failed = log.frame_of("failed")
        self.assertEqual(log.cursor(failed), [(104, 150, 300, 16)])
        self.assertNotIn("Successfully downloaded<br><color AAAAFF>/p/combo-basics.zip</color>", log.texts(failed))
        self.assertEqual(log.cursor(log.frame_of("moved")), [(104, 165, 300, 16)])
        self.assertFalse(os.path.exists(os.path.join(game.path, "Vantrel", "packs", "combo-basics")))
        self.assertEqual(self.menus(run), [("push", "Result"), ("push", "other")])


class RegistryAfterInstall(ExplorerTestCase):
    def test_the_trial_menus_cursor_is_kept_inside_a_pack_that_lost_trials(self):
        # The trial menu's cursor on the last of four trials; the server's copy of the pack has two. After
        # the install the registry is rebuilt on the game thread and the cursor moved onto the last trial
        # that is left.
        shorter = sample_pack("combo-basics")
        description = json.loads(shorter["pack.json"])
        description["scenarios"] = description["scenarios"][:2]
        shorter["pack.json"] = description
        server = self.serve({"combo-basics": shorter})
        game = self.explorer_game(server.port, packs={"combo-basics": sample_pack("combo-basics")})
        script = OPEN_MENU + "wait 20\ntap a\nwait 3\n" + "tap down\nwait 1\n" * 3 + "tap change\n" + SETTLE + \
            "tap down\nwait 1\n" * 3 + "tap change\n" + SETTLE + "tap a\nwait 2\ntap b\nwait 3\n" + \
            "screenshot clamped\ntap up\nwait 2\n"
        run = self.run_sim(game, script=script)
        lines = run.lines()
        self.assertIn("Pack: 0, Entry 3, Shown 0", lines)
        self.assertIn("Menu cursor moved back into the lists: pack 0, entry 1", lines)
        steps = [line for line in lines if line.startswith("Pack: ")]
        self.assertEqual(steps[-1], "Pack: 0, Entry 0, Shown 0", "up from the last trial left")
        self.assertEqual(self.menus(run), [("push", "Result"), ("push", "other"), ("pop", "other")])
        with open(os.path.join(game.path, "Vantrel", "packs", "combo-basics", "pack.json")) as f:
            self.assertEqual(len(json.load(f)["scenarios"]), 2)


class ListShapes(ExplorerTestCase):
    def test_an_empty_list_shows_the_bar_the_backdrop_and_the_help_line(self):
        server = self.serve({})
        game = self.explorer_game(server.port)
        script = OPEN_MENU + "wait 5\ntap change\n" + SETTLE + "screenshot empty\n" + \
            "tap down\nwait 1\nscreenshot down\ntap up\nwait 1\ntap up\nwait 1\nscreenshot up\n" + \
            "hold down 48\nwait 2\ntap a\nwait 1\ntap change\nwait 1\ntap b\nwait 3\n"
        run = self.run_sim(game, script=script)
        log = ExplorerLog(run)
        empty = log.frame_of("empty")
        self.assertEqual(sorted(log.texts(empty)), ["Any mode", "Any name", "Any topic"])
        self.assertIn((310, 92, 365, 345), log.boxes(empty))
        self.assertIn((0, 460, 640, 20), log.boxes(empty))
        self.assertFalse([b for b in log.boxes(empty) if b[0] >= 356 and b[1] >= 128 and b != (0, 460, 640, 20)
                          and b != (310, 92, 365, 345)], "no side panel")
        # Down from the name row is the mode row; up twice wraps to the topic row; A and S do nothing.
        self.assertEqual(log.cursor(log.frame_of("down")), [(253, 81, 180, 16)])
        self.assertEqual(log.cursor(log.frame_of("up")), [(473, 91, 180, 16)])
        # Down held for 48 frames steps on frames 1, 36, 42 and 48 of the hold.
        steps = [line for line in run.lines() if line.startswith("Pack: ")]
        self.assertEqual(steps[3:], ["Pack: %d, Entry -1, Shown 0" % row for row in (-3, -2, -1, -3)])
        self.assertEqual(self.menus(run), [("push", "Result"), ("push", "other"), ("pop", "other")])
        self.assertNotIn("/p/", " ".join(server.paths()))

    def test_filters_and_the_pack_that_cannot_be_opened(self):
        server = self.serve(server_packs())
        game = self.explorer_game(server.port)
        # The topic row (down from the name row), its first value; then up over the other filter rows to
        # the last pack of the full list, whose requirement refuses A, and the name filter "Drills".
        script = OPEN_MENU + "wait 5\ntap change\n" + SETTLE + "tap down\nwait 1\ntap down\nwait 1\ntap right\n" + \
            "wait 2\nscreenshot topic\ntap left\nwait 1\n" + "tap up\nwait 1\n" * 3 + "tap a\nwait 2\nscreenshot refused\n" + \
            "tap change\n" + SETTLE + "screenshot locked-installed\ntap a\nwait 1\n" + \
            "tap down\nwait 1\ntap right\nwait 1\ntap right\nwait 1\ntap right\nwait 2\nscreenshot name\n" + \
            "tap down\nwait 1\ntap down\nwait 1\ntap down\nwait 2\nscreenshot drills\n"
        run = self.run_sim(game, script=script)
        keep_screenshots(run, "explorer", ["topic", "refused"])
        log = ExplorerLog(run)
        topic = log.frame_of("topic")
        (label,) = log.text(topic, "basics")
        self.assertTrue(label.x < 540 < label.x + 100, label)
        self.assertEqual([t for t in log.texts(topic) if t in ROWS], ["basics: Combo basics"])
        # Back to any topic, up to the last pack: its lock text, and A refused with sound 41.
        refused = log.frame_of("refused")
        self.assertEqual(log.text(refused, "Unlocked by completing reimu's<br>episode")[0].y, 286)
        self.assertIn((398, 128, 200, 150), log.boxes(refused), "the lock overlay")
        self.assertNotIn("Finisher", log.texts(refused))
        # S installs it all the same.
        self.assertEqual(log.texts(log.frame_of("locked-installed")),
                         ["Successfully downloaded<br><color AAAAFF>/p/first-steps-hard.zip</color>"])
        self.assertTrue(os.path.exists(os.path.join(game.path, "Vantrel", "packs", "first-steps-hard", "pack.json")))
        # The name row's third value, Drills: the only row; down from the topic row selects it.
        name = log.frame_of("name")
        self.assertTrue(log.text(name, "Drills"))
        self.assertEqual([t for t in log.texts(name) if t in ROWS], ["test: Drills"])
        self.assertEqual(log.cursor(log.frame_of("drills")), [(79, 117, 300, 16)])
        sounds = [e["id"] for e in run.of("sound")]
        self.assertIn(41, sounds[sounds.index(40, 8):])


class NoServer(ExplorerTestCase):
    def test_a_refused_port_and_a_hanging_server_give_the_box_in_bounded_time(self):
        hanging = HangingServer()
        self.addCleanup(hanging.stop)
        cases = [
            # name, port, seconds within which the box must come
            ("refused", closed_port(), 5),
            ("hanging", hanging.port, 15),
        ]
        for name, port, bound in cases:
            with self.subTest(server=name):
                game = self.explorer_game(port, packs={"first-steps": sample_pack("first-steps")})
                # One frame a second, so that the frame of the box tells the time it took.
                script = OPEN_MENU + "wait 5\ntap change\nwait 1\n" + "sleep 1000\nwait 1\n" * (bound + 2) + \
                    "screenshot after\ntap down\nwait 2\nscreenshot usable\n"
                started = time.monotonic()
                run = self.run_sim(game, script=script, timeout=120)
                keep_screenshots(run, "explorer", ["after"] if name == "refused" else [])
                (box,) = run.of("messagebox")
                self.assertEqual(box["caption"], "Trial pack loading error")
                self.assertEqual(box["icon"], "error")
                self.assertTrue(box["text"].startswith("Pack list download from 127.0.0.1 on port %d " % port),
                                box["text"])
                # The system's error text ends with CR LF: the box does not break before its full stop.
                self.assertNotIn("\r", box["text"])
                self.assertNotIn("\n", box["text"])
                self.assertTrue(box["text"].endswith(".") and not box["text"].endswith(".."), box["text"])
                opened = [e for e in run.of("menu") if e["action"] == "push" and e["name"] == "other"][0]["frame"]
                self.assertLessEqual(box["frame"] - opened, bound + 2, "one frame a second after the key")
                # The explorer closed with sound 41, and the trial menu takes the keys again.
                self.assertEqual(self.menus(run), [("push", "Result"), ("push", "other"), ("pop", "other")])
                closed = [e for e in run.of("menu") if e["action"] == "pop"][0]["frame"]
                self.assertIn(41, [e["id"] for e in run.of("sound") if e["frame"] in (closed - 1, closed)])
                # Down from the only pack: the name filter row.
                self.assertIn("Pack: -3, Entry -1, Shown 0", run.lines())
                self.assertLess(time.monotonic() - started, 110)
