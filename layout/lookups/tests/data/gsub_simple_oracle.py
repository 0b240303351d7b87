# fontTools' view of the GSUB lookup types 1 to 4.
#   extract FONT DIR: every type 1-4 subtable of the font (extensions
#     unwrapped), as fontTools compiles it, into DIR/<n>.<type>.bin; prints
#     "<n> <type> <glyph count>" per subtable.
#   decode DIR GLYPHS: every DIR/<n>.<type>.bin decompiled over a glyph
#     order of GLYPHS glyphs; prints "file <name>" and then its mapping:
#     "S in out", "M in out...", "A in alt...", "L comp... > lig" (the
#     ligatures of each first glyph in match order).
import os
import sys

from fontTools.ttLib import TTFont
from fontTools.ttLib.tables import otTables as ot
from fontTools.ttLib.tables.otBase import CountReference, OTTableReader, OTTableWriter

CLASSES = {1: ot.SingleSubst, 2: ot.MultipleSubst, 3: ot.AlternateSubst, 4: ot.LigatureSubst}


def subtables(font):
    if 'GSUB' not in font or font['GSUB'].table.LookupList is None:
        return
    for lookup in font['GSUB'].table.LookupList.Lookup:
        for st in lookup.SubTable:
            kind = lookup.LookupType
            if kind == 7:
                kind = st.ExtensionLookupType
                st = st.ExtSubTable
            if kind in CLASSES:
                yield kind, st


def mapping(kind, st, gid):
    lines = []
    if kind == 1:
        for g, s in sorted(st.mapping.items(), key=lambda p: gid(p[0])):
            lines.append('S %d %d' % (gid(g), gid(s)))
    elif kind == 2:
        for g, seq in sorted(st.mapping.items(), key=lambda p: gid(p[0])):
            lines.append(' '.join(['M', str(gid(g))] + [str(gid(s)) for s in seq]))
    elif kind == 3:
        for g, alts in sorted(st.alternates.items(), key=lambda p: gid(p[0])):
            lines.append(' '.join(['A', str(gid(g))] + [str(gid(s)) for s in alts]))
    else:
        for g, ligs in sorted(st.ligatures.items(), key=lambda p: gid(p[0])):
            for lig in ligs:
                comps = [gid(g)] + [gid(c) for c in lig.Component]
                lines.append('L %s > %d' % (' '.join(map(str, comps)), gid(lig.LigGlyph)))
    return lines


def main():
    if sys.argv[1] == 'extract':
        font = TTFont(sys.argv[2])
        count = len(font.getGlyphOrder())
        for n, (kind, st) in enumerate(subtables(font)):
            writer = OTTableWriter(localState={'LookupType': CountReference({'LookupType': None}, 'LookupType')}, tableTag='GSUB')
            st.compile(writer, font)
            with open(os.path.join(sys.argv[3], '%05d.%d.bin' % (n, kind)), 'wb') as out:
                out.write(writer.getAllData())
            print(n, kind, count)
        return
    folder, glyphs = sys.argv[2], int(sys.argv[3])
    font = TTFont()
    font.setGlyphOrder(['g%d' % i for i in range(glyphs)])
    gid = lambda name: int(name[1:])
    for name in sorted(f for f in os.listdir(folder) if f.endswith('.bin')):
        kind = int(name.split('.')[1])
        with open(os.path.join(folder, name), 'rb') as data:
            reader = OTTableReader(data.read(), tableTag='GSUB')
        st = CLASSES[kind]()
        st.decompile(reader, font)
        print('file', name)
        for line in mapping(kind, st, gid):
            print(line)


main()
