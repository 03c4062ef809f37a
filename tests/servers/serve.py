#!/usr/bin/env python3
"""Loopback servers for the network tests (Python 3 standard library only).

  serve.py start STATE      start both servers in the background, write their ports to STATE
  serve.py stop STATE       stop them
  serve.py run -- CMD ...   start them, run CMD with VANTREL_TEST_SERVERS set, stop them

The static server is http.server over a generated folder (hello.txt, blob.bin), speaking HTTP/1.1
with keep-alive. It is also a pack server: /packs lists the sample packs (each element its pack.json
and a link to its folder /p/<name>/ on this server), /p/<name>/ holds the pack's files and
/p/<name>.zip its archive, zipped when the servers start. The state file names the folder (docroot)
so that tests may add files of their own. The scripted server answers with crafted bytes: the scenario is the second word
of the first request line ("GET /chunked HTTP/1.1" or "RAW bursts-300").
Both listen on 127.0.0.1 on ports picked by the system, and stop by themselves after LIFETIME.
"""

import http.server
import os
import signal
import socket
import socketserver
import subprocess
import sys
import threading
import time

LIFETIME = 900          # seconds; the servers never outlive a forgotten stop
HOLD = 10               # how long a scenario keeps a silent connection open
BLOB_SIZE = 300001


def blob_bytes(size=BLOB_SIZE):
    # byte i = (i * 131 + (i >> 8)) & 0xFF; the tests compute the same
    return bytes(((i * 131) + (i >> 8)) & 0xFF for i in range(size))


# ---- scripted scenarios ---------------------------------------------------------------------

def hold(conn, seconds=HOLD):
    """Keep the connection open without sending, until the client closes or the time is up."""
    end = time.monotonic() + seconds
    try:
        while True:
            left = end - time.monotonic()
            if left <= 0:
                return
            conn.settimeout(left)
            if not conn.recv(65536):
                return
    except (socket.timeout, OSError):
        return


def send_pieces(conn, pieces, pause):
    for i, piece in enumerate(pieces):
        if i:
            time.sleep(pause)
        conn.sendall(piece)


def response(status, headers=(), body=b""):
    head = "HTTP/1.1 %s\r\n" % status
    for key, value in headers:
        head += "%s: %s\r\n" % (key, value)
    return head.encode() + b"\r\n" + body


def send_forever(conn, block, seconds=20):
    """Send until the client goes away (or the time is up)."""
    end = time.monotonic() + seconds
    conn.settimeout(5)
    try:
        while time.monotonic() < end:
            conn.sendall(block)
    except OSError:
        pass


CHUNKED_HEAD = response("200 OK", [("Transfer-Encoding", "chunked")])
CHUNKED_BODY = b"5\r\nhello\r\n6;ext=1\r\n world\r\n0\r\nX-Trailer: t\r\n\r\n"


def scenario_length_keepalive(conn, request):
    conn.sendall(response("200 OK", [("Content-Length", "5"), ("Connection", "keep-alive")], b"hello"))
    hold(conn)


def scenario_length_extra(conn, request):
    conn.sendall(response("200 OK", [("Content-Length", "5")], b"helloEXTRA"))
    hold(conn)


def scenario_close_delimited(conn, request):
    conn.sendall(b"HTTP/1.0 200 OK\r\nServer: scripted\r\n\r\nuntil close")


def scenario_chunked(conn, request):
    send_pieces(conn, [CHUNKED_HEAD + b"5\r\nhel", b"lo\r\n6;ext=1\r", b"\n world\r\n", b"0\r\nX-Trailer: t\r\n\r\n"], 0.1)
    hold(conn)


def scenario_chunked_bytewise(conn, request):
    data = CHUNKED_HEAD + CHUNKED_BODY
    send_pieces(conn, [data[i:i + 1] for i in range(len(data))], 0.002)
    hold(conn)


def scenario_chunked_lowercase(conn, request):
    conn.sendall(response("200 OK", [("transfer-encoding", "Chunked")], CHUNKED_BODY))
    hold(conn)


def scenario_chunked_bad_size(conn, request):
    conn.sendall(CHUNKED_HEAD + b"zz\r\nhello\r\n0\r\n\r\n")
    hold(conn)


def scenario_chunked_no_crlf(conn, request):
    conn.sendall(CHUNKED_HEAD + b"5\r\nhelloXX0\r\n\r\n")
    hold(conn)


def scenario_chunked_truncated(conn, request):
    conn.sendall(CHUNKED_HEAD + b"5\r\nhello\r\n")


def scenario_chunked_truncated_silent(conn, request):
    conn.sendall(CHUNKED_HEAD + b"5\r\nhello\r\n")
    hold(conn)


def scenario_short_close(conn, request):
    conn.sendall(response("200 OK", [("Content-Length", "100")], b"0123456789"))


