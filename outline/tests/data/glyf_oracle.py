# fontTools as the oracle of the glyf records: dumps every glyph of a font
# (coordinates, on-curve flags, end points, members, instructions, control
# and ink bounds), and checks records written by our writer: each decompiles
# with Glyph(data) to the font's own values, and, when asked, the font with
# our records (bounds kept as written) passes ots-sanitize.
#
# usage: glyf_oracle.py FONT RECORDS|- [ASSEMBLED|-]
import subprocess
import sys

from fontTools.pens.boundsPen import BoundsPen, ControlBoundsPen
from fontTools.ttLib import TTFont
from fontTools.ttLib.tables._g_l_y_f import Glyph

KEPT_FLAGS = 0x0004 | 0x0200 | 0x0400 | 0x0800 | 0x1000

font_path, records_path = sys.argv[1], sys.argv[2]
assembled_path = sys.argv[3] if len(sys.argv) > 3 else "-"
font = TTFont(font_path)
glyf = font["glyf"]
order = font.getGlyphOrder()
glyph_set = font.getGlyphSet()


def num(v):
    return repr(float(v))


def describe(glyph):
    """The values our reader keeps, as words."""
    words = [str(glyph.numberOfContours)]
    if glyph.isComposite():
        for c in glyph.components:
            t = getattr(c, "transform", [[1, 0], [0, 1]])
            place = ("m", c.firstPt, c.secondPt) if hasattr(c, "firstPt") else ("c", c.x, c.y)
            words += [place[0], str(font.getGlyphID(c.glyphName)), str(place[1]), str(place[2]),
                      str(c.flags & KEPT_FLAGS), num(t[0][0]), num(t[0][1]), num(t[1][0]), num(t[1][1])]
    elif glyph.numberOfContours > 0:
        coords, ends, flags = glyph.getCoordinates(glyf)
        words += ["e"] + [str(e) for e in ends] + ["p"]
        for (x, y), f in zip(coords, flags):
            words += [str(x), str(y), str(f & 1)]
    program = getattr(glyph, "program", None)
    words += ["i", program.getBytecode().hex() if program is not None else ""]
    return words


def bounds(pen_class, name):
    # The decomposed record itself: the glyph set's drawing shifts every
    # glyph and member by its hmtx lsb - xMin.
    glyph = glyf[name]
    if glyph.numberOfContours == 0:
        return None
    coords, ends, flags = glyph.getCoordinates(glyf)
    flat = Glyph()
    flat.numberOfContours = len(ends)
    flat.coordinates, flat.endPtsOfContours, flat.flags = coords, ends, flags
    pen = pen_class(glyph_set)
    flat.draw(pen, glyf)
    return pen.bounds


for gid, name in enumerate(order):
    glyph = glyf[name]
    line = ["glyph", str(gid)] + describe(glyph)
    for pen in (ControlBoundsPen, BoundsPen):
        b = bounds(pen, name)
        line += ["b"] + (["none"] if b is None else [num(v) for v in b])
    print(" ".join(line))

if records_path != "-":
    differs = 0
    ours = {}
    with open(records_path) as f:
        for line in f:
            parts = line.split()
            ours[int(parts[0])] = bytes.fromhex(parts[1]) if len(parts) > 1 else b""
    for gid, name in enumerate(order):
        mine = Glyph(ours[gid])
        mine.expand(glyf)
        if describe(mine) != describe(glyf[name]):
            differs += 1
            if differs <= 5:
                print("differs", gid, name, " ".join(describe(mine))[:300])
        ours[gid] = mine
    print("decompiled", len(ours), "differs", differs)
    if assembled_path != "-":
        for gid, name in enumerate(order):
            glyf.glyphs[name] = ours[gid]
        font.recalcBBoxes = False
        font.save(assembled_path)
        run = subprocess.run(["ots-sanitize", assembled_path], capture_output=True, text=True)
        print("ots", run.returncode, (run.stdout + run.stderr).replace("\n", " | ")[:500])
