"""Runs integration test modules as `python -m unittest -v` does, except that a skipped test fails the run:
a machine without a display or a Direct3D device must not pass as green. VANTREL_ALLOW_SKIPS=1 lets skips pass.
    python3 runtests.py MODULE..."""
import os
import sys
import unittest


def main(names):
    suite = unittest.defaultTestLoader.loadTestsFromNames(names)
    result = unittest.TextTestRunner(verbosity=2).run(suite)
    if result.skipped and os.environ.get("VANTREL_ALLOW_SKIPS") != "1":
        for test, reason in result.skipped:
            print("skipped: %s (%s)" % (test.id(), reason), file=sys.stderr)
        print("%d skipped; a skip is a failure unless VANTREL_ALLOW_SKIPS=1" % len(result.skipped), file=sys.stderr)
        return 1
    return 0 if result.wasSuccessful() else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
