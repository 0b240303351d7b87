# Builds a small TrueType font whose composites use a scale, an x and y
# scale, a two-by-two transform, matched points (one past 255) and nesting,
# and prints fontTools' getCoordinates of every glyph.
#
# usage: member_fixture.py OUT.ttf
import math
import sys

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import TTFont
from fontTools.ttLib.tables._g_l_y_f import Glyph, GlyphComponent


def simple(points):
    pen = TTGlyphPen(None)
    pen.moveTo(points[0])
    for p in points[1:]:
        pen.lineTo(p)
    pen.closePath()
    return pen.glyph()


def component(name, x=0, y=0, transform=None, match=None):
    c = GlyphComponent()
    c.glyphName = name
    c.flags = 0
    if match:
        c.firstPt, c.secondPt = match
    else:
        c.x, c.y = x, y
    if transform:
        c.transform = transform
    return c


def composite(*components):
    g = Glyph()
    g.numberOfContours = -1
    g.components = list(components)
    return g


big = [(round(400 + 300 * math.cos(2 * math.pi * i / 300)), round(400 + 300 * math.sin(2 * math.pi * i / 300)))
       for i in range(300)]
glyphs = {
    ".notdef": Glyph(),
    "dot": simple([(0, 0), (0, 100), (100, 100), (100, 0)]),
    "big": simple(big),
    "scaled": composite(component("dot", 10, 20, [[0.5, 0], [0, 0.5]]),
                        component("dot", -30, 40, [[0.5, 0], [0, 1.5]])),
    "twobytwo": composite(component("dot", 100, -50, [[0.8, 0.3], [-0.2, 0.9]])),
    "matched": composite(component("big"), component("dot", match=(280, 2)),
                         component("dot", transform=[[0.5, 0], [0, 0.5]], match=(3, 1))),
    "nested": composite(component("scaled"), component("matched", 5, 5)),
}
order = list(glyphs)
fb = FontBuilder(1000, isTTF=True)
fb.setupGlyphOrder(order)
fb.setupCharacterMap({})
fb.setupGlyf(glyphs)
fb.setupHorizontalMetrics({name: (1000, 0) for name in order})
fb.setupHorizontalHeader(ascent=800, descent=-200)
fb.setupOS2()
fb.setupPost()
fb.setupNameTable({"familyName": "Members", "styleName": "Regular"})
fb.save(sys.argv[1])

# Read back, so that the transforms are the F2Dot14 values stored.
glyf = TTFont(sys.argv[1])["glyf"]
for gid, name in enumerate(order):
    g = glyf[name]
    words = ["glyph", str(gid), name]
    if g.numberOfContours != 0:
        coords, ends, flags = g.getCoordinates(glyf)
        words += ["e"] + [str(e) for e in ends] + ["p"]
        for (x, y), f in zip(coords, flags):
            words += [repr(float(x)), repr(float(y)), str(f & 1)]
    print(" ".join(words))
