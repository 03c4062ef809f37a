#!/usr/bin/env python3
"""serve-folder.py FOLDER PORTFILE: a static HTTP/1.1 server on loopback for the download benchmark.

Writes the port it was given by the system to PORTFILE, then serves until stdin closes."""
import http.server
import os
import sys
import threading


class Handler(http.server.SimpleHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, format, *args):
        pass


def main():
    folder, port_file = sys.argv[1], sys.argv[2]
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0),
                                             lambda *a, **k: Handler(*a, directory=folder, **k))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    with open(port_file + ".tmp", "w") as f:
        f.write(str(server.server_address[1]))
    os.replace(port_file + ".tmp", port_file)
    sys.stdin.read()
    server.shutdown()


if __name__ == "__main__":
    main()
