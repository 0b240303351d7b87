"""Prints what fontTools decodes of GSUB, GPOS and GDEF, one fact a line.

Usage: layout_summary.py FONT            (a whole font)
       layout_summary.py GLYPHS TAG=FILE...  (bare tables over glyphs g0..)
"""
import sys

from fontTools.ttLib import TTFont, newTable


def load():
    if len(sys.argv) == 2:
        return TTFont(sys.argv[1])
    font = TTFont()
    font.setGlyphOrder(["g%d" % i for i in range(int(sys.argv[1]))])
    for arg in sys.argv[2:]:
        tag, path = arg.split("=", 1)
        table = newTable(tag)
        with open(path, "rb") as f:
            table.decompile(f.read(), font)
        font[tag] = table
    return font


def gid(font, name):
    return font.getGlyphID(name)


def values(record):
    if record is None:
        return "-"
    names = ("XPlacement", "YPlacement", "XAdvance", "YAdvance")
    return ",".join(str(getattr(record, n, 0) or 0) for n in names)


def subtable_lines(font, kind, sub):
    fmt = getattr(sub, "Format", 0)
    if kind == "GPOS" and sub.LookupType == 2 and fmt == 1:
        for first, pairset in zip(sub.Coverage.glyphs, sub.PairSet):
            for rec in pairset.PairValueRecord:
                yield "pair %d %d %s %s" % (gid(font, first), gid(font, rec.SecondGlyph),
                                            values(rec.Value1), values(rec.Value2))
    elif kind == "GPOS" and sub.LookupType == 2 and fmt == 2:
        for first in sub.Coverage.glyphs:
            c1 = sub.ClassDef1.classDefs.get(first, 0)
            for second in font.getGlyphOrder():
                c2 = sub.ClassDef2.classDefs.get(second, 0)
                rec = sub.Class1Record[c1].Class2Record[c2]
                yield "classpair %d %d %s %s" % (gid(font, first), gid(font, second),
                                                 values(rec.Value1), values(rec.Value2))
    elif kind == "GSUB" and sub.LookupType == 1:
        for src, dst in sorted(sub.mapping.items(), key=lambda kv: gid(font, kv[0])):
            yield "single %d %d" % (gid(font, src), gid(font, dst))
    else:
        yield "subtable type %d format %d" % (sub.LookupType, fmt)


def layout_lines(font, kind):
    table = font[kind].table
    yield "%s version 0x%08X" % (kind, table.Version)
    for rec in table.ScriptList.ScriptRecord:
        script = rec.Script
        if script.DefaultLangSys is not None:
            yield "script %s default %s" % (rec.ScriptTag, list(script.DefaultLangSys.FeatureIndex))
        else:
            yield "script %s nodefault" % rec.ScriptTag
        for lang in script.LangSysRecord:
            yield "script %s lang %s %s" % (rec.ScriptTag, lang.LangSysTag, list(lang.LangSys.FeatureIndex))
    for i, rec in enumerate(table.FeatureList.FeatureRecord):
        yield "feature %d %s lookups %s" % (i, rec.FeatureTag, list(rec.Feature.LookupListIndex))
    for i, lookup in enumerate(table.LookupList.Lookup):
        line = "lookup %d type %d flag %d subtables %d" % (i, lookup.LookupType, lookup.LookupFlag,
                                                         lookup.SubTableCount)
        if getattr(lookup, "MarkFilteringSet", None) is not None:
            line += " markset %d" % lookup.MarkFilteringSet
        yield line
        for sub in lookup.SubTable:
            if lookup.LookupType in (7, 9) and hasattr(sub, "ExtSubTable"):
                yield "extension %d" % sub.ExtensionLookupType
                sub = sub.ExtSubTable
            for line in subtable_lines(font, kind, sub):
                yield line


def caret(value):
    if value.Format == 3:
        device = value.DeviceTable
        return (3, value.Coordinate, device.DeltaFormat, device.StartSize, device.EndSize)
    return (value.Format, value.Coordinate)


def gdef_lines(font):
    table = font["GDEF"].table
    yield "GDEF version 0x%08X" % table.Version
    if table.GlyphClassDef:
        for name, cls in sorted(table.GlyphClassDef.classDefs.items(), key=lambda kv: gid(font, kv[0])):
            yield "glyphclass %d %d" % (gid(font, name), cls)
    carets = getattr(table, "LigCaretList", None)
    if carets:
        for name, glyph in zip(carets.Coverage.glyphs, carets.LigGlyph):
            yield "ligcaret %d %s" % (gid(font, name), [caret(c) for c in glyph.CaretValue])
    sets = getattr(table, "MarkGlyphSetsDef", None)
    if sets:
        for i, cov in enumerate(sets.Coverage):
            yield "markset %d %s" % (i, [gid(font, g) for g in cov.glyphs])
    store = getattr(table, "VarStore", None)
    if store:
        yield "varstore %d regions %s" % (len(store.VarRegionList.Region), [d.Item for d in store.VarData])


def main():
    font = load()
    for kind in ("GSUB", "GPOS"):
        if kind in font:
            for line in layout_lines(font, kind):
                print(line)
    if "GDEF" in font:
        for line in gdef_lines(font):
            print(line)


main()
