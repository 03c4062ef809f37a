"""The trial menu in the sim: packs, filters, entry lists, locks, previews, the start of a trial, leaving."""
import json
import os
import unittest

from menu_log import OPEN_MENU, SAMPLE_PACKS, MenuLog, game_with_packs, keep_screenshots
from simrun import SimTestCase

PANEL = (398, 128)
SAMPLE_ROWS = [
    # name text, second line (author or compatibility error)
    ("marisa: Corner carry", None),
    ("reimu: First steps", "By Ayame K."),
    ("reimu-hard: First steps", "By Ayame K."),
    ("reimu: Far future", "Mod version >=alpha 0.9.0 required."),
    ("namazu: Namazu drills", "Vorn2 is missing"),
]
NAME_BLUE, NAME_GREY, NAME_RED, NAME_GREEN = 0xFFA0A0FF, 0xFF404040, 0xFFFFA0A0, 0xFF80FF80


def drill_pack(count=20):
    """A pack of entries that never lock; entry 0 has a still preview, 1 an animated one, 2 a missing one."""
    previews = {0: "still.png", 1: "moving.gif", 2: "missing.png"}
    scenarios = []
    for i in range(count):
        scenario = {"name": "Drill %02d" % i, "file": "drill.json", "may_be_locked": False,
                    "description": "Drill number %d." % i}
        if i in previews:
            scenario["preview"] = previews[i]
        scenarios.append(scenario)
    with open(os.path.join(SAMPLE_PACKS, "first-steps", "opener.png"), "rb") as f:
        still = f.read()
    with open(os.path.join(SAMPLE_PACKS, "first-steps", "loop.gif"), "rb") as f:
        moving = f.read()
    with open(os.path.join(SAMPLE_PACKS, "first-steps", "opener.json")) as f:
        trial = f.read()
    return {"pack.json": {"name": "Drills", "category": "test", "modes": ["drill"], "author": "Tester",
                          "description": "Many drills.", "scenarios": scenarios},
            "still.png": still, "moving.gif": moving, "drill.json": trial}


def panel_draws(log, frame):
    return [d for d in log.at(frame) if (d.x, d.y, d.width, d.height) == PANEL + (200, 150)]


