# HarfBuzz's mark attachment through the mark lookups of a font as written
# by fontTools and as written by us.
#
#   prepare FONT OUT DIR   FONT subset by fontTools to its 'mark' and 'mkmk'
#                          features, every glyph id kept, the cmap replaced
#                          by glyph i -> U+E000 + i (no normalisation, one
#                          cluster a glyph), saved as OUT; every GPOS lookup
#                          of OUT (extensions unwrapped) compiled by fontTools
#                          into DIR/<lookup>_<n>.<type>.bin. Prints
#                          "glyphs N", "lookup INDEX TYPE FLAGS SET" (SET -1:
#                          none), "marks IDS" (GDEF class 3), "set K IDS" per
#                          mark glyph set, "script TAG LOOKUPS" (the default
#                          language system's lookups), then "pair TAG BASE
#                          MARK" (TAG: the first script using its lookup) for every
#                          base-mark (type 4) and mark-mark (type 6) pair of
#                          glyphs FONT's cmap reaches, each once.
#   shape OUT DIR PAIRS    OUT with its GPOS replaced by our subtables
#                          DIR/<lookup>_<part>.<type>.bin (OUT's script and
#                          feature lists, every lookup's flags and set kept,
#                          subtables through extensions); prints
#                          "OTS <message>" when ots-sanitize refuses it; both
#                          fonts shape every pair of the file PAIRS; prints
#                          per input "R tag ids" and hb-shape's line in the
#                          script's own direction ("[gid=cluster@dx,dy+ax|...]",
#                          no names) of the original, then of ours.
import os
import struct
import subprocess
import sys

from fontTools import subset
from fontTools.ttLib import TTFont, newTable
from fontTools.ttLib.tables import otTables as ot
from fontTools.ttLib.tables.DefaultTable import DefaultTable
from fontTools.ttLib.tables.otBase import CountReference, OTTableWriter

FEATURES = ['mark', 'mkmk']


def pua_cmap(font):
    cmap = newTable('cmap')
    cmap.tableVersion = 0
    from fontTools.ttLib.tables._c_m_a_p import cmap_format_4
    table = cmap_format_4(4)
    table.platformID, table.platEncID, table.format, table.language = 3, 1, 4, 0
    order = font.getGlyphOrder()
    assert len(order) <= 6400, 'more glyphs than the private use area holds'
    table.cmap = {0xE000 + i: order[i] for i in range(1, len(order))}
    cmap.tables = [table]
    font['cmap'] = cmap


def lookups(font):
    for index, lookup in enumerate(font['GPOS'].table.LookupList.Lookup):
        kind, subs = lookup.LookupType, []
        for st in lookup.SubTable:
            if lookup.LookupType == 9:
                kind, st = st.ExtensionLookupType, st.ExtSubTable
            subs.append(st)
        yield index, kind, lookup, subs


def script_lookups(font):
    table = font['GPOS'].table
    out = {}
    for record in table.ScriptList.ScriptRecord:
        system = record.Script.DefaultLangSys
        if system is None:
            continue
        indices = set()
        for f in system.FeatureIndex:
            indices.update(table.FeatureList.FeatureRecord[f].Feature.LookupListIndex)
        out[record.ScriptTag] = sorted(indices)
    return out


# Every GPOS lookup's subtables compiled into folder; prints the lookups.
def write_gpos_lookups(font, folder):
    written = []
    for index, kind, lookup, subs in lookups(font):
        for n, st in enumerate(subs):
            writer = OTTableWriter(localState={'LookupType': CountReference({'LookupType': None}, 'LookupType')},
                                   tableTag='GPOS')
            st.compile(writer, font)
            with open(os.path.join(folder, '%05d_%03d.%d.bin' % (index, n, kind)), 'wb') as stream:
                stream.write(writer.getAllData())
        mark_set = lookup.MarkFilteringSet if lookup.LookupFlag & 0x10 else -1
        print('lookup', index, kind, lookup.LookupFlag, mark_set)
        written.append((index, kind, lookup, subs))
    return written


