# Builds the colour fixture from DejaVu Sans: a subset of A-J, COLR
# version 0 (A over B and C, the second layer in the text colour; D over E
# in an entry with alpha), CPAL with two palettes, SVG with a plain
# document for F and a compressed one serving G to I (one element of id
# "glyph" + index per glyph). argv: DejaVu, output, then "cpal1" for CPAL
# version 1 with palette types and labels, and "unused" for a
# glyph that nothing uses after .notdef, so that an export that drops it
# moves every colour glyph (without DejaVu's MATH table, which keeps every
# glyph where it is).
import sys
from fontTools.ttLib import TTFont, newTable
from fontTools import subset
from fontTools.colorLib.builder import buildCOLR, buildCPAL

source, target = sys.argv[1:3]
font = TTFont(source)
options = subset.Options()
options.layout_features = []
options.glyph_names = True
options.notdef_outline = True
subsetter = subset.Subsetter(options)
subsetter.populate(unicodes=range(0x41, 0x4B))
subsetter.subset(font)
flags = sys.argv[3:]
if 'unused' in flags:
    from fontTools.pens.ttGlyphPen import TTGlyphPen
    order = font.getGlyphOrder()
    order.insert(1, 'unused')
    font['glyf'].glyphs['unused'] = TTGlyphPen(None).glyph()
    font['hmtx']['unused'] = (500, 0)
    font.setGlyphOrder(order)
    font['glyf'].setGlyphOrder(order)
    del font['MATH']
cmap = font.getBestCmap()
name = {chr(c): g for c, g in cmap.items()}
font['COLR'] = buildCOLR({name['A']: [(name['B'], 0), (name['C'], 0xFFFF)], name['D']: [(name['E'], 1)]}, version=0)
palettes = [[(1, 0, 0, 1), (0, 0, 1, 0.5)], [(0, 1, 0, 1), (1, 1, 1, 1)]]
if 'cpal1' in flags:
    from fontTools.colorLib.builder import ColorPaletteType
    font['CPAL'] = buildCPAL(palettes, paletteTypes=[ColorPaletteType.USABLE_WITH_LIGHT_BACKGROUND, 0],
                             paletteLabels=['Day', 'Night'], paletteEntryLabels=['Ink', 'Wash'],
                             nameTable=font['name'])
else:
    font['CPAL'] = buildCPAL(palettes)
order = font.getGlyphOrder()
svg = newTable('SVG ')
f, g, i = order.index(name['F']), order.index(name['G']), order.index(name['I'])
svg.docList = [
    ('<svg xmlns="http://www.w3.org/2000/svg" id="glyph%d"><path d="M0 0h500v-500z" fill="#00ff00"/></svg>' % f, f, f),
    ('<svg xmlns="http://www.w3.org/2000/svg"><defs><circle id="dot" r="200" cx="300" cy="-300"/></defs>'
     '<g id="glyph%d"><use href="#dot"/></g><g id="glyph%d"><use href="#dot" x="50"/></g>'
     '<g id="glyph%d"><rect width="100" height="100"/></g></svg>' % (g, g + 1, i), g, i),
]
svg.docList.sort(key=lambda d: d[1])
svg.compressed = True
font['SVG '] = svg
font.save(target)