class TrialMenuPacks(SimTestCase):
    def test_pack_rows_sorted_with_icons_locks_and_compatibility_texts(self):
        run = self.run_sim(game_with_packs(self), script=OPEN_MENU + "wait 5\nscreenshot packs\n")
        keep_screenshots(run, "trial-menu", ["packs"])
        log = MenuLog(run)
        frame = log.frame_of("packs")
        # Rows 40 pixels apart from y 116: the name at (x + 74, y + 2), the second line at (x + 75, y + 17).
        for row, (name, second) in enumerate(SAMPLE_ROWS):
            y = 116 + 40 * row
            (drawn,) = log.text(frame, name)
            self.assertEqual((drawn.x, drawn.y), (90, y + 2), name)
            if second:
                self.assertIn((91, y + 17), [(d.x, d.y) for d in log.text(frame, second)], second)
        colours = {name: log.text(frame, name)[0].colors[2] for name, _ in SAMPLE_ROWS}
        self.assertEqual(colours["marisa: Corner carry"], NAME_BLUE)
        self.assertEqual(colours["reimu-hard: First steps"], NAME_GREY)
        self.assertEqual(colours["reimu: Far future"], NAME_RED)
        # The locked pack: a 64 x 64 padlock at (x + 18, y - 14) and no icon.
        self.assertTrue([d for d in log.at(frame) if (d.x, d.y, d.width, d.height) == (34, 182, 64, 64)])
        # The filter texts centred on x 100, 320 and 540; the version label right-aligned above the help line.
        for text, centre in (("Any name", 100), ("Any mode", 320), ("Any topic", 540)):
            (drawn,) = log.text(frame, text)
            self.assertTrue(drawn.x < centre < drawn.x + 100, (text, drawn))
        (version,) = log.text(frame, "Version alpha 0.6.2 DEBUG")
        self.assertEqual((version.x + version.width, version.y + version.height), (639, 459))
        # The cursor on the first pack row; the panel shows that pack's description.
        self.assertEqual(log.cursor(frame), [(16 + 70 - 7, 117, 300, 16)])
        self.assertEqual(log.text(frame, "Carry the maid into the corner.")[0].y, 286)

    def test_filter_rows_cycle_and_hide_packs(self):
        # Up from the first pack is the topic row; right steps through the sorted topics and back to none.
        steps = "tap up\nwait 2\nscreenshot topic-row\ntap right\nwait 2\nscreenshot topic-marisa\n" + \
                "tap right\nwait 1\n" * 4 + "wait 2\nscreenshot topic-any\ntap left\nwait 2\nscreenshot topic-last\n"
        run = self.run_sim(game_with_packs(self), script=OPEN_MENU + steps)
        keep_screenshots(run, "trial-menu", ["topic-marisa"])
        log = MenuLog(run)
        self.assertEqual(log.cursor(log.frame_of("topic-row")), [(480 - 7, 8 + 83, 180, 16)])
        marisa = log.frame_of("topic-marisa")
        (topic,) = log.text(marisa, "marisa")
        self.assertTrue(topic.x < 540 < topic.x + 100, topic)
        names = [d.text for d in log.texts_at(marisa) if d.text in dict(SAMPLE_ROWS)]
        self.assertEqual(names, ["marisa: Corner carry"])
        self.assertEqual(log.text(marisa, "marisa: Corner carry")[0].y, 118)
        # Four topics (marisa, namazu, reimu, reimu-hard), then "Any topic" again; left from none is the last.
        any_frame = log.frame_of("topic-any")
        self.assertTrue(log.text(any_frame, "Any topic"))
        self.assertEqual(len([d for d in log.texts_at(any_frame) if d.text in dict(SAMPLE_ROWS)]), 5)
        self.assertTrue(log.text(log.frame_of("topic-last"), "reimu-hard"))
        self.assertEqual([d for d in log.texts_at(log.frame_of("topic-last")) if d.text in dict(SAMPLE_ROWS)][0].text,
                         "reimu-hard: First steps")
        self.assertEqual([e["id"] for e in run.of("sound")][8:], [40] + [39] * 7)

    def test_each_filter_row_cycles_its_sorted_values_and_keeps_matching_packs(self):
        from menu_log import MENU_SAMPLES
        packs = []
        for folder in MENU_SAMPLES:
            with open(os.path.join(SAMPLE_PACKS, folder, "pack.json")) as f:
                pack = json.load(f)
            packs.append(pack)
        rows = [
            # row, ups from the first pack, centre x, values of a pack, "any" text
            ("name", 3, 100, lambda p: [p["name"]], "Any name"),
            ("mode", 2, 320, lambda p: p["modes"], "Any mode"),
            ("topic", 1, 540, lambda p: [p["category"]], "Any topic"),
        ]
        for row, ups, centre, values_of, any_text in rows:
            with self.subTest(row=row):
                values = sorted({v for p in packs for v in values_of(p)})
                steps = "tap up\nwait 1\n" * ups + "".join(
                    "tap right\nwait 2\nscreenshot %s-%d\n" % (row, i) for i in range(len(values) + 1))
                run = self.run_sim(game_with_packs(self), script=OPEN_MENU + steps)
                log = MenuLog(run)
                for i, value in enumerate(values + [any_text]):
                    frame = log.frame_of("%s-%d" % (row, i))
                    (text,) = log.text(frame, value)
                    self.assertTrue(text.x < centre < text.x + 150, (value, text))
                    shown = sorted(d.text for d in log.texts_at(frame) if d.x == 90)
                    wanted = sorted("%s: %s" % (p["category"], p["name"]) for p in packs
                                    if value == any_text or value in values_of(p))
                    self.assertEqual(shown, wanted, value)

    def test_up_and_down_without_packs_cycle_the_filter_rows(self):
        steps = "wait 2\nscreenshot start\ntap down\nwait 2\nscreenshot down\ntap up\nwait 2\nscreenshot up\n" + \
                "tap up\nwait 2\nscreenshot up-again\ntap a\nwait 2\ntap b\nwait 3\n"
        run = self.run_sim(game_with_packs(self, sample=False), script=OPEN_MENU + steps)
        log = MenuLog(run)
        # No packs: the cursor starts on the topic row; down wraps to the name row, up back to topic, then mode.
        self.assertEqual(log.cursor(log.frame_of("start")), [(473, 91, 180, 16)])
        self.assertEqual(log.cursor(log.frame_of("down")), [(33, 71, 180, 16)])
        self.assertEqual(log.cursor(log.frame_of("up")), [(473, 91, 180, 16)])
        self.assertEqual(log.cursor(log.frame_of("up-again")), [(253, 81, 180, 16)])
        self.assertEqual([(e["action"], e["name"]) for e in run.of("menu")], [("push", "Result"), ("pop", "Result")])

    def test_a_thousand_packs_and_an_empty_one(self):
        packs = {"pack-%04d" % i: {"pack.json": {"name": "Pack %04d" % i, "category": "bulk", "modes": ["m"],
                                                 "scenarios": [{"name": "Only", "file": "t.json"}]},
                                   "t.json": "{}"} for i in range(1000)}
        packs["empty"] = {"pack.json": {"name": "Aaa empty", "category": "bulk", "modes": ["m"], "scenarios": []}}
        # A on the empty pack (first by name); up through the three filter rows to the last pack.
        steps = "tap a\nwait 2\nscreenshot empty\n" + "tap up\nwait 1\n" * 4 + "wait 2\nscreenshot last\n" + \
                "tap b\nwait 3\n"
        run = self.run_sim(game_with_packs(self, packs=packs, sample=False), script=OPEN_MENU + steps, timeout=300)
        log = MenuLog(run)
        last = log.frame_of("last")
        # The last pack is drawn at the sixth place below the first drawn one.
        (drawn,) = log.text(last, "bulk: Pack 0999")
        self.assertEqual(drawn.y, 116 + 40 * 6 + 2)
        # The empty pack refuses with sound 41 and opens nothing; the menu closes on B.
        self.assertEqual(log.cursor(log.frame_of("empty")), [(79, 117, 300, 16)])
        self.assertEqual([e["id"] for e in run.of("sound")][9:], [41, 39, 39, 39, 39, 41])
        self.assertEqual(run.of("menu")[-1]["action"], "pop")