def prepare(path, out, folder):
    font = TTFont(path)
    reached = set(font.getBestCmap().values())
    options = subset.Options()
    options.layout_features = FEATURES
    options.layout_scripts = ['*']
    options.retain_gids = True
    options.notdef_outline = True
    options.glyph_names = True
    options.name_IDs = ['*']
    options.name_languages = ['*']
    subsetter = subset.Subsetter(options)
    subsetter.populate(gids=range(len(font.getGlyphOrder())))
    subsetter.subset(font)
    pua_cmap(font)
    font.save(out)
    font = TTFont(out)
    gid = font.getGlyphID
    print('glyphs', len(font.getGlyphOrder()))
    pairs = []
    scripts = script_lookups(font)
    for tag, indices in scripts.items():
        print('script', tag.strip(), ' '.join(map(str, indices)))
    for index, kind, lookup, subs in write_gpos_lookups(font, folder):
        tags = [tag for tag, indices in scripts.items() if index in indices]
        for st in subs:
            if kind == 4:
                firsts, seconds = st.BaseCoverage.glyphs, st.MarkCoverage.glyphs
            elif kind == 6:
                firsts, seconds = st.Mark2Coverage.glyphs, st.Mark1Coverage.glyphs
            else:
                continue
            if tags:
                pairs += [(tags[0].strip(), gid(a), gid(b)) for a in firsts if a in reached for b in seconds if b in reached]
    gdef = font['GDEF'].table
    classes = gdef.GlyphClassDef.classDefs if gdef.GlyphClassDef else {}
    print('marks', ' '.join(str(gid(g)) for g, c in sorted(classes.items()) if c == 3))
    sets = gdef.MarkGlyphSetsDef.Coverage if getattr(gdef, 'MarkGlyphSetsDef', None) else []
    for k, coverage in enumerate(sets):
        print('set', k, ' '.join(str(gid(g)) for g in coverage.glyphs))
    seen = set()
    for tag, a, b in pairs:
        if (a, b) not in seen:
            seen.add((a, b))
            print('input', tag, '%d,%d' % (a, b))


def compiled(table, font):
    writer = OTTableWriter(tableTag='GPOS')
    table.compile(writer, font)
    return writer.getAllData()


def gpos(font, folder):
    files = sorted(os.listdir(folder))
    script_list = compiled(font['GPOS'].table.ScriptList, font)
    feature_list = compiled(font['GPOS'].table.FeatureList, font)
    feature_list += b'\0' * (len(feature_list) % 2)
    script_list += b'\0' * (len(script_list) % 2)
    records = list(lookups(font))
    tables = []
    for index, kind, lookup, _ in records:
        subs = [open(os.path.join(folder, f), 'rb').read() for f in files if f.startswith('%05d_' % index)]
        count = len(subs)
        flags = lookup.LookupFlag
        head = 6 + 2 * count + (2 if flags & 0x10 else 0)
        offsets = [head + 8 * i for i in range(count)]
        table = struct.pack('>HHH', 9, flags, count) + b''.join(struct.pack('>H', o) for o in offsets)
        if flags & 0x10:
            table += struct.pack('>H', lookup.MarkFilteringSet)
        body, blobs, position = b'', b'', head + 8 * count
        for i, sub in enumerate(subs):
            body += struct.pack('>HHI', 1, kind, position - offsets[i])
            padded = sub + (b'\0' if len(sub) % 2 else b'')
            blobs += padded
            position += len(padded)
        tables.append(table + body + blobs)
    lookup_list = struct.pack('>H', len(tables))
    at = 2 + 2 * len(tables)
    for table in tables:
        lookup_list += struct.pack('>H', at)
        at += len(table)
    lookup_list += b''.join(tables)
    script_at = 10
    feature_at = script_at + len(script_list)
    lookup_at = feature_at + len(feature_list)
    return struct.pack('>HHHHH', 1, 0, script_at, feature_at, lookup_at) + script_list + feature_list + lookup_list


# ISO 15924 names of the OpenType script tags that differ.
ISO = {'lao': 'Laoo', 'nko': 'Nkoo'}


def shaped(path, text, script):
    out = subprocess.run(['hb-shape', '--no-glyph-names', '--script=' + ISO.get(script, script),
                          '--text-file=' + text, path],
                         check=True, capture_output=True, text=True).stdout
    return out.split()


def shape(original, folder, pairs_path):
    font = TTFont(original)
    table = DefaultTable('GPOS')
    table.data = gpos(font, folder)
    font['GPOS'] = table
    ours = original + '.ours.ttf'
    font.save(ours)
    sanitized = subprocess.run(['ots-sanitize', ours], capture_output=True, text=True)
    if sanitized.returncode != 0:
        print('OTS', (sanitized.stdout + sanitized.stderr).replace('\n', ' '))
    groups = {}
    for line in open(pairs_path):
        if line.strip():
            tag, ids = line.split()
            groups.setdefault(tag, []).append(ids)
    for tag, inputs in groups.items():
        text = pairs_path + '.txt'
        with open(text, 'w', encoding='utf-8') as out:
            for ids in inputs:
                out.write(''.join(chr(0xE000 + int(i)) for i in ids.split(',')) + '\n')
        theirs, mine = shaped(original, text, tag), shaped(ours, text, tag)
        assert len(theirs) == len(inputs) and len(mine) == len(inputs)
        sys.stdout.write(''.join('R %s %s %s %s\n' % (tag, ids, one, two) for ids, one, two in zip(inputs, theirs, mine)))


