#!/usr/bin/python3
"""Writes the glyph outlines of the overlap-removal tests and benchmark.

Run once; the output is committed. DejaVu Sans gives quadratic outlines
(every glyph of the printable ASCII and Latin-1 ranges), FreeSans (CFF) the
cubic ones (the same characters, fewer of them). Format, one item a line:
  glyph <name> <q|c> <contour count>
  contour <point count>
  <x> <y> <1 on-curve | 0 off-curve>
"""
import sys
from fontTools.ttLib import TTFont
from fontTools.pens.recordingPen import DecomposingRecordingPen

DEJAVU = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
FREESANS = "/usr/share/fonts/opentype/freefont/FreeSans.otf"


def contours_of(font, name, kind):
    pen = DecomposingRecordingPen(font.getGlyphSet())
    font.getGlyphSet()[name].draw(pen)
    contours, current = [], []
    for op, args in pen.value:
        if op == "moveTo":
            current = [(args[0], 1)]
        elif op == "lineTo":
            current.append((args[0], 1))
        elif op == "qCurveTo":
            pts = list(args)
            if pts[-1] is None:  # a contour of off-curve points only
                pts = pts[:-1]
                current = [(p, 0) for p in pts]
                continue
            current += [(p, 0) for p in pts[:-1]] + [(pts[-1], 1)]
        elif op == "curveTo":
            current += [(args[0], 0), (args[1], 0), (args[2], 1)]
        elif op in ("closePath", "endPath"):
            if len(current) > 1 and current[-1] == current[0]:
                current.pop()
            if len(current) >= 3:
                contours.append(current)
            current = []
    return contours


def write_font(out, path, kind, codes):
    font = TTFont(path)
    cmap = font.getBestCmap()
    for code in codes:
        name = cmap.get(code)
        if not name:
            continue
        contours = contours_of(font, name, kind)
        if not contours:
            continue
        out.write(f"glyph {name} {kind} {len(contours)}\n")
        for contour in contours:
            out.write(f"contour {len(contour)}\n")
            for (x, y), on in contour:
                out.write(f"{round(x)} {round(y)} {on}\n")


def main():
    out = open(sys.argv[1], "w") if len(sys.argv) > 1 else sys.stdout
    latin = list(range(0x21, 0x7F)) + list(range(0xA1, 0x100))
    write_font(out, DEJAVU, "q", latin)
    write_font(out, FREESANS, "c", list(range(0x41, 0x5B)) + list(range(0x61, 0x7B)) + [0x26, 0x40, 0xDF, 0xE6])


if __name__ == "__main__":
    main()
