# DejaVu Sans with 2,000 Unicode variation sequences added (cmap format 14):
# even ones default, odd ones mapped to the glyph of the next code point.
# argv: source font, output font. Prints "base selector D" or "base
# selector gid" for every sequence, sorted.
import sys
from fontTools.ttLib import TTFont
from fontTools.ttLib.tables._c_m_a_p import CmapSubtable

font = TTFont(sys.argv[1])
cmap = font.getBestCmap()
order = font.getGlyphOrder()
bases = sorted(c for c in cmap if c < 0x10000)[:2001]
uvs = {}
for i in range(2000):
    selector = 0xFE00 + i % 16 if i % 3 else 0xE0100 + i % 7
    target = None if i % 2 == 0 else cmap[bases[i + 1]]
    uvs.setdefault(selector, []).append((bases[i], target))
table = CmapSubtable.newSubtable(14)
table.platformID, table.platEncID, table.language = 0, 5, 0xFF
table.cmap = {}
table.uvsDict = uvs
font['cmap'].tables.append(table)
font.save(sys.argv[2])

lines = []
for selector, records in uvs.items():
    for base, name in records:
        lines.append('%d %d %s' % (base, selector, 'D' if name is None else font.getGlyphID(name)))
print('\n'.join(sorted(lines)))
