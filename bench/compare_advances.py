#!/usr/bin/python3
"""Usage: compare_advances.py OURS.ttf [REFERENCE.ttf]

Compares the advance widths of a font generated from pages written in
DejaVu Sans (draw_template_page.py) with DejaVu Sans' own, scaled by
1720.3 / 1493 (our cap height over DejaVu's): per character the relative
difference (ours - reference) / reference, then the median and the worst
of their sizes. A printed figure, not a target. Characters without an
outline in either font and zero reference advances are left out.
"""
import statistics
import sys

from fontTools.ttLib import TTFont

SCALE = 1720.3 / 1493
DEJAVU = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"


def advances(font):
    cmap = font.getBestCmap()
    metrics = font["hmtx"].metrics
    glyf = font["glyf"] if "glyf" in font else None
    result = {}
    for code, name in cmap.items():
        if glyf is not None and glyf[name].numberOfContours == 0:
            continue
        result[code] = metrics[name][0]
    return result


def main():
    if len(sys.argv) < 2:
        print(__doc__)
        return 2
    ours = advances(TTFont(sys.argv[1]))
    reference = advances(TTFont(sys.argv[2] if len(sys.argv) > 2 else DEJAVU))
    rows = []
    for code in sorted(set(ours) & set(reference)):
        expected = reference[code] * SCALE
        if expected <= 0:
            continue
        rows.append(((ours[code] - expected) / expected, code, ours[code], expected))
    if not rows:
        print("no common characters")
        return 1
    sizes = [abs(r[0]) for r in rows]
    signed = [r[0] for r in rows]
    worst = max(rows, key=lambda r: abs(r[0]))
    print("characters %d" % len(rows))
    print("median |relative difference| %.3f  median signed %.3f" % (statistics.median(sizes),
                                                                      statistics.median(signed)))
    print("worst %.3f at U+%04X (ours %d, reference x %.4f = %.0f)" % (worst[0], worst[1], worst[2], SCALE,
                                                                       worst[3]))
    for code in (ord("H"), ord("n"), ord("o"), ord("i")):
        for r in rows:
            if r[1] == code:
                print("  %s ours %d reference x scale %.0f  %+.3f" % (chr(code), r[2], r[3], r[0]))
    return 0


if __name__ == "__main__":
    sys.exit(main())
