"""The sim's log: written as things happen, so a run that hangs keeps everything up to the hang; one frame
number for every event of a frame; a time on every event."""
import os
import shutil
import unittest

from simrun import BIN, SimTestCase, run_sim_until

HANG_PROBE = os.environ.get("VANTREL_HANG_PROBE", os.path.join(BIN, "tests", "HangProbe.dll"))


class HangingFrame(SimTestCase):
    def test_the_lines_before_a_hang_are_in_the_log(self):
        game = self.game(mod=False, modules={"Hang": "Hang/HangProbe.dll"})
        os.makedirs(os.path.join(game.path, "Hang"))
        shutil.copy(HANG_PROBE, os.path.join(game.path, "Hang", "HangProbe.dll"))
        run, held = run_sim_until(game, lambda events: any(e.get("text") == "hang probe: stuck" for e in events),
                                  frames=10, timeout=60)
        self.addCleanup(shutil.rmtree, run.out, True)
        self.assertTrue(held, [e for e in run.events if e["kind"] in ("stdout", "stderr", "messagebox")])
        self.assertIsNone(run.returncode, "the sim hung and was ended from outside")
        self.assertEqual(run.of("end"), [])
        # The frame that never ended: its lines and its box bear its number, the earlier frames theirs.
        lines = [(e["frame"], e["text"]) for e in run.of("stdout")]
        self.assertEqual(lines, [(0, "hang probe: frame 0"), (1, "hang probe: frame 1"),
                                 (2, "hang probe: before the box"), (2, "hang probe: stuck")])
        self.assertEqual([(e["frame"], e["text"]) for e in run.of("messagebox")], [(2, "The next line is the last.")])
        times = [e["ms"] for e in run.events]
        self.assertEqual(times, sorted(times))
        self.assertTrue(all(isinstance(t, int) and t >= 0 for t in times), times)


if __name__ == "__main__":
    unittest.main()