class TrialMenuEntries(SimTestCase):
    def test_entry_list_with_locks_hidden_names_and_lock_texts(self):
        steps = "tap down\nwait 2\nscreenshot pack\ntap a\nwait 5\nscreenshot open\ntap down\nwait 3\n" + \
                "screenshot locked\ntap down\nwait 1\ntap down\nwait 3\nscreenshot hidden\ntap down\nwait 3\n" + \
                "screenshot wrapped\ntap b\nwait 3\nscreenshot closed\n"
        run = self.run_sim(game_with_packs(self), script=OPEN_MENU + steps)
        keep_screenshots(run, "trial-menu", ["open", "locked", "hidden"])
        log = MenuLog(run)
        opened = log.frame_of("open")
        # Entries 15 pixels apart under the pack row (y 156 + 35), names at x + 100; extra entries last.
        for row, name in enumerate(["Opener", "Loop", "Follow-up", "????????????????"]):
            (drawn,) = log.text(opened, name)
            self.assertEqual((drawn.x, drawn.y), (116, 191 + 15 * row), name)
        # The hidden name takes the colours of the entry's own name, greyed like the other locked names.
        self.assertEqual(log.text(opened, "????????????????")[0].colors, log.text(opened, "Loop")[0].colors)
        self.assertNotEqual(log.text(opened, "Loop")[0].colors, log.text(opened, "Opener")[0].colors)
        # Padlocks (32 x 32 at x + 271, y - 10) on the three locked entries.
        locks = [(d.x, d.y) for d in log.at(opened) if (d.width, d.height) == (32, 32) and d.x == 287]
        self.assertEqual(locks, [(287, 196), (287, 211), (287, 226)])
        self.assertEqual(log.cursor(opened), [(104, 190, 300, 16)])
        self.assertTrue(log.text(opened, "Two hits and a cancel."))
        locked = log.frame_of("locked")
        (text,) = log.text(locked, "Unlocked by completing Opener")
        self.assertEqual((text.x, text.y), (356, 286))
        self.assertEqual(log.cursor(locked), [(104, 205, 300, 16)])
        hidden = log.frame_of("hidden")
        self.assertTrue(log.text(hidden, "Unlocked by getting a perfect rank for each<br>trial of this pack"))
        # Down on the last entry wraps to the first; B closes the list and the cursor goes back to the pack row.
        self.assertEqual(log.cursor(log.frame_of("wrapped")), [(104, 190, 300, 16)])
        self.assertEqual(log.cursor(log.frame_of("closed")), [(79, 157, 300, 16)])
        self.assertNotIn("Opener", [d.text for d in log.texts_at(log.frame_of("closed"))])
        sounds = [e["id"] for e in run.of("sound")]
        self.assertEqual(sounds[-7:], [39, 40, 39, 39, 39, 39, 41])

    def test_incompatible_pack_entries_are_drawn_red(self):
        # A pack for a newer mod: its free and its locked entry stay red; a compatible pack's free entry
        # is white and its locked one grey.
        with open(os.path.join(SAMPLE_PACKS, "far-future", "tomorrow.json")) as f:
            trial = f.read()

        def pack(name, version):
            return {"pack.json": {"name": name, "category": "test", "modes": ["combo"], "min_version": version,
                                  "scenarios": [{"name": name + " free", "file": "t.json"},
                                                {"name": name + " locked", "file": "t.json"}]},
                    "t.json": trial}
        packs = {"a-now": pack("Now", "alpha 0.6.2"), "b-later": pack("Later", "alpha 9.0.0")}
        steps = "tap a\nwait 3\nscreenshot now\ntap b\nwait 2\ntap down\nwait 2\ntap a\nwait 3\n" + \
                "screenshot later\n"
        run = self.run_sim(game_with_packs(self, packs=packs, sample=False), script=OPEN_MENU + steps)
        log = MenuLog(run)
        white, grey, red = [0xFFFFFFFF] * 4, [0xFF808080] * 4, [0xFFFF0000] * 4
        for shot, name, colours in [("now", "Now free", white), ("now", "Now locked", grey),
                                    ("later", "Later free", red), ("later", "Later locked", red)]:
            self.assertEqual(log.text(log.frame_of(shot), name)[0].colors, colours, name)

    def test_previews_still_animated_missing_and_the_list_scrolls(self):
        game = game_with_packs(self, packs={"drills": drill_pack()}, sample=False)
        # Each preview loads on a thread of its own: time for it (sleep) before the picture is looked at.
        settle = "wait 20\nsleep 1500\nwait 2\n"
        steps = "tap a\n" + settle + "screenshot still\ntap down\n" + settle + "screenshot animated\ntap down\n" + \
                settle + "screenshot missing\n" + "tap down\nwait 1\n" * 17 + "wait 2\nscreenshot scrolled\n" + \
                "tap up\nwait 1\n" * 20 + "wait 2\nscreenshot wrapped-up\n"
        run = self.run_sim(game, script=OPEN_MENU + steps)
        keep_screenshots(run, "trial-menu", ["still", "animated", "missing", "scrolled"])
        log = MenuLog(run)
        still, animated, missing = (log.frame_of(n) for n in ("still", "animated", "missing"))
        # A shown preview: the picture, then the scanlines; a missing one: noise, the stand-in, scanlines.
        self.assertEqual(len(panel_draws(log, still)), 2)
        self.assertEqual(len(panel_draws(log, animated)), 2)
        self.assertEqual(len(panel_draws(log, missing)), 3)
        scanlines = panel_draws(log, still)[1].texture
        self.assertNotEqual(panel_draws(log, still)[0].texture, scanlines)
        self.assertNotEqual(panel_draws(log, animated)[0].texture, scanlines)
        # The frame around the preview.
        self.assertTrue([d for d in log.at(still) if (d.x, d.y, d.width, d.height) == (392, 122, 212, 162)])
        self.assertTrue(log.text(still, "Drill number 0."))
        # Entry 19 selected: fifteen rows below the first drawn entry, which is entry 4; the up mark shows.
        scrolled = log.frame_of("scrolled")
        self.assertEqual(log.cursor(scrolled), [(104, 116 + 15 * 15 + 34, 300, 16)])
        self.assertEqual(log.text(scrolled, "Drill 04")[0].y, 151)
        self.assertNotIn("Drill 03", [d.text for d in log.texts_at(scrolled)])
        self.assertTrue([d for d in log.at(scrolled) if (d.x, d.y, d.width, d.height) == (72, 148, 16, 16)])
        # Twenty steps up from entry 19: entry 0 is passed and the list wraps to the last entry.
        wrapped = log.frame_of("wrapped-up")
        self.assertTrue(log.text(wrapped, "Drill number 19."))

    def test_kept_cursor_is_clamped_after_the_pack_lost_entries(self):
        # Escape leaves the menu with the list open on the last entry (once its preview has loaded, or the
        # menu would wait for it); the pack then loses two entries (same
        # packs, names, modes and topics, so the cursor is kept) and the menu is opened again.
        game = game_with_packs(self)
        pack_file = os.path.join(game.path, "Vantrel", "packs", "first-steps", "pack.json")
        with open(pack_file) as f:
            pack = json.load(f)
        pack["scenarios"] = pack["scenarios"][:2]
        game.write("first-steps-shorter.json", json.dumps(pack))
        steps = "tap down\nwait 2\ntap a\nwait 2\n" + "tap down\nwait 1\n" * 3 + "sleep 3000\nwait 2\nkey escape\nwait 5\n" + \
                "copy first-steps-shorter.json Vantrel\\packs\\first-steps\\pack.json\n" + \
                "wait 5\ntap a\nwait 5\nscreenshot reopened\ntap down\nwait 2\nscreenshot wrapped\n"
        run = self.run_sim(game, script=OPEN_MENU + steps)
        self.assertEqual([e["action"] for e in run.of("menu")][:2], ["push", "pop"])
        log = MenuLog(run)
        self.assertIn("Menu cursor moved back into the lists: pack 1, entry 1", run.lines())
        reopened = log.frame_of("reopened")
        self.assertEqual(log.cursor(reopened), [(104, 190 + 15, 300, 16)])
        self.assertEqual([d.text for d in log.texts_at(reopened) if d.x == 116], ["Opener", "Loop"])
        self.assertEqual(log.cursor(log.frame_of("wrapped")), [(104, 190, 300, 16)])

    def test_held_direction_steps_on_frames_1_36_42_48(self):
        game = game_with_packs(self, packs={"drills": drill_pack()}, sample=False)
        run = self.run_sim(game, script=OPEN_MENU + "tap a\nwait 2\nhold down 50\nwait 2\n")
        lines = [line for line in run.lines() if line.startswith("Pack: ")]
        self.assertEqual(lines, ["Pack: 0, Entry %d, Shown 0" % i for i in (1, 2, 3, 4)])


