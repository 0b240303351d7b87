# Prints a font's colour tables by code point, so that fonts with other
# glyph orders compare: COLR layers, CPAL palettes, and one line per glyph
# of an SVG document in canonical XML (the glyph's own element of a document
# serving several glyphs; the id naming the glyph removed), a line for each
# id a document holds twice, and the number of SVG records.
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
        ids = [e.get('id') for e in root.iter() if e.get('id')]
        for duplicate in sorted(set(i for i in ids if ids.count(i) > 1)):
            lines.append('SVGDUPLICATE %s' % duplicate)
        for i in range(start, end + 1):
            # The glyph's own element when the document serves several.
            own = [e for e in root.iter() if e.get('id') == 'glyph%d' % i and e is not root]
            element = own[0] if own and start != end else root
            text = ET.tostring(element, encoding='unicode')
            text = text.replace(' id="glyph%d"' % i, '')
            text = ET.canonicalize(text, strip_text=True)
            lines.append('SVG %s %s' % (cp.get(order[i], order[i]), text))
    print('\n'.join(sorted(lines)))
    print('SVGRECORDS %d' % len(font['SVG '].docList))
