# Prints a font's colour tables by code point, so that fonts with other
# glyph orders compare: COLR layers, CPAL palettes, and one line per glyph
# of an SVG document in canonical XML (ids naming glyphs removed).
# argv: font.
import sys
import xml.etree.ElementTree as ET
from fontTools.ttLib import TTFont

font = TTFont(sys.argv[1])
cp = {g: '%04X' % c for c, g in font.getBestCmap().items()}
order = font.getGlyphOrder()
if 'COLR' in font:
    for base, layers in sorted(font['COLR'].ColorLayers.items(), key=lambda b: cp.get(b[0], b[0])):
        print('COLR', cp.get(base, base), [(cp.get(l.name, l.name), l.colorID) for l in layers])
if 'CPAL' in font:
    for palette in font['CPAL'].palettes:
        print('CPAL', [(c.red, c.green, c.blue, c.alpha) for c in palette])
if 'SVG ' in font:
    lines = []
    for doc, start, end in font['SVG '].docList:
        root = ET.fromstring(doc.encode('utf-8'))
        if root.get('id', '').startswith('glyph'):
            del root.attrib['id']
        text = ET.canonicalize(ET.tostring(root, encoding='unicode'), strip_text=True)
        for i in range(start, end + 1):
            lines.append('SVG %s %s' % (cp.get(order[i], order[i]), text))
    print('\n'.join(sorted(lines)))
