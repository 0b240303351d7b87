# The colour fonts of the import and round-trip tests, written by fontTools:
# glyphs A and B drawn by the colour glyphs A.back, A.front and B.ring (all
# boxes), the palettes given as CPAL and the layers (COLR version 0) or
# paints (version 1) given as COLR. A test appends its call of
# build_colour_font to this text and runs it.
from fontTools.colorLib.builder import buildCOLR, buildCPAL
from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen

GLYPH_ORDER = ['.notdef', 'A', 'B', 'A.back', 'A.front', 'B.ring']
BOXES = {'.notdef': (50, 0, 450, 700), 'A': (50, 0, 550, 700), 'B': (50, 0, 550, 700),
         'A.back': (50, 0, 550, 700), 'A.front': (150, 100, 450, 600), 'B.ring': (100, 100, 500, 600)}


def box_glyph(x0, y0, x1, y1):
    pen = TTGlyphPen(None)
    pen.moveTo((x0, y0)); pen.lineTo((x0, y1)); pen.lineTo((x1, y1)); pen.lineTo((x1, y0)); pen.closePath()
    return pen.glyph()


def build_colour_font(path, family, palettes, colour):
    fb = FontBuilder(1000, isTTF=True)
    fb.setupGlyphOrder(GLYPH_ORDER)
    fb.setupCharacterMap({0x41: 'A', 0x42: 'B'})
    fb.setupGlyf({g: box_glyph(*BOXES[g]) for g in GLYPH_ORDER})
    fb.setupHorizontalMetrics({g: (600, BOXES[g][0]) for g in GLYPH_ORDER})
    fb.setupHorizontalHeader(ascent=800, descent=-200)
    fb.setupNameTable({'familyName': family, 'styleName': 'Regular'})
    fb.setupOS2()
    fb.setupPost()
    fb.font['CPAL'] = buildCPAL(palettes)
    fb.font['COLR'] = buildCOLR(colour, glyphMap=fb.font.getReverseGlyphMap())
    fb.save(path)
