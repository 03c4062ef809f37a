#!/usr/bin/env python3
"""Writes the invented pictures of the sample packs (PNG and GIF, no libraries needed)."""
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))


def png(path, width, height, pixel):
    rows = b""
    for y in range(height):
        rows += b"\x00" + b"".join(bytes(max(0, min(255, v)) for v in pixel(x, y)) for x in range(width))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    data += chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b"")
    with open(os.path.join(HERE, path), "wb") as out:
        out.write(data)


def lzw_codes(indices):
    # 8-bit minimum code size; a clear code every 100 codes keeps every code 9 bits wide.
    codes = [256]
    for i, index in enumerate(indices):
        if i and i % 100 == 0:
            codes.append(256)
        codes.append(index)
    codes.append(257)
    bits, count, out = 0, 0, bytearray()
    for code in codes:
        bits |= code << count
        count += 9
        while count >= 8:
            out.append(bits & 0xFF)
            bits >>= 8
            count -= 8
    if count:
        out.append(bits & 0xFF)
    return bytes(out)


def gif(path, width, height, palette, frames, delay):
    data = b"GIF89a" + struct.pack("<HHBBB", width, height, 0xF7, 0, 0)
    table = b"".join(bytes(c) for c in palette) + b"\x00\x00\x00" * (256 - len(palette))
    data += table + b"\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00"
    for frame in frames:
        data += b"\x21\xF9\x04\x04" + struct.pack("<H", delay) + b"\x00\x00"
        data += b"\x2C" + struct.pack("<HHHHB", 0, 0, width, height, 0) + b"\x08"
        body = lzw_codes(frame)
        for start in range(0, len(body), 255):
            block = body[start:start + 255]
            data += bytes([len(block)]) + block
        data += b"\x00"
    data += b"\x3B"
    with open(os.path.join(HERE, path), "wb") as out:
        out.write(data)


def main():
    # Icon: 100 x 40, diagonal bands, so that offset, rect and mirroring show.
    png("first-steps/icon.png", 100, 40,
        lambda x, y: (40 + (x + y) % 20 * 10, 60 + x * 2, 200 - y * 3, 255))
    png("first-steps/stand.png", 200, 150,
        lambda x, y: (230 - y, 120 + (x // 25 % 2) * 80, 90 + x // 2, 255))
    png("first-steps/opener.png", 200, 150,
        lambda x, y: ((x * 7) % 256, (y * 5) % 256, 160, 255))
    png("first-steps/follow-up.png", 200, 150,
        lambda x, y: (250 if (x // 10 + y // 10) % 2 else 30, 90, 40 + y, 255))
    png("first-steps-hard/icon.png", 64, 28,
        lambda x, y: (200, 40 + y * 6, 40 + x * 3, 255 if (x + y) % 9 else 120))
    # The epilogue's two backgrounds: a shrine gate against a dawn sky and against a dusk sky.
    def gate(sky_top, sky_bottom):
        def pixel(x, y):
            pillar = 60 <= x < 76 or 164 <= x < 180
            beam = 40 <= y < 52 and 40 <= x < 200 or 64 <= y < 72 and 52 <= x < 188
            if (pillar and y >= 40) or beam:
                return (200, 40, 30, 255)
            if y > 150:
                return (70, 90, 50, 255)
            t = y / 150
            return tuple(int(a + (b - a) * t) for a, b in zip(sky_top, sky_bottom)) + (255,)
        return pixel
    png("shrine-epilogue/dawn.png", 240, 184, gate((120, 160, 230), (250, 210, 160)))
    png("shrine-epilogue/dusk.png", 240, 184, gate((40, 30, 90), (240, 120, 60)))
    palette = [(20, 20, 40), (240, 200, 60), (220, 60, 80), (80, 200, 240)]
    frames = []
    for step in range(4):
        frames.append([1 + ((x // 10 + y // 10 + step) % 3) if abs(x - 40) < 8 + step * 6 else 0
                       for y in range(60) for x in range(80)])
    gif("first-steps/loop.gif", 80, 60, palette, frames, 12)
    gif("first-steps-hard/finisher.gif", 80, 60, palette, frames[::-1], 8)


if __name__ == "__main__":
    main()
