"""Runs the host simulation on a game folder built for one test, and reads back its log."""
import json
import os
import shutil
import subprocess
import tempfile
import unittest

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
BIN = os.environ.get("VANTREL_BIN", os.path.join(ROOT, "build", "win32"))
SIM = os.path.join(BIN, "vantrel-sim.exe")
DLL = os.path.join(BIN, "Vantrel.dll")
WINE_RUN = os.path.join(ROOT, "scripts", "wine-run")


def windows_path(path):
    """The Wine (Z:) form of a Linux path."""
    return "Z:" + os.path.abspath(path).replace("/", "\\")


class GameFolder:
    """A temporary game folder: the mod under Vantrel/, SWRSToys.ini, and any extra files."""

    def __init__(self, modules=None, files=None, mod=True):
        self.path = tempfile.mkdtemp(prefix="vantrel-game-")
        if mod:
            os.makedirs(os.path.join(self.path, "Vantrel"))
            shutil.copy(DLL, os.path.join(self.path, "Vantrel", "Vantrel.dll"))
        if modules is None:
            modules = {"Vantrel": "Vantrel/Vantrel.dll"}
        if modules is not False:
            lines = ["[Module]"] + ["%s=%s" % item for item in modules.items()]
            self.write("SWRSToys.ini", "\r\n".join(lines) + "\r\n")
        for name, content in (files or {}).items():
            self.write(name, content)

    def write(self, name, content):
        full = os.path.join(self.path, name)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        mode = "wb" if isinstance(content, bytes) else "w"
        with open(full, mode, **({} if mode == "wb" else {"newline": ""})) as out:
            out.write(content)
        return full

    def cleanup(self):
        shutil.rmtree(self.path, ignore_errors=True)


class SimRun:
    def __init__(self, out, events, returncode, stderr):
        self.out = out
        self.events = events
        self.returncode = returncode
        self.stderr = stderr

    def of(self, kind):
        return [e for e in self.events if e["kind"] == kind]

    def lines(self, kind="stdout"):
        return [e["text"] for e in self.of(kind)]


def read_log(out):
    """The events of OUT/log.jsonl so far (a last line still being written is left out)."""
    events = []
    log = os.path.join(out, "log.jsonl")
    if os.path.exists(log):
        with open(log, encoding="utf-8") as f:
            for line in f:
                if line.endswith("\n"):
                    events.append(json.loads(line))
    return events


def sim_command(game, script="", frames=None, args=(), env=None):
    """The sim's command line, its environment and its output folder."""
    out = tempfile.mkdtemp(prefix="vantrel-out-")
    command = [WINE_RUN, SIM, "--game", windows_path(game.path), "--out", windows_path(out)]
    if script:
        script_path = os.path.join(out, "script.txt")
        with open(script_path, "w") as f:
            f.write(script)
        command += ["--script", windows_path(script_path)]
    if frames is not None:
        command += ["--frames", str(frames)]
    command += list(args)
    environment = dict(os.environ)
    environment.pop("SWRSTOYS", None)
    for key, value in (env or {}).items():
        if value is None:
            environment.pop(key, None)
        else:
            environment[key] = value
    return command, environment, out


def run_sim(game, script="", frames=None, args=(), env=None, timeout=120):
    """Runs the sim on the game folder; returns its events. env entries set to None are removed."""
    command, environment, out = sim_command(game, script, frames, args, env)
    # Output goes to files, not pipes: Wine's helper processes can inherit a pipe and keep it open.
    with open(os.path.join(out, "sim-stdout.txt"), "w") as stdout, \
            open(os.path.join(out, "sim-stderr.txt"), "w") as stderr:
        done = subprocess.run(command, env=environment, stdout=stdout, stderr=stderr, stdin=subprocess.DEVNULL,
                              timeout=timeout)
    with open(os.path.join(out, "sim-stderr.txt")) as f:
        error_text = f.read()
    return SimRun(out, read_log(out), done.returncode, error_text)


def run_sim_until(game, seen, timeout=60, **kwargs):
    """Runs the sim until seen(events so far) holds or timeout seconds pass, then kills it, as one would a
    game that hangs. Returns the run (returncode None when it was killed) and whether seen held."""
    import signal
    import time
    command, environment, out = sim_command(game, **kwargs)
    with open(os.path.join(out, "sim-stdout.txt"), "w") as stdout, \
            open(os.path.join(out, "sim-stderr.txt"), "w") as stderr:
        process = subprocess.Popen(command, env=environment, stdout=stdout, stderr=stderr, stdin=subprocess.DEVNULL)
    deadline = time.monotonic() + timeout
    held = False
    while time.monotonic() < deadline and process.poll() is None:
        if seen(read_log(out)):
            held = True
            break
        time.sleep(0.2)
    returncode = process.poll()
    if returncode is None:
        # wine-run's child is the sim itself; the Wine server and its helpers, shared with other runs, stay.
        with open("/proc/%d/task/%d/children" % (process.pid, process.pid)) as f:
            for child in f.read().split():
                try:
                    os.kill(int(child), signal.SIGKILL)
                except ProcessLookupError:
                    pass
        try:
            process.wait(timeout=30)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()
    held = held or seen(read_log(out))
    with open(os.path.join(out, "sim-stderr.txt")) as f:
        error_text = f.read()
    return SimRun(out, read_log(out), returncode, error_text), held


class SimTestCase(unittest.TestCase):
    def game(self, **kwargs):
        folder = GameFolder(**kwargs)
        self.addCleanup(folder.cleanup)
        return folder

    def run_sim(self, game, **kwargs):
        result = run_sim(game, **kwargs)
        self.addCleanup(shutil.rmtree, result.out, True)
        self.assertEqual(result.returncode, 0, result.stderr)
        # Without a device the sim runs on and draws nothing; the test would check a game that never drew.
        # runtests.py counts the skip as a failure.
        if any(e.get("text", "").startswith("no Direct3D device") for e in result.of("sim-error")):
            self.skipTest("the sim ran without a Direct3D device")
        return result

    def run_sim_until(self, game, seen, **kwargs):
        """run_sim_until with run_sim's checks: the run, ended from outside once seen(events) held."""
        result, held = run_sim_until(game, seen, **kwargs)
        self.addCleanup(shutil.rmtree, result.out, True)
        if any(e.get("text", "").startswith("no Direct3D device") for e in result.of("sim-error")):
            self.skipTest("the sim ran without a Direct3D device")
        self.assertTrue(held, "never seen; the console said: %r" % result.lines()[-20:])
        self.assertIn(result.returncode, (None, 0), result.stderr)
        return result


def read_png(path):
    """Pixels of a screenshot the sim wrote (8-bit RGB, filter 0): (width, height, rows of (r, g, b))."""
    import struct
    import zlib
    with open(path, "rb") as f:
        data = f.read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n"
    position, width, height, packed = 8, 0, 0, b""
    while position < len(data):
        length, kind = struct.unpack(">I4s", data[position:position + 8])
        body = data[position + 8:position + 8 + length]
        if kind == b"IHDR":
            width, height = struct.unpack(">II", body[:8])
        elif kind == b"IDAT":
            packed += body
        position += 12 + length
    raw = zlib.decompress(packed)
    stride = width * 3 + 1
    rows = []
    for y in range(height):
        line = raw[y * stride + 1:(y + 1) * stride]
        rows.append([tuple(line[x * 3:x * 3 + 3]) for x in range(width)])
    return width, height, rows
