"""Pack servers on loopback for the explorer's sim tests, started and stopped by each test.

PackServer serves, over real HTTP (the standard library's threaded server), a /packs list and for each
pack its folder (/p/NAME/..., where icons and previews are fetched) and its archive (/p/NAME.zip), built
at test time from the sample packs or from files given by the test, or archives the test made itself. HangingServer accepts connections
and never answers; closed_port() is a port nobody listens on.
"""
import functools
import http.server
import io
import json
import os
import shutil
import socket
import tempfile
import threading
import time
import zipfile

from menu_log import SAMPLE_PACKS


def sample_pack(folder):
    """A sample pack as {file name: bytes}."""
    files = {}
    root = os.path.join(SAMPLE_PACKS, folder)
    for base, _, names in os.walk(root):
        for name in names:
            full = os.path.join(base, name)
            with open(full, "rb") as f:
                files[os.path.relpath(full, root).replace(os.sep, "/")] = f.read()
    return files


def as_bytes(content):
    if isinstance(content, (dict, list)):
        return json.dumps(content, indent=4).encode()
    return content.encode() if isinstance(content, str) else content


def zip_of(files):
    """A deflated zip archive of {name: content}, entries in name order."""
    buffer = io.BytesIO()
    with zipfile.ZipFile(buffer, "w", zipfile.ZIP_DEFLATED) as archive:
        for name in sorted(files):
            archive.writestr(name, as_bytes(files[name]))
    return buffer.getvalue()


class PackServer:
    """packs: {folder: {file: content}} in list order. list_delay: seconds before /packs is answered;
    delays: {path: seconds} for other answers. archive_extra: {folder: {file: content}} added to that
    pack's archive only (not to its description). listing: a function from the list's elements (the
    packs' descriptions with their links) to the /packs body, for lists shaped as no sound server would.
    Hostile answers: extra_elements (list elements appended to the packs' own, as given; "PORT" in a
    string becomes the server's port), raw {path: bytes} sent as the whole answer before the connection
    is closed, drips (paths answered with a head promising 100000 bytes, then one byte every half second
    until the client goes), silent (paths never answered, the connection held open). started: {path:
    [times]} when each request came; ended: {path: [times]} when a dripping or silent answer's client left
    (time.monotonic()). archives: {folder: [archive bytes, ...]}: each request of that pack's archive gets
    the next one."""

    def __init__(self, packs, list_delay=0.0, archive_extra=None, delays=None, archives=None, listing=None,
                 extra_elements=None, raw=None, drips=(), silent=()):
        self.root = tempfile.mkdtemp(prefix="vantrel-packserver-")
        self.packs = packs
        self.list_delay = list_delay
        self.delays = dict(delays or {})
        self.archives = {"/p/%s.zip" % folder: list(queue) for folder, queue in (archives or {}).items()}
        self.raw = dict(raw or {})
        self.drips = set(drips)
        self.silent = set(silent)
        self.started = {}
        self.ended = {}
        self.requests = []
        for folder, files in packs.items():
            for name, content in files.items():
                path = os.path.join(self.root, "p", folder, name)
                os.makedirs(os.path.dirname(path), exist_ok=True)
                with open(path, "wb") as f:
                    f.write(as_bytes(content))
            archived = dict(files)
            archived.update((archive_extra or {}).get(folder, {}))
            with open(os.path.join(self.root, "p", folder + ".zip"), "wb") as f:
                f.write(zip_of(archived))
        server = self

        class Handler(http.server.SimpleHTTPRequestHandler):
            protocol_version = "HTTP/1.1"

            def do_GET(self):
                server.requests.append((self.path, dict(self.headers)))
                server.started.setdefault(self.path, []).append(time.monotonic())
                if self.path == "/packs" and server.list_delay:
                    time.sleep(server.list_delay)
                time.sleep(server.delays.get(self.path, 0))
                queue = server.archives.get(self.path)
                if queue:
                    with open(os.path.join(server.root, self.path.lstrip("/")), "wb") as f:
                        f.write(queue.pop(0))
                if self.path in server.raw:
                    self.wfile.write(server.raw[self.path])
                    self.close_connection = True
                elif self.path in server.drips:
                    self.drip()
                elif self.path in server.silent:
                    self.hold()
                else:
                    super().do_GET()

            def drip(self):
                self.wfile.write(b"HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n")
                self.close_connection = True
                end = time.monotonic() + 90
                try:
                    while time.monotonic() < end:
                        time.sleep(0.5)
                        self.wfile.write(b"d")
                        self.wfile.flush()
                except OSError:
                    pass
                server.ended.setdefault(self.path, []).append(time.monotonic())

            def hold(self):
                self.close_connection = True
                self.connection.settimeout(90)
                try:
                    while self.connection.recv(4096):
                        pass
                except OSError:
                    pass
                server.ended.setdefault(self.path, []).append(time.monotonic())

            def log_message(self, *args):
                pass

        self.httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0), functools.partial(Handler, directory=self.root))
        self.httpd.daemon_threads = True
        self.port = self.httpd.server_address[1]
        elements = []
        for folder, files in packs.items():
            element = json.loads(as_bytes(files["pack.json"]))
            element["link"] = "http://127.0.0.1:%d/p/%s/" % (self.port, folder)
            elements.append(element)
        elements += json.loads(json.dumps(extra_elements or []).replace("PORT", str(self.port)))
        with open(os.path.join(self.root, "packs"), "wb") as f:
            f.write(as_bytes(listing(elements) if listing else elements))
        self.thread = threading.Thread(target=self.httpd.serve_forever, daemon=True)
        self.thread.start()

    def paths(self):
        return [path for path, _ in self.requests]

    def stop(self):
        self.httpd.shutdown()
        self.httpd.server_close()
        shutil.rmtree(self.root, ignore_errors=True)


class HangingServer:
    """Accepts every connection and reads what it is sent, but never answers, until stopped."""

    def __init__(self):
        self.listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        self.listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        self.listener.bind(("127.0.0.1", 0))
        self.listener.listen(8)
        self.port = self.listener.getsockname()[1]
        self.connections = []
        self.running = True
        self.thread = threading.Thread(target=self.accept, daemon=True)
        self.thread.start()

    def accept(self):
        self.listener.settimeout(0.2)
        while self.running:
            try:
                connection, _ = self.listener.accept()
                self.connections.append(connection)
            except (socket.timeout, OSError):
                continue

    def stop(self):
        self.running = False
        self.thread.join()
        for connection in self.connections:
            connection.close()
        self.listener.close()


def closed_port():
    """A loopback port that refuses connections (bound once by us, then released)."""
    probe = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    probe.bind(("127.0.0.1", 0))
    port = probe.getsockname()[1]
    probe.close()
    return port


def server_ini(port):
    """The mod's settings naming a pack server on loopback."""
    return "[Vantrel]\r\nServer=127.0.0.1\r\nServerPort=%d\r\n" % port
