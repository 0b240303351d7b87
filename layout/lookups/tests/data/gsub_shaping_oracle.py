# HarfBuzz's shaping through simple substitution subtables of ours.
#   extract FONT FEATURE DIR: every type 1-4 lookup that FEATURE names in
#     the font (extensions unwrapped, no mark filtering set), its subtables
#     as fontTools compiles them into DIR/<lookup>_<n>.<type>.bin; prints
#     "glyphs <count>", "lookup <index> <type> <flags>" per lookup, then
#     "marks <ids>" (GDEF class 3).
#   shape FONT FEATURE DIR: for every lookup of extract, a font of as many
#     empty glyphs (glyph i mapped to U+F0000 + i, the same marks in GDEF) whose one feature 'test' holds our subtables
#     DIR/<lookup>_<part>.<type>.bin through extension subtables; every input
#     of the original lookup (each covered glyph; each ligature, also with a
#     mark after its first component) shaped by hb-shape with test=1 (and
#     test=2 for alternates); prints "R <lookup> <value> <in ids> = <out ids>",
#     and "OTS <lookup> <message>" for a font ots-sanitize refuses.
import os
import struct
import subprocess
import sys
import tempfile

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import TTFont, newTable
from fontTools.ttLib.tables import otTables as ot
from fontTools.ttLib.tables.DefaultTable import DefaultTable
from fontTools.ttLib.tables.otBase import CountReference, OTTableWriter

MAX_INPUTS = 400


def lookups(font, feature):
    table = font['GSUB'].table
    indices = set()
    for record in table.FeatureList.FeatureRecord:
        if record.FeatureTag == feature:
            indices.update(record.Feature.LookupListIndex)
    for index in sorted(indices):
        lookup = table.LookupList.Lookup[index]
        if lookup.LookupFlag & 0x10:
            continue
        subs = []
        kind = lookup.LookupType
        for st in lookup.SubTable:
            if lookup.LookupType == 7:
                kind = st.ExtensionLookupType
                st = st.ExtSubTable
            subs.append(st)
        if kind in (1, 2, 3, 4):
            yield index, kind, lookup.LookupFlag, subs


def inputs(font, kind, subs, marks):
    gid = font.getGlyphID
    out = []
    for st in subs:
        if kind == 1 or kind == 2:
            out += [(1, [gid(g)]) for g in st.mapping]
        elif kind == 3:
            for g in st.alternates:
                out += [(1, [gid(g)]), (2, [gid(g)])]
        else:
            for first, ligs in st.ligatures.items():
                for lig in ligs:
                    comps = [gid(first)] + [gid(c) for c in lig.Component]
                    out.append((1, comps))
                    if marks:
                        out.append((1, comps[:1] + [marks[0]] + comps[1:]))
    return out[:MAX_INPUTS]


def gsub(kind, flags, subtables):
    script_list = struct.pack(">H4sH", 1, b"DFLT", 8) + struct.pack(">HH", 4, 0) + struct.pack(">HHHH", 0, 0xFFFF, 1, 0)
    feature_list = struct.pack(">H4sH", 1, b"test", 8) + struct.pack(">HHH", 0, 1, 0)
    count = len(subtables)
    lookup = struct.pack(">HHH", 7, flags, count)
    ext_start = 6 + 2 * count
    offsets = [ext_start + 8 * i for i in range(count)]
    lookup += b"".join(struct.pack(">H", o) for o in offsets)
    body, blobs = b"", []
    position = ext_start + 8 * count
    for i, sub in enumerate(subtables):
        body += struct.pack(">HHI", 1, kind, position - offsets[i])
        padded = sub + (b"\0" if len(sub) % 2 else b"")
        blobs.append(padded)
        position += len(padded)
    lookup_list = struct.pack(">HH", 1, 4) + lookup + body + b"".join(blobs)
    script_at = 10
    feature_at = script_at + len(script_list)
    lookup_at = feature_at + len(feature_list)
    return struct.pack(">HHHHH", 1, 0, script_at, feature_at, lookup_at) + script_list + feature_list + lookup_list


