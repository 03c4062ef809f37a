#!/usr/bin/env python3
"""Pack archives laid out as authors make them, written with Python's zipfile.

`archives()` gives (name, bytes) for each layout; run as a script it writes them as NAME.zip into the
folder named by its argument. The installer's tests read them from there, natively and under Wine.
"""
import io
import sys
import warnings
import zipfile
from pathlib import Path

PACK_JSON = b'{"name": "First steps", "category": "Basics", "scenarios": [{"file": "trials/one.json"}]}'
TRIAL = b'{"type": "combo"}'
ICON = b"\x89PNG\r\n\x1a\n" + b"i" * 300


def authored_zip(entries, compression=zipfile.ZIP_DEFLATED):
    """An archive as zipfile writes it. entries: (name, bytes or None for a folder entry), in order."""
    buffer = io.BytesIO()
    with warnings.catch_warnings():
        warnings.simplefilter("ignore")  # a repeated name is written all the same, as other tools do
        with zipfile.ZipFile(buffer, "w", compression) as archive:
            for name, data in entries:
                if data is None:
                    archive.writestr(zipfile.ZipInfo(name), b"")
                else:
                    archive.writestr(name, data)
    return buffer.getvalue()


def _pack(prefix="", folders=True, description="pack.json"):
    entries = []
    if folders and prefix:
        entries.append((prefix, None))
    entries.append((prefix + description, PACK_JSON))
    entries.append((prefix + "icon.png", ICON))
    if folders:
        entries.append((prefix + "trials/", None))
    entries.append((prefix + "trials/one.json", TRIAL))
    return entries


def archives():
    return {
        # The files at the root, with folder entries (every common tool writes them), and without.
        "root": authored_zip(_pack()),
        "root-stored": authored_zip(_pack(folders=False), zipfile.ZIP_STORED),
        # The pack's folder zipped, as most tools do by default.
        "top-folder": authored_zip(_pack("first-steps/")),
        # Entries written as "./name", as tar-like tools write "-C dir .".
        "dot-slash": authored_zip(_pack("./")),
        # The description in another case: Windows opens it all the same.
        "capital-description": authored_zip(_pack(description="Pack.json")),
        # Names that differ only in case, or repeat: one file on Windows.
        "case-twins": authored_zip(_pack() + [("Notes.txt", b"first"), ("NOTES.TXT", b"second")]),
        "case-twins-accented": authored_zip(_pack() + [("\u00c9t\u00e9.txt", b"first"), ("\u00e9t\u00e9.txt", b"second")]),
        "folder-twins": authored_zip(_pack() + [("Sub/a.txt", b"a"), ("sub/A.txt", b"b")]),
        "file-and-folder": authored_zip(_pack() + [("extra", b"a file"), ("EXTRA/b.txt", b"under a folder")]),
        "repeated": authored_zip(_pack() + [("notes.txt", b"first"), ("notes.txt", b"second")]),
        # Devices under names the first check missed.
        "conin": authored_zip(_pack() + [("CONIN$", b"x")]),
        "conout": authored_zip(_pack() + [("sub/conout$.txt", b"x")]),
        "con-blank": authored_zip(_pack() + [("con .txt", b"x")]),
        "com-superscript": authored_zip(_pack() + [("COM\u00b9.txt", b"x")]),
        "lpt-superscript": authored_zip(_pack() + [("trials/LPT\u00b3", b"x")]),
        # Not a device: a name in the Western code page, installed as it is named.
        "accented": authored_zip(_pack() + [("caf\u00e9.txt", b"coffee")]),
        # A name the Western code page cannot hold: refused where the game writes through it.
        "beyond-code-page": authored_zip(_pack() + [("\u03a9mega.txt", b"omega")]),
    }


def main():
    folder = Path(sys.argv[1])
    folder.mkdir(parents=True, exist_ok=True)
    for name, data in archives().items():
        (folder / (name + ".zip")).write_bytes(data)


if __name__ == "__main__":
    main()
