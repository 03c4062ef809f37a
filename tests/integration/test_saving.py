"""Saving score.dat as a player meets it: the game ended at each file operation of a save and started
again, and score files that are read-only, locked or missing. The sim counts the mod's file calls and
ends the process at one of them (--crash-at-file-op)."""
import os
import shutil
import stat
import unittest

from menu_log import OPEN_MENU, SAMPLE_PACKS
from simrun import SimTestCase, run_sim

PACK = os.path.join("Vantrel", "packs", "combo-basics")
# The trial menu opens on the only pack; Z opens its entries (their ranks shown) and Z starts the first.
SHOW_ENTRIES = OPEN_MENU + "wait 20\ntap a\nwait 5\n"
# The first trial cleared with rank 2: the demo, "5a 2b", then the result menu that saves.
PLAY_FIRST = "tap a\nwait 500\ntap a\nwait 6\npress down\ntap b\nrelease down\nwait 200\n"
CLEAR_FIRST = SHOW_ENTRIES + PLAY_FIRST

OLD = bytes([0, 1, 255, 255])
NEW = bytes([2, 1, 255, 255])
# The entry list's rank column: 271 pixels right of the list.
RANK_COLUMN = 287
CRASHED = 3  # the sim's exit code for a process ended at a file operation
SAVE_CALLS = [
    ("CreateFileA", "score.dat.tmp"),
    ("WriteFile", "score.dat.tmp"),
    ("FlushFileBuffers", "score.dat.tmp"),
    ("CloseHandle", "score.dat.tmp"),
    ("MoveFileExA", "score.dat"),
    ("MoveFileExA", "score.dat.tmp"),
    ("DeleteFileA", "score_backup.dat"),
]


def name(path):
    return path.replace("\\", "/").rsplit("/", 1)[-1]


class Saving(SimTestCase):
    def game(self, score=OLD):
        game = super().game()
        shutil.copytree(os.path.join(SAMPLE_PACKS, "combo-basics"), os.path.join(game.path, PACK))
        if score is not None:
            game.write(os.path.join(PACK, "score.dat"), score)
        self.addCleanup(self.writable, game)
        return game

    def writable(self, game):
        for entry in os.listdir(os.path.join(game.path, PACK)):
            os.chmod(os.path.join(game.path, PACK, entry), 0o644)

    def pack_files(self, game):
        return sorted(f for f in os.listdir(os.path.join(game.path, PACK)) if not f.endswith(".json"))

    def score(self, game):
        with open(os.path.join(game.path, PACK, "score.dat"), "rb") as f:
            return f.read()

    def save_ops(self, run):
        return [e for e in run.of("file-op") if "score" in name(e["path"])]

    def shown_ranks(self, run):
        """The ranks the entry list draws (rank pictures of 32 x 32, a quarter of the strip each, in the rank
        column), top first, on the last frame before a trial starts."""
        loading = [e["frame"] for e in run.of("scene") if e["id"] == 6]
        end = loading[0] if loading else run.events[-1]["frame"] + 1
        frames = {}
        for e in run.of("draw"):
            vertices = e.get("vertices") or []
            if e["frame"] >= end or len(vertices) < 3:
                continue
            xs, ys, us = [v[0] for v in vertices], [v[1] for v in vertices], [v[3] for v in vertices]
            if int(min(xs) + 0.5) == RANK_COLUMN and round(max(xs) - min(xs)) == 32 and \
                    round(max(ys) - min(ys)) == 32 and abs(max(us) - min(us) - 0.25) < 0.01:
                frames.setdefault(e["frame"], []).append((min(ys), round(min(us) * 4)))
        self.assertTrue(frames, "no rank drawn")
        return [rank for _, rank in sorted(frames[max(frames)])]

    def saving_errors(self, run):
        return [e for e in run.of("messagebox") if e["caption"] == "Saving error"]

    def test_a_save_is_the_temp_file_then_two_renames(self):
        game = self.game()
        run = self.run_sim(game, script=CLEAR_FIRST)
        self.assertEqual([(e["call"], name(e["path"])) for e in self.save_ops(run)], SAVE_CALLS)
        moves = [name(e["to"]) for e in self.save_ops(run) if e["call"] == "MoveFileExA"]
        self.assertEqual(moves, ["score_backup.dat", "score.dat"])
        self.assertEqual(self.score(game), NEW)
        self.assertEqual(self.pack_files(game), ["score.dat"])
        self.assertEqual(self.saving_errors(run), [])

    def test_the_game_ended_at_each_file_operation_of_a_save(self):
        clean = self.run_sim(self.game(), script=CLEAR_FIRST)
        ops = self.save_ops(clean)
        self.assertEqual(len(ops), len(SAVE_CALLS))
        for op in ops:
            with self.subTest(op=op["op"], call=op["call"], path=name(op["path"])):
                game = self.game()
                ended = run_sim(game, script=CLEAR_FIRST, args=["--crash-at-file-op", str(op["op"])])
                self.addCleanup(shutil.rmtree, ended.out, True)
                self.assertEqual(ended.returncode, CRASHED, ended.stderr)
                crash = [e for e in ended.of("file-op") if e.get("crash")]
                self.assertEqual([(e["call"], name(e["path"])) for e in crash], [(op["call"], name(op["path"]))])
                # The next start reads the old ranks or the new ones, and its save goes through and
                # leaves nothing behind.
                again = self.run_sim(game, script=CLEAR_FIRST)
                self.assertIn(self.shown_ranks(again), [[0, 1], [2, 1]])
                self.assertEqual(self.saving_errors(again), [])
                self.assertEqual(self.score(game), NEW)
                self.assertEqual(self.pack_files(game), ["score.dat"])

    def test_unwritable_score_files(self):
        cases = [
            # why, score.dat before, step once the ranks are read, file after, a box expected
            ("missing", None, "", bytes([2, 255, 255, 255]), False),
            ("read-only", OLD, "", OLD, True),
            ("locked by another program", OLD, "lock %s\n" % os.path.join(PACK, "score.dat").replace("/", "\\"),
             OLD, True),
        ]
        for why, before, step, after, box in cases:
            with self.subTest(why):
                game = self.game(score=before)
                if why == "read-only":
                    os.chmod(os.path.join(game.path, PACK, "score.dat"), stat.S_IRUSR | stat.S_IRGRP | stat.S_IROTH)
                run = self.run_sim(game, script=SHOW_ENTRIES + step + PLAY_FIRST)
                errors = self.saving_errors(run)
                if box:
                    self.assertEqual(len(errors), 1)
                    self.assertEqual(errors[0]["icon"], "error")
                    self.assertIn("score.dat", errors[0]["text"])
                else:
                    self.assertEqual(errors, [])
                self.assertEqual(self.score(game), after)
                self.assertEqual(self.pack_files(game), ["score.dat"])
                # The ranks on disk are what the next start shows.
                shown = self.run_sim(game, script=SHOW_ENTRIES)
                self.assertEqual(self.shown_ranks(shown), [r for r in after if r != 255])


if __name__ == "__main__":
    unittest.main()
