"""Start-up of the mod inside the simulated game: the loader's calls, the console, the loader ini
and the expansion mod's character list."""
import os
import re
import subprocess
import unittest

from simrun import DLL, SimTestCase, windows_path

SUPPORTED = None  # the sim passes the supported digest by default


def dll_tables():
    text = subprocess.run(["i686-w64-mingw32-objdump", "-p", DLL], capture_output=True, text=True,
                          check=True).stdout
    imports = sorted(set(m.lower() for m in re.findall(r"DLL Name: (\S+)", text)))
    exports_block = text.split("[Ordinal/Name Pointer] Table", 1)[1] if "[Ordinal/Name Pointer] Table" in text else ""
    exports = re.findall(r"\[\s*\d+\]\s+(\S+)", exports_block)
    return imports, exports


class DllTables(unittest.TestCase):
    def test_exports_plain_names_and_imports_only_system_dlls(self):
        imports, exports = dll_tables()
        for name in ("CheckVersion", "Initialize", "isInTrial", "isEditor", "getTrialName", "getTrialPack",
                     "getCurrentAttempts"):
            self.assertIn(name, exports)
        allowed = {"kernel32.dll", "user32.dll", "gdi32.dll", "shell32.dll", "shlwapi.dll", "comdlg32.dll",
                   "ws2_32.dll", "d3d9.dll", "d3dx9_43.dll", "msvcrt.dll", "advapi32.dll"}
        self.assertTrue(set(imports) <= allowed | {i for i in imports if i.startswith("api-ms-win-crt-")},
                        imports)
        self.assertNotIn("libstdc++-6.dll", imports)
        self.assertNotIn("libwinpthread-1.dll", imports)


def startup_lines(run):
    """The console lines of Initialize, through its "Done..."."""
    lines = run.lines()
    return lines[:lines.index("Done...") + 1] if "Done..." in lines else lines


class Startup(SimTestCase):
    def test_initialize_prints_its_lines_in_order(self):
        run = self.run_sim(self.game(), frames=2)
        lines = startup_lines(run)
        self.assertEqual(lines[0], "Initializing...")
        self.assertEqual(lines[1], "Loading settings...")
        self.assertEqual(lines[2], "Looking for Vorn2 config...")
        self.assertTrue(lines[3].startswith("Config file is "))
        self.assertEqual(lines[-1], "Done...")
        loader = run.of("loader")
        self.assertEqual(loader[-1]["text"], "initialized")

    def test_check_version_declines_any_other_build(self):
        for digest in ("00" * 16, "5e1c9240a73b08d671fe2d9a44c36b16"):
            run = self.run_sim(self.game(), frames=1, args=["--digest", digest])
            self.assertEqual(run.lines(), [], digest)
            self.assertEqual([e["text"] for e in run.of("loader")], ["declined the game build"])

    def test_a_missing_module_is_skipped(self):
        game = self.game(modules={"Gone": "mods/gone.dll", "Vantrel": "Vantrel/Vantrel.dll"})
        run = self.run_sim(game, frames=1)
        texts = [e["text"] for e in run.of("loader")]
        self.assertTrue(texts[0].startswith("load failed"))
        self.assertEqual(texts[1], "initialized")


class LoaderConfig(SimTestCase):
    """Where the mod finds the loader's ini: SWRSTOYS, the second command-line word, the game folder."""

    def config_line(self, run):
        return next(line for line in run.lines() if line.startswith("Config file is "))

    def test_game_folder_by_default(self):
        game = self.game()
        run = self.run_sim(game, frames=1)
        self.assertEqual(self.config_line(run), "Config file is " + windows_path(game.path) + "\\SWRSToys.ini")

    def test_second_word_holding_ini(self):
        game = self.game(files={"other/Loader.INI": "[Module]\r\nX=a/b/c.dll\r\n"})
        other = windows_path(os.path.join(game.path, "other", "Loader.INI"))
        run = self.run_sim(game, frames=1, args=["--arg", other])
        self.assertEqual(self.config_line(run), "Config file is " + other)
        self.assertIn("Check a/b/c.dll", run.lines())

    def test_second_word_without_ini_is_ignored(self):
        game = self.game()
        run = self.run_sim(game, frames=1, args=["--arg", "C:\\somewhere\\config.txt"])
        self.assertEqual(self.config_line(run), "Config file is " + windows_path(game.path) + "\\SWRSToys.ini")

    def test_environment_variable_wins(self):
        game = self.game(files={"env.cfg": "[Module]\r\nY=y.dll\r\n"})
        chosen = windows_path(os.path.join(game.path, "env.cfg"))
        run = self.run_sim(game, frames=1, env={"SWRSTOYS": chosen},
                           args=["--arg", "C:\\other\\SWRSToys.ini"])
        self.assertEqual(self.config_line(run), "Config file is " + chosen)
        self.assertIn("Check y.dll", run.lines())

    def test_overlong_command_line_config_is_skipped(self):
        game = self.game()
        run = self.run_sim(game, frames=1, args=["--arg", "C:\\" + "x" * 600 + ".ini"])
        lines = startup_lines(run)
        self.assertIn("Config path on the command line is too long, skipped", lines)
        self.assertEqual(self.config_line(run), "Config file is " + windows_path(game.path) + "\\SWRSToys.ini")
        self.assertEqual(lines[-1], "Done...")


