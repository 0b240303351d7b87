# fontTools as the oracle of the outline hit tests and direction checks: for
# every simple glyph of a font, each contour's signed area (AreaPen) and
# nesting depth (how many other contours hold most of its points, PointInsidePen),
# and for sampled points inside the glyph's box the contours that hold them.
#
# usage: checks_oracle.py FONT GLYPHS POINTS_PER_GLYPH SEED
# output: "g GID n AREA0 DEPTH0 AREA1 DEPTH1 ..." per glyph, then per point
# "p GID X Y C..." (X and Y as Python reprs, C the holding contours).
import random
import sys

from fontTools.pens.areaPen import AreaPen
from fontTools.pens.pointInsidePen import PointInsidePen
from fontTools.pens.recordingPen import RecordingPen
from fontTools.ttLib import TTFont

font_path, glyph_limit, per_glyph, seed = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4])
font = TTFont(font_path)
glyf = font["glyf"]
glyph_set = font.getGlyphSet()
order = font.getGlyphOrder()
rng = random.Random(seed)


def contours_of(name):
    pen = RecordingPen()
    glyph_set[name].draw(pen)
    contours, current = [], []
    for op, args in pen.value:
        current.append((op, args))
        if op in ("closePath", "endPath"):
            contours.append(current)
            current = []
    return contours


def replay(contour, pen):
    for op, args in contour:
        getattr(pen, op)(*args)


def inside(contour, point):
    pen = PointInsidePen(glyph_set, point)
    replay(contour, pen)
    return pen.getResult()


def outline_points(glyph, index):
    """The on-curve and implied on-curve points of contour index, moved by a
    hair so that none shares a coordinate with a vertex of another contour
    (PointInsidePen counts such rays ambiguously)."""
    coords, ends, flags = glyph.getCoordinates(glyf)
    start = 0 if index == 0 else ends[index - 1] + 1
    pts = [(coords[k], flags[k] & 1) for k in range(start, ends[index] + 1)]
    result = []
    for k, (p, on) in enumerate(pts):
        q, q_on = pts[(k + 1) % len(pts)]
        if on:
            result.append(p)
        elif not q_on:
            result.append(((p[0] + q[0]) / 2, (p[1] + q[1]) / 2))
    return [(x + 1e-3, y + 1.7e-3) for x, y in result]


def depth_of(glyph, contours, index):
    """How many other contours hold most of the contour's points."""
    points = outline_points(glyph, index)
    return sum(1 for j, other in enumerate(contours)
               if j != index and 2 * sum(1 for p in points if inside(other, p)) > len(points))


out = []
done = 0
for gid, name in enumerate(order):
    glyph = glyf[name]
    if glyph.isComposite() or glyph.numberOfContours <= 0:
        continue
    if done >= glyph_limit:
        break
    done += 1
    contours = contours_of(name)
    words = ["g", str(gid), str(len(contours))]
    for i, contour in enumerate(contours):
        area = AreaPen(glyph_set)
        replay(contour, area)
        words += [repr(area.value), str(depth_of(glyph, contours, i))]
    out.append(" ".join(words))
    for _ in range(per_glyph):
        x = rng.uniform(glyph.xMin, glyph.xMax)
        y = rng.uniform(glyph.yMin, glyph.yMax)
        holding = [str(i) for i, contour in enumerate(contours) if inside(contour, (x, y))]
        out.append(" ".join(["p", str(gid), repr(x), repr(y)] + holding))
print("\n".join(out))
