# HarfBuzz's shaping through context lookups of ours.
#   FOLDER GLYPHS [TABLE]: FOLDER holds our subtables "<lookup>_<part>.<type>.bin"
#     (lookup types of TABLE, GSUB or GPOS; lookups 0.. without gaps),
#     "feature.txt" (the indices of the lookups of feature 'test') and
#     "inputs.txt" (one glyph id sequence per line), optionally "marks.txt"
#     (mark glyph ids: no advance, GDEF class 3). A font of GLYPHS empty
#     glyphs of 500 units (glyph i mapped to U+F0000 + i) gets a TABLE of
#     those lookups, each through extension subtables; prints "OTS <message>"
#     when ots-sanitize refuses it, then per input as hb-shape gives it with
#     test=1 "R <in ids> = <out ids>" (GSUB) or "P <in ids> = <id>,<x>,<y>
#     ..." (GPOS: pen sum plus offset).
import json
import os
import struct
import subprocess
import sys
import tempfile

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import newTable
from fontTools.ttLib.tables import otTables
from fontTools.ttLib.tables.DefaultTable import DefaultTable


def lookup_table(kind, subtables, extension):
    count = len(subtables)
    table = struct.pack(">HHH", extension, 0, count)
    ext_start = 6 + 2 * count
    offsets = [ext_start + 8 * i for i in range(count)]
    table += b"".join(struct.pack(">H", o) for o in offsets)
    body, blobs = b"", []
    position = ext_start + 8 * count
    for i, sub in enumerate(subtables):
        body += struct.pack(">HHI", 1, kind, position - offsets[i])
        padded = sub + (b"\0" if len(sub) % 2 else b"")
        blobs.append(padded)
        position += len(padded)
    return table + body + b"".join(blobs)


def layout_table(lookups, feature, extension):
    script_list = struct.pack(">H4sH", 1, b"DFLT", 8) + struct.pack(">HH", 4, 0) + struct.pack(">HHHH", 0, 0xFFFF, 1, 0)
    feature_list = struct.pack(">H4sH", 1, b"test", 8) + struct.pack(">HH", 0, len(feature))
    feature_list += b"".join(struct.pack(">H", i) for i in feature)
    tables = [lookup_table(kind, subs, extension) for kind, subs in lookups]
    lookup_list = struct.pack(">H", len(tables))
    position = 2 + 2 * len(tables)
    for table in tables:
        lookup_list += struct.pack(">H", position)
        position += len(table)
    lookup_list += b"".join(tables)
    script_at = 10
    feature_at = script_at + len(script_list)
    lookup_at = feature_at + len(feature_list)
    return struct.pack(">HHHHH", 1, 0, script_at, feature_at, lookup_at) + script_list + feature_list + lookup_list


def build_font(path, glyphs, lookups, feature, tag, marks):
    names = ["g%d" % i for i in range(glyphs)]
    fb = FontBuilder(1000, isTTF=True)
    fb.setupGlyphOrder(names)
    fb.setupCharacterMap({0xF0000 + i: names[i] for i in range(1, glyphs)})
    empty = TTGlyphPen(None).glyph()
    fb.setupGlyf({name: empty for name in names})
    fb.setupHorizontalMetrics({name: (0 if i in marks else 500, 0) for i, name in enumerate(names)})
    fb.setupHorizontalHeader(ascent=800, descent=-200)
    fb.setupNameTable({"familyName": "Oracle", "styleName": "Regular"})
    fb.setupOS2()
    fb.setupPost()
    table = DefaultTable(tag)
    table.data = layout_table(lookups, feature, 7 if tag == "GSUB" else 9)
    fb.font[tag] = table
    if marks:
        gdef = newTable("GDEF")
        gdef.table = otTables.GDEF()
        gdef.table.Version = 0x00010000
        gdef.table.GlyphClassDef = otTables.GlyphClassDef()
        gdef.table.GlyphClassDef.classDefs = {name: 3 if i in marks else 1 for i, name in enumerate(names)}
        gdef.table.AttachList = None
        gdef.table.LigCaretList = None
        gdef.table.MarkAttachClassDef = None
        fb.font["GDEF"] = gdef
    fb.save(path)


def main():
    folder, glyphs = sys.argv[1], int(sys.argv[2])
    tag = sys.argv[3] if len(sys.argv) > 3 else "GSUB"
    files = sorted(f for f in os.listdir(folder) if f.endswith(".bin"))
    by_lookup = {}
    for name in files:
        index = int(name.split("_")[0])
        kind = int(name.split(".")[1])
        with open(os.path.join(folder, name), "rb") as f:
            by_lookup.setdefault(index, (kind, []))[1].append(f.read())
    lookups = [by_lookup[i] for i in range(len(by_lookup))]
    feature = [int(w) for w in open(os.path.join(folder, "feature.txt")).read().split()]
    inputs = [[int(w) for w in line.split()] for line in open(os.path.join(folder, "inputs.txt")) if line.strip()]
    with tempfile.TemporaryDirectory() as work:
        path = os.path.join(work, "context.ttf")
        marks_path = os.path.join(folder, "marks.txt")
        marks = {int(w) for w in open(marks_path).read().split()} if os.path.exists(marks_path) else set()
        build_font(path, glyphs, lookups, feature, tag, marks)
        sanitized = subprocess.run(["ots-sanitize", path], capture_output=True, text=True)
        if sanitized.returncode != 0:
            print("OTS", (sanitized.stdout + sanitized.stderr).replace("\n", " "))
        text = os.path.join(work, "text.txt")
        with open(text, "w", encoding="utf-8") as out:
            for ids in inputs:
                out.write("".join(chr(0xF0000 + i) for i in ids) + "\n")
        if tag == "GPOS":
            shaped = subprocess.run(["hb-shape", "--features=test=1", "--no-glyph-names", "--output-format=json",
                                     "--text-file=" + text, path],
                                    check=True, capture_output=True, text=True).stdout.splitlines()
            for ids, line in zip(inputs, shaped):
                x, placed = 0, []
                for g in json.loads(line):
                    placed.append("%d,%d,%d" % (g["g"], x + g["dx"], g["dy"]))
                    x += g["ax"]
                print("P", " ".join(map(str, ids)), "=", " ".join(placed))
            return
        shaped = subprocess.run(["hb-shape", "--features=test=1", "--no-glyph-names", "--no-positions",
                                 "--no-clusters", "--text-file=" + text, path],
                                check=True, capture_output=True, text=True).stdout.split("\n")
        for ids, line in zip(inputs, shaped):
            result = line.strip().strip("[]").split("|")
            print("R", " ".join(map(str, ids)), "=", " ".join(result))


main()
