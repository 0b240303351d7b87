# fontTools' reading of PairPos subtables, the oracle of the pair tests.
#
#   decode FILE OFFSET GLYPHS   one subtable of FILE at OFFSET, in a font of
#                               GLYPHS glyphs (ids as names "g<id>")
#   extract FONT OUT            every PairPos subtable of FONT's GPOS: writes
#                               the table to OUT and prints "offset glyphs"
#
# decode prints one line per glyph pair with a value, sorted:
#   "first second xp yp xa ya xp yp xa ya" (first glyph, then second), and
#   "class2zero N" with the records of second class 0 that hold a value;
#   they apply to every glyph of the font that ClassDef2 does not list.
import struct
import sys

from fontTools.ttLib import TTFont
from fontTools.ttLib.tables import otTables
from fontTools.ttLib.tables.otBase import OTTableReader

FIELDS = ("XPlacement", "YPlacement", "XAdvance", "YAdvance")


def values(record):
    return [getattr(record, f, 0) or 0 for f in FIELDS] if record is not None else [0, 0, 0, 0]


def decode(path, offset, glyphs):
    data = open(path, "rb").read()
    font = TTFont()
    order = ["g%d" % i for i in range(glyphs)]
    font.setGlyphOrder(order)
    reader = OTTableReader(data, tableTag="GPOS", offset=offset)
    table = otTables.PairPos()
    table.decompile(reader, font)
    gid = {name: i for i, name in enumerate(order)}
    out = {}
    zero = 0
    if table.Format == 1:
        for first, pair_set in zip(table.Coverage.glyphs, table.PairSet):
            for record in pair_set.PairValueRecord:
                key = (gid[first], gid[record.SecondGlyph])
                out.setdefault(key, values(getattr(record, "Value1", None)) + values(getattr(record, "Value2", None)))
    elif table.Format == 2:
        class1 = table.ClassDef1.classDefs if table.ClassDef1 else {}
        class2 = table.ClassDef2.classDefs if table.ClassDef2 else {}
        seconds = {}
        for glyph, value in class2.items():
            seconds.setdefault(value, []).append(gid[glyph])
        listed = {gid[glyph] for glyph, value in class2.items() if value != 0}
        seconds[0] = [g for g in range(glyphs) if g not in listed]
        for first in table.Coverage.glyphs:
            c1 = class1.get(first, 0)
            if c1 >= table.Class1Count:
                continue
            row = table.Class1Record[c1].Class2Record
            for c2, record in enumerate(row):
                v = values(getattr(record, "Value1", None)) + values(getattr(record, "Value2", None))
                if not any(v):
                    continue
                if c2 == 0:
                    zero += 1
                for second in seconds.get(c2, []):
                    out.setdefault((gid[first], second), v)
    for key in sorted(out):
        print(key[0], key[1], *out[key])
    print("class2zero", zero)


def extract(path, out_path):
    font = TTFont(path, lazy=True)
    data = font.reader["GPOS"]
    open(out_path, "wb").write(data)
    glyphs = len(font.getGlyphOrder())
    lookup_list = struct.unpack_from(">H", data, 8)[0]
    count = struct.unpack_from(">H", data, lookup_list)[0]
    for i in range(count):
        lookup = lookup_list + struct.unpack_from(">H", data, lookup_list + 2 + 2 * i)[0]
        kind, _, subs = struct.unpack_from(">HHH", data, lookup)
        for k in range(subs):
            sub = lookup + struct.unpack_from(">H", data, lookup + 6 + 2 * k)[0]
            if kind == 9:
                ext_kind, ext_offset = struct.unpack_from(">HI", data, sub + 2)
                if ext_kind != 2:
                    continue
                sub += ext_offset
            elif kind != 2:
                continue
            print(sub, glyphs)


if __name__ == "__main__":
    if sys.argv[1] == "decode":
        decode(sys.argv[2], int(sys.argv[3]), int(sys.argv[4]))
    else:
        extract(sys.argv[2], sys.argv[3])