def scenario_short_silent(conn, request):
    conn.sendall(response("200 OK", [("Content-Length", "100")], b"0123456789"))
    hold(conn)


def scenario_gap_in_body(conn, request):
    send_pieces(conn, [response("200 OK", [("Content-Length", "10")], b"hello"), b"world"], 1.5)
    hold(conn)


def scenario_slow_body(conn, request):
    send_pieces(conn, [response("200 OK", [("Content-Length", "10")]), b"he", b"ll", b"ow", b"or", b"ld"], 0.3)
    hold(conn)


def scenario_huge_length(conn, request):
    conn.sendall(response("200 OK", [("Content-Length", "5000000000")], b"x" * 100))
    hold(conn)


def scenario_endless(conn, request):
    conn.sendall(b"HTTP/1.0 200 OK\r\n\r\n")
    send_forever(conn, b"y" * 65536)


def scenario_endless_chunked(conn, request):
    conn.sendall(CHUNKED_HEAD)
    send_forever(conn, b"1000\r\n" + b"z" * 4096 + b"\r\n")


def scenario_endless_header(conn, request):
    conn.sendall(b"HTTP/1.1 200 OK\r\n")
    send_forever(conn, b"X-Filler: " + b"f" * 1000 + b"\r\n")


def scenario_drip(conn, request):
    """A whole answer promised, then one byte every half second, for as long as the client listens."""
    conn.sendall(response("200 OK", [("Content-Length", "1000")]))
    end = time.monotonic() + 60
    try:
        while time.monotonic() < end:
            time.sleep(0.5)
            conn.sendall(b"d")
    except OSError:
        pass


def scenario_bad_status(conn, request):
    conn.sendall(b"NOT HTTP AT ALL\r\n\r\n")
    hold(conn)


def scenario_no_colon(conn, request):
    conn.sendall(b"HTTP/1.1 200 OK\r\nThis line has no colon\r\n\r\nbody")
    hold(conn)


def scenario_head_cut(conn, request):
    conn.sendall(b"HTTP/1.1 200 OK\r\nContent-Length: 5\r\n")


def scenario_bad_length(conn, request):
    conn.sendall(response("200 OK", [("Content-Length", "12abc")], b"hello"))
    hold(conn)


def scenario_silence(conn, request):
    hold(conn, 20)


def scenario_early_close(conn, request):
    pass


def scenario_reset(conn, request):
    # SO_LINGER with a zero time: close sends a reset instead of a normal end.
    conn.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, b"\x01\x00\x00\x00\x00\x00\x00\x00")
    conn.close()


def scenario_not_found(conn, request):
    conn.sendall(response("404 Not Found", [("Content-Length", "9")], b"not here\n"))
    hold(conn)


def scenario_redirect(conn, request):
    conn.sendall(response("302 Found", [("Content-Length", "0"), ("Location", "/elsewhere")]))
    hold(conn)


def scenario_no_content(conn, request):
    conn.sendall(response("204 No Content", [("Server", "scripted")]))
    hold(conn)


def scenario_echo(conn, request):
    conn.sendall(response("200 OK", [("Content-Length", str(len(request)))], request))
    hold(conn)


# Raw socket scenarios

def scenario_bursts_300(conn, request):
    send_pieces(conn, [b"abc", b"def"], 0.3)
    hold(conn)


def scenario_bursts_1500(conn, request):
    send_pieces(conn, [b"abc", b"def"], 1.5)
    hold(conn)


def scenario_four_then_close(conn, request):
    conn.sendall(b"abcd")


def scenario_hello_close(conn, request):
    conn.sendall(b"hello world")


def scenario_big_close(conn, request):
    conn.sendall(blob_bytes(5000))


def scenario_close_now(conn, request):
    pass


SCENARIOS = {name[len("scenario_"):].replace("_", "-"): func
             for name, func in globals().items() if name.startswith("scenario_")}


class ScriptedHandler(socketserver.BaseRequestHandler):
    def handle(self):
        conn = self.request
        conn.settimeout(5)
        data = b""
        try:
            while len(data) < 65536:
                if b"\r\n\r\n" in data or (data.startswith(b"RAW ") and b"\n" in data):
                    break
                piece = conn.recv(4096)
                if not piece:
                    break
                data += piece
        except OSError:
            return
        words = data.split(b"\n", 1)[0].split()
        name = words[1].decode("latin-1").lstrip("/") if len(words) > 1 else ""
        name = name.split("?")[0].split("#")[0]
        scenario = SCENARIOS.get(name)
        try:
            if scenario is None:
                conn.sendall(response("404 Not Found", [("Content-Length", "17")], b"no such scenario\n"))
                hold(conn)
            else:
                scenario(conn, data)
        except OSError:
            pass


