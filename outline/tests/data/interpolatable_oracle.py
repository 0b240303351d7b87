# fontTools.varLib.interpolatable as the oracle of master matching: reads
# two masters of the same glyphs from a text file and prints each
# problem it finds, one JSON object a line, then "problems N".
#
# usage: interpolatable_oracle.py OUTLINES
# OUTLINES: "glyph NAME" lines, each followed by that glyph's two masters:
# "master", then per contour "c X Y ON X Y ON ..." (ON 1 or 0).
import json
import sys

from fontTools.pens.pointPen import PointToSegmentPen
from fontTools.varLib import interpolatable


class Glyph:
    def __init__(self):
        self.contours = []

    def draw(self, pen, outputImpliedClosingLine=False):
        point_pen = PointToSegmentPen(pen, outputImpliedClosingLine=outputImpliedClosingLine)
        for contour in self.contours:
            point_pen.beginPath()
            for k, (x, y, on) in enumerate(contour):
                previous_on = contour[k - 1][2]
                kind = None if not on else ("line" if previous_on else "qcurve")
                point_pen.addPoint((x, y), kind)
            point_pen.endPath()


masters = [{}, {}]
name, current = None, -1
for line in open(sys.argv[1]):
    words = line.split()
    if not words:
        continue
    if words[0] == "glyph":
        name, current = words[1], -1
    elif words[0] == "master":
        current += 1
        masters[current][name] = Glyph()
    else:
        values = [float(v) for v in words[1:]]
        masters[current][name].contours.append(
            [(values[i], values[i + 1], values[i + 2] == 1) for i in range(0, len(values), 3)])

problems = interpolatable.test(masters, glyphs=list(masters[0].keys()), names=["main", "layer"])
count = 0
for glyph, found in problems.items():
    for problem in found:
        count += 1
        print(json.dumps({"glyph": glyph, **{k: str(v) for k, v in problem.items()}}))
print("problems", count)
