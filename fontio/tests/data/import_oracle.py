# fontTools as the oracle of the font import: for each font given, writes
# OUTDIR/<font file name>.txt with what the importer must find:
#   glyphs N
#   char CODE GID        the best cmap without glyph 0 (the Mac Roman
#                        subtable adds nothing to a font with a Unicode map)
#   name ID HEXUTF8      Windows English names, IDs 0-14 and 16-25
#   gname GID NAME       post glyph names (fontTools' renamed duplicates left out)
#   metric GID ADVANCE LSB   LSB the computed xMin (unrounded) when head
#                        flags bit 1 is set, else the hmtx value; "-" for
#                        an empty glyph
#   glyph GID WORDS      contours, end points, points with on-curve flags,
#                        members (matched points given as offsets), instructions
#
# usage: import_oracle.py OUTDIR FONT...
import os
import sys
from multiprocessing import Pool

from fontTools.ttLib import TTFont

KEPT_FLAGS = 0x0004 | 0x0200 | 0x0400 | 0x0800 | 0x1000


def num(v):
    return repr(float(v))


def members(font, glyf, glyph):
    words = []
    coords = []
    for c in glyph.components:
        t = getattr(c, "transform", [[1, 0], [0, 1]])
        sub, _, _ = glyf[c.glyphName].getCoordinates(glyf)
        sub = sub.copy()
        sub.transform(t)
        if hasattr(c, "firstPt"):
            x1, y1 = coords[c.firstPt]
            x2, y2 = sub[c.secondPt]
            dx, dy = x1 - x2, y1 - y2
        else:
            dx, dy = c.x, c.y
        sub.translate((dx, dy))
        coords.extend(sub)
        words += ["c", str(font.getGlyphID(c.glyphName)), str(int(dx)), str(int(dy)), str(c.flags & KEPT_FLAGS),
                  num(t[0][0]), num(t[0][1]), num(t[1][0]), num(t[1][1])]
    return words


def describe(font, glyf, glyph):
    words = [str(glyph.numberOfContours)]
    if glyph.isComposite():
        words += members(font, glyf, glyph)
    elif glyph.numberOfContours > 0:
        coords, ends, flags = glyph.getCoordinates(glyf)
        words += ["e"] + [str(e) for e in ends] + ["p"]
        for (x, y), f in zip(coords, flags):
            words += [str(x), str(y), str(f & 1)]
    program = getattr(glyph, "program", None)
    words += ["i", program.getBytecode().hex() if program is not None else ""]
    return words


def dump(args):
    outdir, path = args
    font = TTFont(path)
    order = font.getGlyphOrder()
    glyf, hmtx = font["glyf"], font["hmtx"]
    lines = ["glyphs %d" % len(order)]
    chars = {c: font.getGlyphID(n) for c, n in font.getBestCmap().items()}
    lines += ["char %d %d" % (c, g) for c, g in sorted(chars.items()) if g != 0]
    for r in font["name"].names:
        if r.platformID == 3 and r.platEncID == 1 and r.langID == 0x409 and r.nameID <= 25 and r.nameID != 15:
            lines.append("name %d %s" % (r.nameID, r.toUnicode().encode("utf-8").hex()))
    lines += ["gname %d %s" % (i, n) for i, n in enumerate(order) if "#" not in n]
    bit1 = font["head"].flags & 2
    for i, n in enumerate(order):
        g = glyf[n]
        advance, lsb = hmtx[n]
        coords = g.getCoordinates(glyf)[0] if g.numberOfContours != 0 else []
        if len(coords) == 0:
            lsb = "-"
        elif bit1:
            # Unrounded: scaled members give half units, rounded by each side's rule.
            lsb = repr(float(min(x for x, _ in coords)))
        lines.append("metric %d %d %s" % (i, advance, lsb))
    for i, n in enumerate(order):
        lines.append("glyph %d %s" % (i, " ".join(describe(font, glyf, glyf[n]))))
    with open(os.path.join(outdir, os.path.basename(path) + ".txt"), "w") as f:
        f.write("\n".join(lines) + "\n")
    return path


if __name__ == "__main__":
    outdir, fonts = sys.argv[1], sys.argv[2:]
    with Pool(min(4, len(fonts))) as pool:
        for done in pool.imap_unordered(dump, [(outdir, p) for p in fonts]):
            print(done)
