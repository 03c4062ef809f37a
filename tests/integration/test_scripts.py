"""A trial's intro and outro scripts in the sim: they read and write the battle's characters, create a
character and spawn sub-objects through the game's routines, and what they created is freed when the
trial ends (sample pack script-tour)."""
import os
import shutil
import unittest

from menu_log import ARTIFACTS, OPEN_MENU, SAMPLE_PACKS
from simrun import SimTestCase

PACK = os.path.join("Vantrel", "packs", "script-tour")
# The trial menu opens on the only pack; Z opens its entries and Z again starts the first one.
START_TRIAL = OPEN_MENU + "wait 20\ntap a\nwait 5\ntap a\n"
# The intro lasts 60 frames, then the opening demo plays.
WATCH_INTRO = "wait 30\nscreenshot intro\nwait 40\n"
WAIT_OUT_DEMO = "wait 500\n"
# "5a 2b": 5A, and 2B cancelled from it on the hit; then the outro and the result menu.
PLAY_COMBO = "tap a\nwait 6\npress down\ntap b\nrelease down\n"
WATCH_OUTRO = "wait 110\nscreenshot outro\nwait 150\n"
# The pause menu's fifth item leaves the trial for the trial menu.
LEAVE_TRIAL = "tap pause\nwait 10\n" + "tap down\nwait 2\n" * 4 + "tap a\nwait 10\n"


class TrialScripts(SimTestCase):
    def game(self):
        game = super().game()
        shutil.copytree(os.path.join(SAMPLE_PACKS, "script-tour"), os.path.join(game.path, PACK))
        return game

    def keep(self, run, name):
        os.makedirs(ARTIFACTS, exist_ok=True)
        shutil.copy(os.path.join(run.out, name + ".png"), os.path.join(ARTIFACTS, "scripts-" + name + ".png"))

    def test_the_intro_reads_and_writes_the_battle_and_its_creations_are_freed_when_the_trial_ends(self):
        run = self.run_sim(self.game(), script=START_TRIAL + WATCH_INTRO + WAIT_OUT_DEMO + LEAVE_TRIAL)
        self.keep(run, "intro")
        lines = run.lines()
        self.assertIn("intro: 10000 hp against 10000", lines)
        self.assertIn("intro: 1 object, facing 1", lines)
        created = run.of("character-created")
        self.assertEqual([(e["side"], e["character"], e["palette"]) for e in created], [(1, 2, 1)], "the guest")
        spawned = [e for e in run.of("object-spawned") if e["action"] == 806]
        self.assertEqual(len(spawned), 1)
        self.assertEqual((spawned[0]["side"], spawned[0]["direction"], spawned[0]["layer"], spawned[0]["count"],
                          spawned[0]["data"]), (0, 1, 1, 3, [0.0, 0.0, 0.0]))
        self.assertIn(40, [e["id"] for e in run.of("sound")])
        allocated = [line for line in lines if line.startswith("Allocated character ")]
        self.assertEqual(len(allocated), 1)
        guest = allocated[0].split()[-1]
        # Leaving the trial deletes its animations: the script's state first, then the guest.
        deleting = [line for line in lines if line.startswith("Deleting character ")]
        self.assertEqual(deleting, ["Deleting character " + guest])
        self.assertLess(lines.index("Delete Lua state"), lines.index(deleting[0]))
        destroyed = run.of("character-destroyed")
        self.assertEqual([(e["character"], e["flags"]) for e in destroyed], [(2, 0)])
        self.assertEqual(run.of("messagebox"), [], "no script error")

    def test_the_outro_moves_the_winner_and_spawns_sparks_after_the_clear(self):
        run = self.run_sim(self.game(), script=START_TRIAL + WATCH_INTRO + WAIT_OUT_DEMO + PLAY_COMBO + WATCH_OUTRO)
        self.keep(run, "outro")
        self.assertIn("outro: the winner steps forward", run.lines())
        sparks = [e for e in run.of("object-spawned") if e["action"] == 806]
        # One from the intro, three from the outro (frames 1, 21 and 41), on layer 2 with one float.
        self.assertEqual(len(sparks), 4)
        self.assertEqual([(e["layer"], e["count"], e["data"]) for e in sparks[1:]],
                         [(2, 1, [1.0]), (2, 1, [21.0]), (2, 1, [41.0])])
        self.assertLess(sparks[0]["x"], sparks[3]["x"], "the winner walked on between the sparks")
        self.assertIn("Result", [e["name"] for e in run.of("menu") if e["action"] == "push"])
        self.assertEqual(run.of("messagebox"), [], "no script error")