class ExpansionMod(SimTestCase):
    CSV = "22;momiji;x;y;236,214\r\n 23;clownpiece;x;y;623\r\nbad;line\r\nxx;a;b;c;d\r\n22;momiji;x;y;22\r\n"

    def test_module_matching_rules(self):
        cases = [
            ("mods/vorn2/Vorn2.DLL", True),
            ("mods/vorn2/vorn2.dll", True),
            ("vorn2.dll", True),
            ("mods\\vorn2\\vorn2.dll", False),
            ("mods/vorn2/vorn2.dll.off", False),
            ("mods/vorn2/xvorn2.dll", False),
        ]
        for value, found in cases:
            game = self.game(modules={"Vantrel": "Vantrel/Vantrel.dll", "Expansion": value})
            run = self.run_sim(game, frames=1)
            lines = run.lines()
            self.assertIn("Check " + value, lines)
            found_lines = [l for l in lines if l.startswith("Found Vorn2 module folder at ")]
            self.assertEqual(bool(found_lines), found, value)

    def test_character_list_lines(self):
        game = self.game(modules={"Vantrel": "Vantrel/Vantrel.dll", "Expansion": "mods/vorn2/Vorn2.dll"},
                         files={"mods/vorn2/config/info/characters.csv": self.CSV})
        run = self.run_sim(game, frames=1)
        lines = startup_lines(run)
        self.assertIn("Found Vorn2 module folder at " + windows_path(game.path) + "\\mods\\vorn2", lines)
        self.assertIn("Skipping line bad;line: Stream failed", lines)
        self.assertIn("Skipping line xx;a;b;c;d: Invalid id", lines)
        self.assertEqual(lines[-1], "Done...")

    def test_missing_character_list_is_reported(self):
        game = self.game(modules={"Vantrel": "Vantrel/Vantrel.dll", "Expansion": "mods/vorn2/vorn2.dll"})
        run = self.run_sim(game, frames=1)
        expected = windows_path(game.path) + "\\mods\\vorn2\\config\\info\\characters.csv: No such file or directory"
        self.assertIn(expected, startup_lines(run))
        self.assertEqual(startup_lines(run)[-1], "Done...")


class InterruptedInstall(SimTestCase):
    """An install that the game's end cut between its two renames is repaired before packs load."""

    def test_pack_moved_aside_is_put_back_and_leftovers_dropped(self):
        staging = "Vantrel/packs.install/"
        game = self.game(files={staging + "mine.old/pack.json": '{"name": "Mine"}',
                                staging + "mine.old/score.dat": "ranks",
                                staging + "mine.new/pack.json": '{"name": "Half written"}',
                                staging + "other.download": "part of an archive",
                                staging + "kept.old/pack.json": "an older copy",
                                "Vantrel/packs/kept/pack.json": '{"name": "Kept"}'})
        run = self.run_sim(game, frames=1)
        self.assertEqual(startup_lines(run)[-1], "Done...")
        packs = os.path.join(game.path, "Vantrel", "packs")
        with open(os.path.join(packs, "mine", "score.dat")) as f:
            self.assertEqual(f.read(), "ranks")
        with open(os.path.join(packs, "kept", "pack.json")) as f:
            self.assertEqual(f.read(), '{"name": "Kept"}')
        self.assertEqual(sorted(os.listdir(packs)), ["kept", "mine"])
        self.assertFalse(os.path.exists(os.path.join(game.path, "Vantrel", "packs.install")))


if __name__ == "__main__":
    unittest.main()
