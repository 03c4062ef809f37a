"""A pack's outro played from the result menu by script: the sample epilogue's text lines, colours,
cross-fading backgrounds, looping music and its game scenario (generated from the pack's text and played
by the sim's scenario player); escape leaving it with sound 41 and the fade; a broken outro shown in its
box while the menu goes on."""
import os
import shutil
import unittest

from menu_log import ARTIFACTS, OPEN_MENU, SAMPLE_PACKS
from simrun import SimTestCase, read_png

# The only pack's only trial: open it, wait out the demo, play "5a 2b" and wait for the result menu.
CLEAR_THE_TRIAL = OPEN_MENU + "wait 20\ntap a\nwait 5\ntap a\nwait 500\n" + \
    "tap a\nwait 6\npress down\ntap b\nrelease down\nwait 200\n"
EPILOGUE = "shrine-epilogue"
TITLE_MUSIC = "data/bgm/op2.ogg"


class PackOutro(SimTestCase):
    def game_with(self, pack_files=None):
        game = self.game()
        folder = os.path.join(game.path, "Vantrel", "packs", EPILOGUE)
        shutil.copytree(os.path.join(SAMPLE_PACKS, EPILOGUE), folder)
        for name, content in (pack_files or {}).items():
            with open(os.path.join(folder, name), "w") as out:
                out.write(content)
        return game, folder

    def keep(self, run, name, as_name):
        os.makedirs(ARTIFACTS, exist_ok=True)
        shutil.copy(os.path.join(run.out, name + ".png"), os.path.join(ARTIFACTS, as_name + ".png"))

    def frame_of(self, run, screenshot):
        return next(e["frame"] for e in run.of("screenshot") if e["path"].endswith(screenshot + ".png"))

    def texts(self, run):
        return [e["text"] for e in run.of("text-texture")]

    def test_the_road_ends_in_the_pack_outro(self):
        game, folder = self.game_with()
        script = CLEAR_THE_TRIAL + "screenshot result\ntap a\nwait 300\nscreenshot text\nwait 260\n" + \
            "screenshot scenario\nwait 300\nscreenshot ended\ntap a\nwait 40\nscreenshot back\n"
        run = self.run_sim(game, script=script, timeout=300)
        for shot, name in [("result", "outro-result"), ("text", "outro-text"), ("scenario", "outro-scenario"),
                           ("ended", "outro-ended"), ("back", "outro-back")]:
            self.keep(run, shot, name)
        self.assertIn("Watch pack outro", self.texts(run))
        self.assertEqual([e for e in run.of("messagebox")], [])
        # The outro's lines in order, after the result menu's options.
        lines = [t for t in self.texts(run) if t in ("The shrine is quiet again.", "Every route of this pack is yours now.",
                                                     "See you at the next festival.")]
        self.assertEqual(lines, ["The shrine is quiet again.", "Every route of this pack is yours now.",
                                 "See you at the next festival."])
        # The outro's music with its loop points, then the title music once it has faded out.
        music = [(e["path"], e["loopStart"], e["loopEnd"]) for e in run.of("music")]
        self.assertIn(("data/bgm/st10.ogg", 2.5, 48.0), music)
        self.assertEqual(music[-1][0], TITLE_MUSIC)
        # The scenario: generated beside its text with the pack's folder put in, played by the host player.
        self.assertTrue(os.path.exists(os.path.join(folder, "story_generated.cv0")))
        calls = [e["call"] for e in run.of("scenario")]
        self.assertEqual(calls, ["setUp", "prepare", "load", "stop", "tearDown"])
        self.assertFalse(any("error" in e for e in run.of("scenario")))
        load = run.of("scenario")[2]
        self.assertTrue(load["found"])
        self.assertTrue(load["path"].endswith("/packs/shrine-epilogue/story_generated.cv0"), load["path"])
        self.assertEqual(load["lines"][0], "scene dusk")
        self.assertTrue(load["lines"][1].startswith("picture ") and load["lines"][1].endswith(
            "/packs/shrine-epilogue/dusk.png") and "{{" not in load["lines"][1], load["lines"][1])
        # Confirm after the end: 17 frames of fade, then the outro goes with its scenario and patch.
        ended = self.frame_of(run, "ended")
        stop = run.of("scenario")[3]["frame"]
        self.assertEqual(stop - ended, 17)
        self.assertEqual(run.of("music")[-1]["frame"], stop)
        removes = [e["frame"] for e in run.of("stdout") if e["text"] == "Remove filesystem patch"]
        self.assertIn(stop, [f - 1 for f in removes] + removes)
        # Pictures: the dawn background behind the first lines, the scenario's panel over dusk, and the
        # menu back after the fade.
        _, _, text_shot = read_png(os.path.join(run.out, "text.png"))
        r, g, b = text_shot[30][334]
        self.assertTrue(b > 180 and r < 160, (r, g, b))
        _, _, scenario_shot = read_png(os.path.join(run.out, "scenario.png"))
        self.assertEqual(scenario_shot[180][320], (0x20, 0x28, 0x48))
        r, g, b = scenario_shot[300][120]
        self.assertTrue(r > 180 and b < 120, "dusk behind the panel: %r" % ((r, g, b),))
        _, _, back_shot = read_png(os.path.join(run.out, "back.png"))
        self.assertNotEqual(back_shot[180][320], (0x20, 0x28, 0x48))

    def test_escape_leaves_the_outro(self):
        game, _ = self.game_with()
        script = CLEAR_THE_TRIAL + "tap a\nwait 100\nscreenshot playing\nkey escape\nwait 40\n"
        run = self.run_sim(game, script=script, timeout=300)
        playing = self.frame_of(run, "playing")
        refusals = [e["frame"] for e in run.of("sound") if e["id"] == 41 and e["frame"] > playing]
        self.assertEqual(refusals, [playing + 1])
        title = [e for e in run.of("music") if e["path"] == TITLE_MUSIC and e["frame"] > playing]
        self.assertEqual([e["frame"] for e in title], [playing + 17])
        commands = [e for e in run.of("stdout") if e["text"].startswith("Execute command") and e["frame"] > playing + 1]
        self.assertEqual(commands, [])
        self.assertEqual(run.of("messagebox"), [])

    def overlay_alpha(self, run, frame):
        """The alpha of the black screen-sized overlay the menu draws on the frame (0 when none)."""
        alphas = [0]
        for draw in run.of("draw"):
            vertices = draw.get("vertices") or []
            if draw["frame"] != frame or draw.get("texture") or not vertices:
                continue
            xs = [v[0] for v in vertices]
            ys = [v[1] for v in vertices]
            colour = vertices[0][2] & 0xFFFFFFFF
            if max(xs) - min(xs) >= 639 and max(ys) - min(ys) >= 479 and colour & 0xFFFFFF == 0:
                alphas.append(colour >> 24)
        return max(alphas)

    def test_the_fade_after_a_pack_ending_goes_on_under_a_page_opened_meanwhile(self):
        game, _ = self.game_with()
        # Editor mode: the pack row's change-card key plays the ending; escape fades it out, and a few
        # frames into the fade back the pack page opens.
        script = (OPEN_MENU + "wait 20\ntap spell\nwait 3\ntap change\nwait 60\nkey escape\nwait 17\n"
                  "screenshot dark\nwait 3\ntap right\nwait 40\nscreenshot page\n")
        run = self.run_sim(game, script=script, timeout=300)
        self.assertEqual(run.of("messagebox"), [])
        self.assertGreaterEqual(self.overlay_alpha(run, self.frame_of(run, "dark")), 200, "faded out")
        self.assertEqual(self.overlay_alpha(run, self.frame_of(run, "page")), 0, "faded back in under the page")

    def test_a_broken_outro_shows_its_box_and_the_menu_goes_on(self):
        broken = "addCommand('text One line')\naddCommand('playGameAnimation nowhere.cv0')\n" \
                 "addCommand('playBGM data/bgm/st10.ogg 1 2')\naddCommand('wait 10')\naddCommand('text never')\n"
        game, _ = self.game_with({"epilogue.lua": broken})
        script = CLEAR_THE_TRIAL + "tap a\nwait 300\ntap down\nwait 5\n"
        run = self.run_sim(game, script=script, timeout=300)
        boxes = run.of("messagebox")
        self.assertEqual([(b["caption"], b["text"], b["icon"]) for b in boxes],
                         [("Pack outro loading error", "Error when updating pack outro: wait is not a recognized command.",
                           "error")])
        failed = boxes[0]["frame"]
        self.assertNotIn("text never", self.texts(run))
        # Faded out and gone: scenario stopped, patch removed, the title music plays without the outro's
        # loop points, and the menu takes its keys again.
        self.assertEqual([e["call"] for e in run.of("scenario")], ["setUp", "prepare", "load", "stop", "tearDown"])
        stop = run.of("scenario")[3]["frame"]
        self.assertEqual(stop - failed, 16)
        title = run.of("music")[-1]
        self.assertEqual((title["path"], title["frame"]), (TITLE_MUSIC, stop))
        self.assertNotEqual((title["loopStart"], title["loopEnd"]), (1, 2))
        self.assertIn("Remove filesystem patch", [e["text"] for e in run.of("stdout") if e["frame"] >= stop])
        self.assertIn(39, [e["id"] for e in run.of("sound") if e["frame"] > stop])

    def test_an_outro_that_cannot_load_keeps_the_result_menu(self):
        game, _ = self.game_with({"epilogue.lua": "addCommand('text A')\nerror('the ending is missing')\n"})
        script = CLEAR_THE_TRIAL + "tap a\nwait 5\nscreenshot refused\n"
        run = self.run_sim(game, script=script, timeout=300)
        boxes = run.of("messagebox")
        self.assertEqual(len(boxes), 1, boxes)
        self.assertEqual(boxes[0]["caption"], "Pack outro loading error")
        self.assertTrue(boxes[0]["text"].startswith("Error when loading pack outro: "), boxes[0]["text"])
        self.assertIn("the ending is missing", boxes[0]["text"])
        self.assertIn(41, [e["id"] for e in run.of("sound") if e["frame"] >= boxes[0]["frame"] - 1])
        # The result menu stays: nothing popped after the refusal.
        self.assertEqual([e for e in run.of("menu") if e["action"] == "pop"], [])


if __name__ == "__main__":
    unittest.main()
