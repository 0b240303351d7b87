# fontTools' reading of single, cursive and mark attachment subtables, the
# oracle of the anchor lookup tests.
#
#   decode FILE OFFSET GLYPHS TYPE  one subtable of GPOS type TYPE of FILE at
#                                   OFFSET, in a font of GLYPHS glyphs (ids
#                                   as names "g<id>")
#   extract FONT OUT                every subtable of types 1, 3, 4, 5 and 6
#                                   of FONT's GPOS (inside extensions too):
#                                   writes the table to OUT and prints
#                                   "offset glyphs type"
#
# decode prints sorted lines:
#   "s glyph xp yp xa ya"          single adjustment of a covered glyph
#   "e glyph x y", "x glyph x y"   entry and exit anchors
#   "m base mark dx dy"            mark-to-base and mark-to-mark: the base
#                                  anchor minus the mark anchor
#   "l lig component mark dx dy"   mark-to-ligature, per component
import struct
import sys

from fontTools.ttLib import TTFont
from fontTools.ttLib.tables import otTables
from fontTools.ttLib.tables.otBase import OTTableReader

CLASSES = {1: otTables.SinglePos, 3: otTables.CursivePos, 4: otTables.MarkBasePos, 5: otTables.MarkLigPos,
           6: otTables.MarkMarkPos}


def xy(anchor):
    return anchor.XCoordinate, anchor.YCoordinate


def value(record):
    return [getattr(record, f, 0) or 0 for f in ("XPlacement", "YPlacement", "XAdvance", "YAdvance")]


def marks(table, gid):
    out = []
    coverage = getattr(table, "MarkCoverage", None) or table.Mark1Coverage
    array = getattr(table, "MarkArray", None) or table.Mark1Array
    for glyph, record in zip(coverage.glyphs, array.MarkRecord):
        if record.MarkAnchor is not None:
            out.append((gid[glyph], record.Class, xy(record.MarkAnchor)))
    return out


def decode(path, offset, glyphs, kind):
    data = open(path, "rb").read()
    font = TTFont()
    order = ["g%d" % i for i in range(glyphs)]
    font.setGlyphOrder(order)
    reader = OTTableReader(data, tableTag="GPOS", offset=offset)
    table = CLASSES[kind]()
    table.decompile(reader, font)
    gid = {name: i for i, name in enumerate(order)}
    lines = set()
    if kind == 1:
        glyph_list = table.Coverage.glyphs
        for i, glyph in enumerate(glyph_list):
            record = table.Value if table.Format == 1 else (table.Value[i] if i < len(table.Value) else None)
            lines.add("s %d %d %d %d %d" % (gid[glyph], *value(record)))
    elif kind == 3:
        for glyph, record in zip(table.Coverage.glyphs, table.EntryExitRecord):
            if record.EntryAnchor is not None:
                lines.add("e %d %d %d" % (gid[glyph], *xy(record.EntryAnchor)))
            if record.ExitAnchor is not None:
                lines.add("x %d %d %d" % (gid[glyph], *xy(record.ExitAnchor)))
    elif kind in (4, 6):
        coverage = table.BaseCoverage if kind == 4 else table.Mark2Coverage
        records = table.BaseArray.BaseRecord if kind == 4 else table.Mark2Array.Mark2Record
        for glyph, record in zip(coverage.glyphs, records):
            anchors = record.BaseAnchor if kind == 4 else record.Mark2Anchor
            for mark, cls, (mx, my) in marks(table, gid):
                if anchors[cls] is not None:
                    bx, by = xy(anchors[cls])
                    lines.add("m %d %d %d %d" % (gid[glyph], mark, bx - mx, by - my))
    else:
        for glyph, attach in zip(table.LigatureCoverage.glyphs, table.LigatureArray.LigatureAttach):
            for component, record in enumerate(attach.ComponentRecord):
                for mark, cls, (mx, my) in marks(table, gid):
                    if record.LigatureAnchor[cls] is not None:
                        bx, by = xy(record.LigatureAnchor[cls])
                        lines.add("l %d %d %d %d %d" % (gid[glyph], component, mark, bx - mx, by - my))
    for line in sorted(lines):
        print(line)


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
            sub_kind = kind
            if kind == 9:
                sub_kind, ext_offset = struct.unpack_from(">HI", data, sub + 2)
                sub += ext_offset
            if sub_kind in CLASSES:
                print(sub, glyphs, sub_kind)


if __name__ == "__main__":
    if sys.argv[1] == "decode":
        decode(sys.argv[2], int(sys.argv[3]), int(sys.argv[4]), int(sys.argv[5]))
    else:
        extract(sys.argv[2], sys.argv[3])