class ScriptedServer(socketserver.ThreadingTCPServer):
    daemon_threads = True
    allow_reuse_address = True


class StaticHandler(http.server.SimpleHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, format, *args):
        pass


class StaticServer(http.server.ThreadingHTTPServer):
    daemon_threads = True


# ---- process management ---------------------------------------------------------------------

def read_state(path):
    state = {}
    try:
        with open(path) as f:
            for line in f:
                key, _, value = line.strip().partition("=")
                state[key] = value
    except OSError:
        pass
    return state


SAMPLE_PACKS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "samples", "packs")


def write_pack_server(docroot, port):
    """The sample packs as the pack server offers them: folders, archives and the list."""
    import json
    import shutil
    import zipfile
    folder = os.path.join(docroot, "p")
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    packs = []
    for name in sorted(os.listdir(SAMPLE_PACKS)):
        source = os.path.join(SAMPLE_PACKS, name)
        if not os.path.isfile(os.path.join(source, "pack.json")):
            continue
        shutil.copytree(source, os.path.join(folder, name))
        with zipfile.ZipFile(os.path.join(folder, name + ".zip"), "w", zipfile.ZIP_DEFLATED) as archive:
            for root, dirs, files in os.walk(source):
                dirs.sort()
                for file in sorted(files):
                    path = os.path.join(root, file)
                    archive.write(path, os.path.relpath(path, source).replace(os.sep, "/"))
        with open(os.path.join(source, "pack.json"), encoding="utf-8") as f:
            element = json.load(f)
        element["link"] = "http://127.0.0.1:%d/p/%s/" % (port, name)
        packs.append(element)
    with open(os.path.join(docroot, "packs"), "w", encoding="utf-8") as f:
        json.dump(packs, f, indent=1)


def foreground(state_path):
    docroot = state_path + ".docroot"
    os.makedirs(docroot, exist_ok=True)
    with open(os.path.join(docroot, "hello.txt"), "wb") as f:
        f.write(b"Hello from the static server\n")
    with open(os.path.join(docroot, "blob.bin"), "wb") as f:
        f.write(blob_bytes())

    static = StaticServer(("127.0.0.1", 0),
                          lambda *a, **k: StaticHandler(*a, directory=docroot, **k))
    scripted = ScriptedServer(("127.0.0.1", 0), ScriptedHandler)
    write_pack_server(docroot, static.server_address[1])
    for server in (static, scripted):
        threading.Thread(target=server.serve_forever, daemon=True).start()

    stop = threading.Event()
    signal.signal(signal.SIGTERM, lambda *a: stop.set())
    signal.signal(signal.SIGINT, lambda *a: stop.set())

    tmp = state_path + ".tmp"
    with open(tmp, "w") as f:
        f.write("pid=%d\nstatic_port=%d\nscripted_port=%d\ndocroot=%s\n" %
                (os.getpid(), static.server_address[1], scripted.server_address[1], os.path.abspath(docroot)))
    os.replace(tmp, state_path)

    stop.wait(LIFETIME)
    static.shutdown()
    scripted.shutdown()
    try:
        os.remove(state_path)
    except OSError:
        pass


def stop(state_path):
    pid = read_state(state_path).get("pid")
    if pid:
        try:
            os.kill(int(pid), signal.SIGTERM)
        except (OSError, ValueError):
            pass
        for _ in range(50):
            if not os.path.exists(state_path):
                break
            time.sleep(0.1)
    try:
        os.remove(state_path)
    except OSError:
        pass


def start(state_path):
    stop(state_path)
    log = open(state_path + ".log", "w")
    subprocess.Popen([sys.executable, os.path.abspath(__file__), "foreground", state_path],
                     stdin=subprocess.DEVNULL, stdout=log, stderr=log, start_new_session=True)
    for _ in range(100):
        if "scripted_port" in read_state(state_path):
            return 0
        time.sleep(0.1)
    print("serve.py: the servers did not start; see %s.log" % state_path, file=sys.stderr)
    return 1


def run(command):
    import tempfile
    with tempfile.TemporaryDirectory() as folder:
        state_path = os.path.join(folder, "servers.state")
        if start(state_path) != 0:
            return 1
        try:
            env = dict(os.environ, VANTREL_TEST_SERVERS=state_path)
            return subprocess.call(command, env=env)
        finally:
            stop(state_path)


def main(argv):
    if len(argv) >= 3 and argv[1] in ("start", "stop", "foreground"):
        return {"start": start, "stop": stop, "foreground": foreground}[argv[1]](os.path.abspath(argv[2])) or 0
    if len(argv) >= 3 and argv[1] == "run":
        command = argv[3:] if argv[2] == "--" else argv[2:]
        return run(command)
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
