#!/usr/bin/python3
"""Writes PNG files of every colour type and bit depth into a folder, with
and without transparency, gamma and sRGB chunks, Adam7 interlacing, and a
few damaged ones, for golden_hot_paths.sh: each decoding path of the PNG
reader gets a case.

Usage: golden_png_cases.py FOLDER
"""

import struct
import sys
import zlib
from pathlib import Path

W, H = 37, 23
ADAM7 = ((0, 0, 8, 8), (4, 0, 8, 8), (0, 4, 4, 8), (2, 0, 4, 4), (0, 2, 2, 4), (1, 0, 2, 2), (0, 1, 1, 2))
CHANNELS = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}


def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)


def sample(x, y, c, depth):
    top = (1 << depth) - 1
    value = (x * 37 + y * 59 + c * 101 + (x * y) % 7 * 13) % (top + 1)
    if depth >= 8 and (x + 2 * y + c) % 9 == 0:
        value = top if (x + c) % 2 else 0  # the extremes
    return value


def pack_row(values, depth):
    if depth == 16:
        return b"".join(struct.pack(">H", v) for v in values)
    if depth == 8:
        return bytes(values)
    out, bits, count = bytearray(), 0, 0
    for v in values:
        bits = bits << depth | v
        count += depth
        if count == 8:
            out.append(bits)
            bits = count = 0
    if count:
        out.append(bits << (8 - count))
    return bytes(out)


def rows(color, depth, xs, ys):
    n = CHANNELS[color]
    out = b""
    for y in ys:
        values = [sample(x, y, c, depth) for x in xs for c in range(n)]
        out += b"\0" + pack_row(values, depth)
    return out


def image_data(color, depth, interlaced):
    if not interlaced:
        return rows(color, depth, range(W), range(H))
    data = b""
    for x0, y0, dx, dy in ADAM7:
        xs, ys = range(x0, W, dx), range(y0, H, dy)
        if len(xs) and len(ys):
            data += rows(color, depth, xs, ys)
    return data


def png(color, depth, interlaced=False, extra=b"", cut=None, bad_crc=False, tail=b""):
    header = chunk(b"IHDR", struct.pack(">IIBBBBB", W, H, depth, color, 0, 0, 1 if interlaced else 0))
    if color == 3:
        palette = bytes(v for i in range(1 << depth) for v in (i * 53 % 256, i * 97 % 256, (i * 13 + 40) % 256))
        extra = chunk(b"PLTE", palette) + extra
    idat = zlib.compress(image_data(color, depth, interlaced), 9)
    if cut is not None:
        idat = idat[:cut]
    body = chunk(b"IDAT", idat)
    if bad_crc:
        body = body[:-1] + bytes([body[-1] ^ 0xFF])
    return b"\x89PNG\r\n\x1a\n" + header + extra + body + tail + chunk(b"IEND", b"")


def main(folder):
    out = Path(folder)
    out.mkdir(parents=True, exist_ok=True)
    cases = {}
    for color, depths in ((0, (1, 2, 4, 8, 16)), (2, (8, 16)), (3, (1, 2, 4, 8)), (4, (8, 16)), (6, (8, 16))):
        for depth in depths:
            cases["c%d_d%d" % (color, depth)] = png(color, depth)
            cases["c%d_d%d_adam7" % (color, depth)] = png(color, depth, interlaced=True)
    cases["c0_d8_trns"] = png(0, 8, extra=chunk(b"tRNS", struct.pack(">H", 77)))
    cases["c0_d1_trns"] = png(0, 1, extra=chunk(b"tRNS", struct.pack(">H", 1)))
    cases["c2_d8_trns"] = png(2, 8, extra=chunk(b"tRNS", struct.pack(">HHH", 37, 59, 101)))
    cases["c3_d8_trns"] = png(3, 8, extra=chunk(b"tRNS", bytes(range(0, 256, 3))))
    for name, gamma in (("srgb", 45455), ("linear", 100000), ("g20", 50000), ("g18", 55556)):
        for color in (0, 2, 6):
            cases["c%d_d8_gama_%s" % (color, name)] = png(color, 8, extra=chunk(b"gAMA", struct.pack(">I", gamma)))
    for color in (0, 2, 4, 6):
        cases["c%d_d8_srgb" % color] = png(color, 8, extra=chunk(b"sRGB", b"\0"))
    cases["c2_d8_chrm"] = png(2, 8, extra=chunk(b"cHRM", struct.pack(">8I", 31270, 32900, 64000, 33000, 30000,
                                                                     60000, 15000, 6000)))
    cases["c2_d8_sbit"] = png(2, 8, extra=chunk(b"sBIT", bytes((5, 6, 5))))
    cases["c6_d8_text"] = png(6, 8, extra=chunk(b"tEXt", b"Comment\0a page"), tail=chunk(b"tEXt", b"After\0x"))
    cases["c0_d8_cut"] = png(0, 8, cut=200)
    cases["c2_d8_cut"] = png(2, 8, cut=700)
    cases["c6_d8_badcrc"] = png(6, 8, bad_crc=True)
    cases["c6_d8_tailcrc"] = png(6, 8, tail=chunk(b"tEXt", b"After\0x")[:-1] + b"\0")
    for name, data in cases.items():
        (out / (name + ".png")).write_bytes(data)
    # The image data in chunks of 100 bytes.
    idat = zlib.compress(image_data(0, 8, False), 9)
    split = b"".join(chunk(b"IDAT", idat[i:i + 100]) for i in range(0, len(idat), 100))
    header = chunk(b"IHDR", struct.pack(">IIBBBBB", W, H, 8, 0, 0, 0, 0))
    (out / "c0_d8_split.png").write_bytes(b"\x89PNG\r\n\x1a\n" + header + split + chunk(b"IEND", b""))


if __name__ == "__main__":
    main(sys.argv[1])
