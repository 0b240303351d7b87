# fontTools as the oracle of the Coverage and ClassDef tables.
#
# usage: layout_tables_oracle.py extract FONT...
#   Every Coverage and ClassDef of the fonts' GSUB and GPOS, compiled
#   by fontTools, one a line: "c HEX id..." (covered glyph ids in order) or
#   "d HEX id:class..." (glyphs of a class other than 0, by id).
# usage: layout_tables_oracle.py decompile TABLES
#   TABLES holds lines "c HEX" or "d HEX"; each is decompiled by fontTools
#   and printed as "c id..." or "d id:class...".
import sys

from fontTools.ttLib import TTFont
from fontTools.ttLib.tables import otTables
from fontTools.ttLib.tables.otBase import BaseTable, OTTableReader, OTTableWriter


# Substitutions fontTools keeps as glyph maps, and the map of each whose keys
# its compiler writes as the subtable's Coverage.
MAPPED = {otTables.SingleSubst: "mapping", otTables.MultipleSubst: "mapping",
          otTables.AlternateSubst: "alternates", otTables.LigatureSubst: "ligatures"}


def walk(value, found, font):
    """Every Coverage and ClassDef below a decompiled table."""
    if isinstance(value, (otTables.Coverage, otTables.ClassDef)):
        found.append(value)
    elif type(value) in MAPPED:
        coverage = otTables.Coverage()
        coverage.glyphs = sorted(getattr(value, MAPPED[type(value)]), key=font.getGlyphID)
        found.append(coverage)
    elif isinstance(value, BaseTable):
        for item in vars(value).values():
            walk(item, found, font)
    elif isinstance(value, list):
        for item in value:
            walk(item, found, font)


def compiled(table, font):
    writer = OTTableWriter()
    table.compile(writer, font)
    return writer.getAllData()


def describe(table, font):
    if isinstance(table, otTables.Coverage):
        return "c", [str(i) for i in font.getGlyphIDMany(table.glyphs)]
    pairs = sorted((font.getGlyphID(g), c) for g, c in table.classDefs.items() if c)
    return "d", ["%d:%d" % pair for pair in pairs]


def extract(paths):
    for path in paths:
        font = TTFont(path)
        for tag in ("GSUB", "GPOS"):
            if tag not in font:
                continue
            found = []
            walk(font[tag].table, found, font)
            for table in found:
                data = compiled(table, font)
                kind, words = describe(table, font)
                print(kind, data.hex(), *words)


def decompile(path):
    font = TTFont()
    font.setGlyphOrder(["g%d" % i for i in range(65536)])
    for line in open(path):
        kind, hexbytes = line.split()
        table = otTables.Coverage() if kind == "c" else otTables.ClassDef()
        table.decompile(OTTableReader(bytes.fromhex(hexbytes)), font)
        if kind == "c":
            print("c", *[g[1:] for g in table.glyphs])
        else:
            pairs = sorted((int(g[1:]), c) for g, c in table.classDefs.items() if c)
            print("d", *["%d:%d" % pair for pair in pairs])


if __name__ == "__main__":
    if sys.argv[1] == "extract":
        extract(sys.argv[2:])
    else:
        decompile(sys.argv[2])