# An intro that reaches for files outside its pack and for devices through every binding that takes a
# path, and prints what became of each try.
HOSTILE_INTRO = r"""
local results = {}
local function try(name, f)
    local ok, e = pcall(f)
    local refused = not ok and (e:find("not inside the pack folder") or e:find("not in the game's data")
        or e:find("cannot open the console") or e:find("module 'secret' not found") or e:find("no file"))
    results[#results + 1] = name .. "=" .. (ok and "opened" or refused and "refused" or e)
end
function update()
    try("loadfile", function() assert(loadfile(packPath .. "../other/secret.lua"))() end)
    try("dofile", function() dofile(packPath .. "/../other/secret.lua") end)
    try("require", function() package.path = packPath .. "../other/?.lua" require("secret") end)
    try("searchpath", function() assert(package.searchpath("secret", packPath .. "../other/?.lua")) end)
    try("console", function() assert(loadfile()) end)
    try("com1", function() assert(loadfile("COM1")) end)
    try("aux", function() dofile(packPath .. "sub/AUX.lua") end)
    try("texture", function() assert(Sprite.new().texture:loadFromFile(packPath .. "../other/picture.png")) end)
    try("game", function() assert(Sprite.new().texture:loadFromGame("../../picture.png")) end)
    try("music", function() playBGM(packPath .. "../other/music.ogg") end)
    try("palette", function() loadPalette("C:/palette.pal") end)
    print("paths: " .. table.concat(results, " "))
    return false
end
function render() end
function onKeyPressed() end
"""


class HostileScriptPaths(SimTestCase):
    def game(self, intro):
        game = super().game()
        shutil.copytree(os.path.join(SAMPLE_PACKS, "script-tour"), os.path.join(game.path, PACK))
        other = os.path.join(game.path, "Vantrel", "packs", "other")
        os.makedirs(other)
        for name in ("secret.lua", "picture.png", "music.ogg"):
            with open(os.path.join(other, name), "w") as f:
                f.write("pwned = true")
        trial = os.path.join(game.path, PACK, "curtain-call.json")
        with open(trial) as f:
            text = f.read()
        with open(trial, "w") as f:
            f.write(text.replace('"intro": "intro.lua"', '"intro": "%s"' % intro))
        return game

    def test_files_outside_the_pack_and_devices_are_refused_by_every_binding(self):
        game = self.game("hostile.lua")
        with open(os.path.join(game.path, PACK, "hostile.lua"), "w") as f:
            f.write(HOSTILE_INTRO)
        run = self.run_sim(game, script=START_TRIAL + "wait 30\n")
        printed = [line for line in run.lines() if line.startswith("paths: ")]
        self.assertEqual(printed, ["paths: loadfile=refused dofile=refused require=refused searchpath=refused "
                                   "console=refused com1=refused aux=refused texture=refused game=refused "
                                   "music=refused palette=refused"])
        self.assertEqual(run.of("messagebox"), [], "every refusal was caught by the script")

    def test_an_intro_named_after_a_device_is_refused_and_the_game_goes_on(self):
        run = self.run_sim(self.game("COM1.lua"), script=START_TRIAL + "wait 30\ntap down\nwait 5\n")
        texts = [box["text"] for box in run.of("messagebox")]
        self.assertEqual(len(texts), 1, texts)
        self.assertIn('The "intro" field is invalid: the path "COM1.lua" names a device, not a file.', texts[0])
        self.assertNotIn(6, [e["id"] for e in run.of("scene")], "no battle was loaded")


if __name__ == "__main__":
    unittest.main()
