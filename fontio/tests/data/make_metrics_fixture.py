# A TrueType font without OS/2 for the metric defaults: .notdef, 'x' with
# its ink 480 high and 'H' 700 high, or without them when asked.
#
# usage: make_metrics_fixture.py OUTPUT [with-letters|without-letters]
import sys

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen


def box(top):
    pen = TTGlyphPen(None)
    pen.moveTo((50, 0))
    pen.lineTo((50, top))
    pen.lineTo((450, top))
    pen.lineTo((450, 0))
    pen.closePath()
    return pen.glyph()


letters = sys.argv[2] == "with-letters"
order = [".notdef", "x", "H"] if letters else [".notdef", "y"]
glyphs = {".notdef": box(600), "x": box(480), "H": box(700), "y": box(300)}
builder = FontBuilder(1000, isTTF=True)
builder.setupGlyphOrder(order)
builder.setupCharacterMap({0x78: "x", 0x48: "H"} if letters else {0x79: "y"})
builder.setupGlyf({n: glyphs[n] for n in order})
builder.setupHorizontalMetrics({n: (500, 50) for n in order})
builder.setupHorizontalHeader(ascent=800, descent=-200)
builder.setupNameTable({"familyName": "Metric Fixture", "styleName": "Regular"}, mac=False)
builder.setupPost()
builder.setupMaxp()
builder.save(sys.argv[1])