class TrialMenuRoad(SimTestCase):
    def test_confirming_an_unlocked_entry_starts_the_battle_and_leaving_it_returns_to_the_menu(self):
        # The pause menu's fifth item returns to the trial menu, where the cursor still is on the entry.
        steps = "tap down\nwait 2\ntap a\nwait 5\ntap a\nwait 40\nscreenshot battle\nwait 860\ntap pause\n" + \
                "wait 10\n" + "tap down\nwait 2\n" * 4 + "tap a\nwait 10\nscreenshot back\n"
        run = self.run_sim(game_with_packs(self), script=OPEN_MENU + steps)
        keep_screenshots(run, "trial-menu", ["battle", "back"])
        self.assertIn("Start game !", run.lines())
        self.assertEqual([(e["mode"], e["option"]) for e in run.of("battle-setup")], [(3, 0)])
        self.assertEqual([e["id"] for e in run.of("scene")][1:], [6, 5, 2])
        log = MenuLog(run)
        back = log.frame_of("back")
        self.assertEqual(log.cursor(back), [(104, 190, 300, 16)])
        self.assertEqual((log.text(back, "Opener")[0].x, log.text(back, "Opener")[0].y), (116, 191))
        # The menu stayed open under the battle: its assets were loaded once.
        self.assertEqual(run.lines().count("Loading assets"), 1)
        self.assertEqual([e["action"] for e in run.of("menu") if e["name"] == "Result"], ["push"])

    def test_next_trial_from_the_result_menu_starts_the_following_entry(self):
        with open(os.path.join(SAMPLE_PACKS, "combo-basics", "first-hit.json")) as f:
            trial = f.read()
        pack = {"pack.json": {"name": "Pair", "category": "test", "modes": ["m"], "characters": ["reimu", "marisa"],
                              "scenarios": [{"name": "First", "file": "t.json", "may_be_locked": False},
                                            {"name": "Second", "file": "t.json", "may_be_locked": False}]},
                "t.json": trial}
        # After the opening demo: 5A then 2B clears "5a 2b"; the result menu's first choice is the next trial.
        # The pause menu of the second battle leads back to the menu, on the second entry.
        steps = "tap a\nwait 2\ntap a\nwait 900\ntap a\nwait 8\npress down\ntap b\nrelease down\nwait 400\n" + \
                "screenshot result\ntap a\nwait 900\ntap pause\nwait 10\n" + "tap down\nwait 2\n" * 4 + \
                "tap a\nwait 10\nscreenshot second\n"
        run = self.run_sim(game_with_packs(self, packs={"pair": pack}, sample=False), script=OPEN_MENU + steps)
        keep_screenshots(run, "trial-menu", ["result"])
        self.assertEqual(len(run.of("battle-setup")), 2)
        self.assertEqual(run.lines().count("Start game !"), 1)
        self.assertEqual([e["id"] for e in run.of("scene")][1:], [6, 5, 2, 6, 5, 2])
        log = MenuLog(run)
        self.assertEqual(log.cursor(log.frame_of("second")), [(104, 116 + 15 + 34, 300, 16)])

    def test_locked_pack_and_entry_refuse_and_editor_mode_opens_them(self):
        # Down twice to the locked pack: A refuses; the spell-card key turns editor mode on, A then opens it.
        steps = "tap down\nwait 1\ntap down\nwait 2\ntap a\nwait 2\nscreenshot refused\ntap spell\nwait 20\n" + \
                "screenshot editor\ntap a\nwait 3\nscreenshot editor-open\ntap spell\nwait 3\nscreenshot play\n"
        run = self.run_sim(game_with_packs(self), script=OPEN_MENU + steps)
        keep_screenshots(run, "trial-menu", ["editor"])
        log = MenuLog(run)
        sounds = [e["id"] for e in run.of("sound")]
        self.assertEqual(sounds[-6:], [39, 39, 41, 48, 40, 41])
        refused = log.frame_of("refused")
        self.assertEqual(log.cursor(refused), [(79, 197, 300, 16)])
        self.assertTrue(log.text(refused, "Unlocked by completing reimu's<br>episode"))
        editor = log.frame_of("editor")
        self.assertEqual(log.text(editor, "reimu-hard: First steps")[0].colors[2], NAME_GREEN)
        self.assertTrue(log.text(log.frame_of("editor-open"), "Finisher"))
        # Editor mode off on a locked pack closes its list.
        play = log.frame_of("play")
        self.assertEqual(log.cursor(play), [(79, 197, 300, 16)])
        self.assertEqual(log.text(play, "reimu-hard: First steps")[0].colors[2], NAME_GREY)

    def test_explorer_and_asset_browser_keys(self):
        # The change-card key opens the explorer over the menu (here on a server that refuses: its box,
        # then it closes); D then opens the browser over the menu.
        from pack_server import closed_port, server_ini
        game = game_with_packs(self)
        game.write(os.path.join("Vantrel", "Vantrel.ini"), server_ini(closed_port()))
        run = self.run_sim(game, script=OPEN_MENU + "tap change\nwait 2\nsleep 3000\nwait 3\ntap d\nwait 5\n"
                           "screenshot browser\n")
        keep_screenshots(run, "trial-menu", ["browser"])
        self.assertEqual([e["id"] for e in run.of("sound")][9], 40)
        self.assertEqual([(e["action"], e["name"]) for e in run.of("menu")],
                         [("push", "Result"), ("push", "other"), ("pop", "other")])
        self.assertEqual([e["caption"] for e in run.of("messagebox")], ["Trial pack loading error"])
        self.assertTrue(MenuLog(run).text(MenuLog(run).frame_of("browser"), "data"))

    def test_cancel_waits_while_a_preview_is_loading(self):
        # A preview still loading (held by the sim): B on the pack row then reports it and keeps the menu.
        pack = drill_pack(2)
        pack["pack.json"]["scenarios"][0]["preview"] = "big.png"
        pack["big.png"] = noise_png(64, 64)
        game = game_with_packs(self, packs={"drills": pack}, sample=False)
        steps = "hold-load big.png\ntap a\nwait 1\ntap b\nwait 1\ntap b\nwait 1\nscreenshot waiting\n" \
                "release-load big.png\nwait 30\nsleep 500\nwait 2\ntap b\nwait 3\n"
        run = self.run_sim(game, script=OPEN_MENU + steps)
        lines = run.lines()
        self.assertEqual([e["path"].replace("\\", "/").split("/")[-1] for e in run.of("load-held")], ["big.png"])
        self.assertEqual([line for line in lines if line.startswith("Still loading")][0], "Still loading 1 images")
        self.assertEqual(lines.count("Quit"), 2)
        self.assertEqual([line for line in lines if line.startswith("Still loading")][-1], "Still loading 0 images")
        self.assertEqual([(e["action"], e["name"]) for e in run.of("menu")], [("push", "Result"), ("pop", "Result")])


def noise_png(width, height):
    """An RGB PNG of random pixels."""
    import struct
    import zlib

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    row = width * 3
    noise = os.urandom(row * height)
    raw = b"".join(b"\x00" + noise[y * row:(y + 1) * row] for y in range(height))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 1)) + chunk(b"IEND", b""))


if __name__ == "__main__":
    unittest.main()
