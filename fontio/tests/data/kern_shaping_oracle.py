# HarfBuzz and fontTools on two sets of pair subtables of ours: the oracle
# of the kerning-class tests.
#
#   kern_shaping_oracle.py GLYPHS ADVANCE PAIRS OUT BEFORE... -- AFTER...
#
# Builds two TrueType fonts of GLYPHS empty glyphs "g<id>" of ADVANCE
# units, glyph i > 0 mapped to U+F0000 + i, each with a GPOS table whose one
# 'kern' lookup holds the subtable files of its set in order (through
# extension subtables). Shapes the glyph pairs of PAIRS ("first second" a
# line) with hb-shape in both and prints "pair first second before after"
# (the shaped advances of the first glyph); then fontTools decompiles the
# second font's subtables and prints "flat first second xadvance" for every
# glyph pair that gets a non-zero x advance, in shaping's order: the first
# subtable holding the pair decides, and a class subtable ends the search
# for every first glyph it covers.
import json
import struct
import subprocess
import sys

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import TTFont
from fontTools.ttLib.tables.DefaultTable import DefaultTable

BASE = 0xF0000


def gpos(subtables):
    header = 10
    script_list = struct.pack(">H4sH", 1, b"DFLT", 8) + struct.pack(">HH", 4, 0) + struct.pack(">HHHH", 0, 0xFFFF, 1, 0)
    feature_list = struct.pack(">H4sH", 1, b"kern", 8) + struct.pack(">HHH", 0, 1, 0)
    count = len(subtables)
    lookup = struct.pack(">HHH", 9, 0, count)
    lookup_size = 6 + 2 * count
    offsets = [lookup_size + 8 * i for i in range(count)]
    lookup += b"".join(struct.pack(">H", o) for o in offsets)
    body = b""
    position = lookup_size + 8 * count
    blobs = []
    for i, sub in enumerate(subtables):
        body += struct.pack(">HHI", 1, 2, position - offsets[i])
        padded = sub + (b"\0" if len(sub) % 2 else b"")
        blobs.append(padded)
        position += len(padded)
    lookup_list = struct.pack(">HH", 1, 4) + lookup + body + b"".join(blobs)
    feature_at = header + len(script_list)
    lookup_at = feature_at + len(feature_list)
    return struct.pack(">HHHHH", 1, 0, header, feature_at, lookup_at) + script_list + feature_list + lookup_list


def build(glyphs, advance, subtables, out):
    order = ["g%d" % i for i in range(glyphs)]
    builder = FontBuilder(1000, isTTF=True)
    builder.setupGlyphOrder(order)
    builder.setupCharacterMap({BASE + i: order[i] for i in range(1, glyphs)})
    empty = TTGlyphPen(None).glyph()
    builder.setupGlyf({name: empty for name in order})
    builder.setupHorizontalMetrics({name: (advance, 0) for name in order})
    builder.setupHorizontalHeader(ascent=800, descent=-200)
    builder.setupNameTable({"familyName": "Kern Classes", "styleName": "Regular"})
    builder.setupOS2()
    builder.setupPost()
    table = DefaultTable("GPOS")
    table.data = gpos(subtables)
    builder.font["GPOS"] = table
    builder.save(out)


def shape(font, pairs):
    text = "".join(chr(BASE + a) + chr(BASE + b) for a, b in pairs)
    text_path = font + ".txt"
    open(text_path, "w", encoding="utf-8").write(text)
    shaped = subprocess.run(["hb-shape", "--output-format=json", "--no-glyph-names", "--direction=ltr",
                             "--script=latn", "--text-file=" + text_path, font],
                            check=True, capture_output=True, text=True).stdout
    glyphs = [g for line in shaped.splitlines() if line.strip() for g in json.loads(line)]
    return [glyphs[2 * k]["ax"] for k in range(len(pairs))]


def x_advance(record):
    return (getattr(record, "XAdvance", 0) or 0) if record is not None else 0


def flatten(font_path):
    font = TTFont(font_path)
    lookup = font["GPOS"].table.LookupList.Lookup[0]
    covered = set()
    flat = {}
    for ext in lookup.SubTable:
        sub = ext.ExtSubTable
        firsts = [g for g in sub.Coverage.glyphs if g not in covered]
        if sub.Format == 1:
            # A glyph pair subtable passes a first glyph on when it lacks the second.
            for first, pair_set in zip(sub.Coverage.glyphs, sub.PairSet):
                if first in covered:
                    continue
                for record in pair_set.PairValueRecord:
                    flat.setdefault((first, record.SecondGlyph), x_advance(getattr(record, "Value1", None)))
        else:
            class1 = sub.ClassDef1.classDefs if sub.ClassDef1 else {}
            class2 = sub.ClassDef2.classDefs if sub.ClassDef2 else {}
            seconds = {}
            for glyph, value in class2.items():
                seconds.setdefault(value, []).append(glyph)
            for first in firsts:
                row = sub.Class1Record[class1.get(first, 0)].Class2Record
                for c2, record in enumerate(row):
                    value = x_advance(getattr(record, "Value1", None))
                    if c2 == 0 or value == 0:
                        continue
                    for second in seconds.get(c2, []):
                        flat.setdefault((first, second), value)
            # A class subtable answers for every first glyph it covers.
            covered.update(firsts)
    for (first, second), value in sorted(flat.items()):
        if value:
            print("flat", first[1:], second[1:], value)


def main():
    glyphs, advance, pairs_path, out = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3], sys.argv[4]
    rest = sys.argv[5:]
    split = rest.index("--")
    before = [open(p, "rb").read() for p in rest[:split]]
    after = [open(p, "rb").read() for p in rest[split + 1:]]
    build(glyphs, advance, before, out + ".before.ttf")
    build(glyphs, advance, after, out + ".after.ttf")
    pairs = [tuple(map(int, line.split())) for line in open(pairs_path) if line.strip()]
    first = shape(out + ".before.ttf", pairs)
    second = shape(out + ".after.ttf", pairs)
    for (a, b), x, y in zip(pairs, first, second):
        print("pair", a, b, x, y)
    flatten(out + ".after.ttf")


if __name__ == "__main__":
    main()
