# HarfBuzz's shaping of glyph pairs through pair subtables of ours, the
# oracle of the split tests.
#
#   pair_shaping_oracle.py GLYPHS ADVANCE PAIRS OUT SUBTABLE...
#
# Builds a TrueType font of GLYPHS empty glyphs "g<id>" of ADVANCE units,
# glyph i > 0 mapped to U+E000 + i, with a GPOS table whose one 'kern'
# lookup (DFLT script) holds the SUBTABLE files in order through extension
# subtables; writes it to OUT, shapes the glyph pairs of the file PAIRS
# ("first second" per line) with hb-shape and prints per pair
# "first second advance" (the shaped advance of the first glyph).
#
#   pair_shaping_oracle.py batch GLYPHS ADVANCE CASES
#
# As the first form for each line "OUT PAIRS SUBTABLE..." of the file
# CASES; prints "case first second advance" per pair, case counting from 0.
#
#   pair_shaping_oracle.py single GLYPHS ADVANCE OUT BEFORE... -- AFTER...
#
# Two such fonts whose lookup is a SinglePos lookup of the subtable files
# of each set; shapes glyphs 1 ... GLYPHS-1 in both and prints per glyph
# "glyph id ax dx dy ax dx dy" (before, then after).
import json
import struct
import subprocess
import sys

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib.tables.DefaultTable import DefaultTable


def gpos(subtables, lookup_type=2):
    header = 10
    script_list = struct.pack(">H4sH", 1, b"DFLT", 8) + struct.pack(">HH", 4, 0) + struct.pack(">HHHH", 0, 0xFFFF, 1, 0)
    feature_list = struct.pack(">H4sH", 1, b"kern", 8) + struct.pack(">HHH", 0, 1, 0)
    count = len(subtables)
    lookup = struct.pack(">HHH", 9, 0, count)
    lookup_size = 6 + 2 * count
    ext_start = lookup_size
    offsets = [ext_start + 8 * i for i in range(count)]
    lookup += b"".join(struct.pack(">H", o) for o in offsets)
    body = b""
    data_start = ext_start + 8 * count
    position = data_start
    blobs = []
    for i, sub in enumerate(subtables):
        body += struct.pack(">HHI", 1, lookup_type, position - offsets[i])
        padded = sub + (b"\0" if len(sub) % 2 else b"")
        blobs.append(padded)
        position += len(padded)
    lookup_list = struct.pack(">HH", 1, 4) + lookup + body + b"".join(blobs)
    script_at = header
    feature_at = script_at + len(script_list)
    lookup_at = feature_at + len(feature_list)
    return struct.pack(">HHHHH", 1, 0, script_at, feature_at, lookup_at) + script_list + feature_list + lookup_list


def build(glyphs, advance, subtables, out, lookup_type=2):
    order = ["g%d" % i for i in range(glyphs)]
    builder = FontBuilder(1000, isTTF=True)
    builder.setupGlyphOrder(order)
    builder.setupCharacterMap({0xE000 + i: order[i] for i in range(1, glyphs)})
    empty = TTGlyphPen(None).glyph()
    builder.setupGlyf({name: empty for name in order})
    builder.setupHorizontalMetrics({name: (advance, 0) for name in order})
    builder.setupHorizontalHeader(ascent=800, descent=-200)
    builder.setupNameTable({"familyName": "Pair Split", "styleName": "Regular"})
    builder.setupOS2()
    builder.setupPost()
    table = DefaultTable("GPOS")
    table.data = gpos(subtables, lookup_type)
    builder.font["GPOS"] = table
    builder.save(out)


def shape(font, text):
    text_path = font + ".txt"
    open(text_path, "w", encoding="utf-8").write(text)
    shaped = subprocess.run(["hb-shape", "--output-format=json", "--no-glyph-names", "--text-file=" + text_path, font],
                            check=True, capture_output=True, text=True).stdout
    return [g for line in shaped.splitlines() if line.strip() for g in json.loads(line)]


def single(glyphs, advance, out, files):
    split = files.index("--")
    positioned = []
    for name, part in (("before", files[:split]), ("after", files[split + 1:])):
        font = out + "." + name + ".ttf"
        build(glyphs, advance, [open(p, "rb").read() for p in part], font, lookup_type=1)
        positioned.append(shape(font, "".join(chr(0xE000 + i) for i in range(1, glyphs))))
    for i, (a, b) in enumerate(zip(*positioned), start=1):
        print("glyph", i, a["ax"], a["dx"], a["dy"], b["ax"], b["dx"], b["dy"])


def shape_pairs(glyphs, advance, pairs_path, out, subtable_paths):
    build(glyphs, advance, [open(p, "rb").read() for p in subtable_paths], out)
    pairs = [tuple(map(int, line.split())) for line in open(pairs_path) if line.strip()]
    text = "".join(chr(0xE000 + a) + chr(0xE000 + b) for a, b in pairs)
    glyphs_out = shape(out, text)
    return [(a, b, glyphs_out[2 * k]["ax"]) for k, (a, b) in enumerate(pairs)]


def main():
    if sys.argv[1] == "batch":
        glyphs, advance = int(sys.argv[2]), int(sys.argv[3])
        for case, line in enumerate(l for l in open(sys.argv[4]) if l.strip()):
            out, pairs_path, *subs = line.split()
            for a, b, ax in shape_pairs(glyphs, advance, pairs_path, out, subs):
                print(case, a, b, ax)
        return
    if sys.argv[1] == "single":
        single(int(sys.argv[2]), int(sys.argv[3]), sys.argv[4], sys.argv[5:])
        return
    glyphs, advance, pairs_path, out = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3], sys.argv[4]
    subtables = [open(p, "rb").read() for p in sys.argv[5:]]
    build(glyphs, advance, subtables, out)
    pairs = [tuple(map(int, line.split())) for line in open(pairs_path) if line.strip()]
    text = "".join(chr(0xE000 + a) + chr(0xE000 + b) for a, b in pairs)
    glyphs_out = shape(out, text)
    for k, (a, b) in enumerate(pairs):
        first = glyphs_out[2 * k]
        print(a, b, first["ax"])


if __name__ == "__main__":
    main()