def build_font(path, glyphs, marks, kind, flags, subtables):
    names = ['g%d' % i for i in range(glyphs)]
    fb = FontBuilder(1000, isTTF=True)
    fb.setupGlyphOrder(names)
    fb.setupCharacterMap({0xF0000 + i: names[i] for i in range(1, glyphs)})
    empty = TTGlyphPen(None).glyph()
    fb.setupGlyf({name: empty for name in names})
    fb.setupHorizontalMetrics({name: (500, 0) for name in names})
    fb.setupHorizontalHeader(ascent=800, descent=-200)
    fb.setupNameTable({'familyName': 'Oracle', 'styleName': 'Regular'})
    fb.setupOS2()
    fb.setupPost()
    table = DefaultTable('GSUB')
    table.data = gsub(kind, flags, subtables)
    fb.font['GSUB'] = table
    gdef = newTable('GDEF')
    gdef.table = ot.GDEF()
    gdef.table.Version = 0x00010000
    gdef.table.GlyphClassDef = ot.GlyphClassDef()
    gdef.table.GlyphClassDef.classDefs = {names[m]: 3 for m in marks}
    gdef.table.AttachList = None
    gdef.table.LigCaretList = None
    gdef.table.MarkAttachClassDef = None
    fb.font['GDEF'] = gdef
    fb.save(path)


def main():
    mode, font_path, feature = sys.argv[1], sys.argv[2], sys.argv[3]
    font = TTFont(font_path)
    gdef = font['GDEF'].table.GlyphClassDef.classDefs if 'GDEF' in font and font['GDEF'].table.GlyphClassDef else {}
    marks = sorted(font.getGlyphID(g) for g, c in gdef.items() if c == 3)
    if mode == 'extract':
        folder = sys.argv[4]
        print('glyphs', len(font.getGlyphOrder()))
        for index, kind, flags, subs in lookups(font, feature):
            for n, st in enumerate(subs):
                writer = OTTableWriter(localState={'LookupType': CountReference({'LookupType': None}, 'LookupType')},
                                       tableTag='GSUB')
                st.compile(writer, font)
                with open(os.path.join(folder, '%05d_%03d.%d.bin' % (index, n, kind)), 'wb') as out:
                    out.write(writer.getAllData())
            print('lookup', index, kind, flags)
        print('marks', ' '.join(map(str, marks)))
        return
    glyphs, folder = len(font.getGlyphOrder()), sys.argv[4]
    ours = sorted(os.listdir(folder))
    with tempfile.TemporaryDirectory() as work:
        for index, kind, flags, subs in lookups(font, feature):
            files = [f for f in ours if f.startswith('%05d_' % index)]
            subtables = [open(os.path.join(folder, f), 'rb').read() for f in files]
            path = os.path.join(work, '%d.ttf' % index)
            build_font(path, glyphs, marks, kind, flags, subtables)
            sanitized = subprocess.run(['ots-sanitize', path], capture_output=True, text=True)
            if sanitized.returncode != 0:
                print('OTS', index, (sanitized.stdout + sanitized.stderr).replace('\n', ' '))
            cases = inputs(font, kind, subs, marks)
            for value in (1, 2):
                chosen = [ids for v, ids in cases if v == value]
                if not chosen:
                    continue
                text = os.path.join(work, 'text.txt')
                with open(text, 'w', encoding='utf-8') as out:
                    for ids in chosen:
                        out.write(''.join(chr(0xF0000 + i) for i in ids) + '\n')
                shaped = subprocess.run(['hb-shape', '--features=test=%d' % value, '--no-glyph-names', '--no-positions',
                                         '--no-clusters', '--text-file=' + text, path],
                                        check=True, capture_output=True, text=True).stdout.split('\n')
                for ids, line in zip(chosen, shaped):
                    result = line.strip().strip('[]').split('|')
                    print('R', index, value, ' '.join(map(str, ids)), '=', ' '.join(result))


main()