SMALL = """
languagesystem DFLT dflt;
languagesystem latn dflt;
markClass acute <anchor 100 500> @TOP;
markClass grave <anchor 120 520> @TOP;
lookup LIGA { lookupflag IgnoreMarks; sub f f i by f_f_i; sub f i by f_i; } LIGA;
feature liga { lookup LIGA; } liga;
lookup CURS { %s
  pos cursive a <anchor NULL> <anchor 500 100>;
  pos cursive b <anchor 0 40> <anchor 480 -60>;
  pos cursive c <anchor 20 200> <anchor NULL>;
} CURS;
feature curs { lookup CURS; } curs;
lookup MLIG {
  pos ligature f_i <anchor 150 700> mark @TOP ligComponent <anchor 400 720> mark @TOP;
  pos ligature f_f_i <anchor 120 700> mark @TOP ligComponent <anchor NULL> ligComponent <anchor 600 710> mark @TOP;
} MLIG;
lookup MBASE { pos base [a b c f i] <anchor 250 600> mark @TOP; } MBASE;
feature mark { lookup MLIG; lookup MBASE; } mark;
lookup MKMK { pos mark acute <anchor 110 800> mark @TOP; } MKMK;
feature mkmk { lookup MKMK; } mkmk;
"""
SMALL_INPUTS = ['a b c', 'a b b c', 'c b a', 'a c', 'a acute b c', 'b b acute', 'f i acute', 'f acute i',
                'f f i grave', 'f grave f i', 'f f grave i', 'f f i acute grave', 'f i', 'a acute', 'i grave f',
                'a acute grave', 'acute grave', 'f acute i grave', 'f i acute grave', 'f acute grave i',
                'f acute f grave i']


def small(out, folder, right_to_left):
    from fontTools.fontBuilder import FontBuilder
    from fontTools.feaLib.builder import addOpenTypeFeaturesFromString
    from fontTools.pens.ttGlyphPen import TTGlyphPen
    names = ['.notdef', 'a', 'b', 'c', 'f', 'i', 'f_i', 'f_f_i', 'acute', 'grave']
    builder = FontBuilder(1000, isTTF=True)
    builder.setupGlyphOrder(names)
    builder.setupCharacterMap({0xE000 + i: names[i] for i in range(1, len(names))})
    empty = TTGlyphPen(None).glyph()
    builder.setupGlyf({name: empty for name in names})
    builder.setupHorizontalMetrics({name: (0 if name in ('acute', 'grave') else 500 + 10 * i, 0)
                                    for i, name in enumerate(names)})
    builder.setupHorizontalHeader(ascent=800, descent=-200)
    builder.setupNameTable({'familyName': 'Anchor Oracle', 'styleName': 'Regular'})
    builder.setupOS2()
    builder.setupPost()
    addOpenTypeFeaturesFromString(builder.font, SMALL % ('lookupflag RightToLeft;' if right_to_left else ''))
    builder.save(out)
    font = TTFont(out)
    gid = font.getGlyphID
    print('glyphs', len(names))
    for index, lookup in enumerate(font['GSUB'].table.LookupList.Lookup):
        for n, st in enumerate(lookup.SubTable):
            writer = OTTableWriter(localState={'LookupType': CountReference({'LookupType': None}, 'LookupType')},
                                   tableTag='GSUB')
            st.compile(writer, font)
            with open(os.path.join(folder, 'gsub_%05d_%03d.%d.bin' % (index, n, lookup.LookupType)), 'wb') as stream:
                stream.write(writer.getAllData())
        print('gsub', index, lookup.LookupType, lookup.LookupFlag)
    write_gpos_lookups(font, folder)
    for tag, indices in script_lookups(font).items():
        print('script', tag.strip(), ' '.join(map(str, indices)))
    classes = font['GDEF'].table.GlyphClassDef.classDefs
    print('marks', ' '.join(str(gid(g)) for g, c in sorted(classes.items()) if c == 3))
    print('ligatures', ' '.join(str(gid(g)) for g, c in sorted(classes.items()) if c == 2))
    for text in SMALL_INPUTS:
        print('input latn', ','.join(str(gid(g)) for g in text.split()))


if __name__ == '__main__':
    if sys.argv[1] == 'prepare':
        prepare(sys.argv[2], sys.argv[3], sys.argv[4])
    elif sys.argv[1] == 'small':
        small(sys.argv[2], sys.argv[3], sys.argv[4] == '1')
    else:
        shape(sys.argv[2], sys.argv[3], sys.argv[4])
