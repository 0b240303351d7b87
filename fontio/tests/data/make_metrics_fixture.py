# TrueType fonts for the metric steps of the import.
#   with-letters / without-letters: without OS/2, .notdef, 'x' with its ink
#     480 high and 'H' 700 high, or without them;
#   italic-steps: an oblique font (post italic angle -12, hhea caret offset
#     0) with an 'I' slanted by 12 degrees, 100 wide and 50 from the left,
#     and 'Aacute' made of 'A' (use-my-metrics, advance 600 as its own) and
#     'acute', for the steps that derive caret offsets, linked metrics and
#     master names; with a variation sequence (cmap 0/5) and a STAT table,
#     which the import does not keep yet;
#   linked-members: an oblique font (post italic angle -12) whose 'I' has
#     its leftmost points above the baseline, so its slanted side bearing
#     is fractional; 'Iacute' is 'I' (use-my-metrics) and 'acute' at 300;
#     'barIacute' is the nested 'barI' (use-my-metrics, advance 800 as its
#     own, made of 'bar', advance 400, and 'I' at 400) and 'acute' at 450.
#
# usage: make_metrics_fixture.py OUTPUT with-letters|without-letters|italic-steps|linked-members
import math
import sys

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib.tables._g_l_y_f import Glyph, GlyphComponent

USE_MY_METRICS = 0x0200


def polygon(points):
    pen = TTGlyphPen(None)
    pen.moveTo(points[0])
    for point in points[1:]:
        pen.lineTo(point)
    pen.closePath()
    return pen.glyph()


def box(top, left=50, right=450):
    return polygon([(left, 0), (left, top), (right, top), (right, 0)])


def composite(members):
    glyph = Glyph()
    glyph.numberOfContours = -1
    glyph.components = []
    for name, x, flags in members:
        component = GlyphComponent()
        component.glyphName, component.x, component.y, component.flags = name, x, 0, flags
        glyph.components.append(component)
    return glyph


kind = sys.argv[2]
builder = FontBuilder(1000, isTTF=True)
if kind == "italic-steps":
    lean = round(700 * math.tan(math.radians(12)))
    order = [".notdef", "I", "A", "acute", "Aacute"]
    glyphs = {
        ".notdef": box(600),
        "I": polygon([(50, 0), (50 + lean, 700), (150 + lean, 700), (150, 0)]),
        "A": box(700),
        "acute": box(900, 200, 300),
        "Aacute": composite([("A", 0, USE_MY_METRICS), ("acute", 0, 0)]),
    }
    cmap = {0x49: "I", 0x41: "A", 0xB4: "acute", 0xC1: "Aacute"}
    advances = {".notdef": 500, "I": 500, "A": 600, "acute": 400, "Aacute": 600}
    style = "Oblique"
elif kind == "linked-members":
    order = [".notdef", "I", "acute", "Iacute", "bar", "barI", "barIacute"]
    glyphs = {
        ".notdef": box(600),
        "I": polygon([(40, 100), (200, 700), (260, 700), (100, 100)]),
        "acute": box(900, 200, 300),
        "Iacute": composite([("I", 0, USE_MY_METRICS), ("acute", 300, 0)]),
        "bar": box(700, 50, 350),
        "barI": composite([("bar", 0, 0), ("I", 400, 0)]),
        "barIacute": composite([("barI", 0, USE_MY_METRICS), ("acute", 450, 0)]),
    }
    cmap = {0x49: "I", 0xB4: "acute", 0xCD: "Iacute", 0x7C: "bar", 0xE000: "barI", 0xE001: "barIacute"}
    advances = {".notdef": 500, "I": 400, "acute": 400, "Iacute": 400, "bar": 400, "barI": 800, "barIacute": 800}
    style = "Oblique"
else:
    letters = kind == "with-letters"
    order = [".notdef", "x", "H"] if letters else [".notdef", "y"]
    glyphs = {".notdef": box(600), "x": box(480), "H": box(700), "y": box(300)}
    cmap = {0x78: "x", 0x48: "H"} if letters else {0x79: "y"}
    advances = {n: 500 for n in order}
    style = "Regular"
builder.setupGlyphOrder(order)
builder.setupCharacterMap(cmap, uvs=[(0x41, 0xFE00, None)] if kind == "italic-steps" else None)
builder.setupGlyf({n: glyphs[n] for n in order})
glyf = builder.font["glyf"]
builder.setupHorizontalMetrics({n: (advances[n], glyf[n].xMin if glyf[n].numberOfContours else 0) for n in order})
builder.setupHorizontalHeader(ascent=800, descent=-200)
builder.setupNameTable({"familyName": "Metric Fixture", "styleName": style}, mac=False)
builder.setupPost(italicAngle=0 if style == "Regular" else -12)
builder.setupMaxp()
if kind == "italic-steps":
    builder.setupStat([dict(tag="slnt", name="Slant", values=[dict(value=-12, name="Oblique")])])
builder.save(sys.argv[1])
