# The variation sequences of a font as uvs_fixture.py prints them.
# argv: font.
import sys
from fontTools.ttLib import TTFont

font = TTFont(sys.argv[1])
lines = []
for table in font['cmap'].tables:
    if table.format != 14:
        continue
    for selector, records in table.uvsDict.items():
        for base, name in records:
            lines.append('%d %d %s' % (base, selector, 'D' if name is None else font.getGlyphID(name)))
print('\n'.join(sorted(lines)))
