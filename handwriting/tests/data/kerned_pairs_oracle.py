# HarfBuzz's kerning and FreeType's ink distances of character pairs of a
# font, the oracle of the Add Kerning tests.
#
#   kerned_pairs_oracle.py FONT PAIRS
#
# PAIRS holds one pair of characters per line. Prints per pair
# "left right kern gap": the code points, the shaped advance of the left
# glyph with 'kern' less the one without, and the nearest horizontal
# distance between the two glyphs' ink over the rows where both have ink,
# set at their advances without kerning (1000000 when no row holds both),
# all in font units.
import subprocess
import sys

import numpy

from fontTools.ttLib import TTFont
from PIL import ImageFont


def first_advances(font, text_path, features):
    out = subprocess.run(["hb-shape", "--no-glyph-names", "--no-clusters", "--features=" + features,
                          "--text-file=" + text_path, font], check=True, capture_output=True, text=True).stdout
    result = []
    for line in out.splitlines():
        first = line.strip("[]").split("|")[0]
        result.append(int(first.split("+")[1].split(",")[0]))
    return result


def profiles(path, upem, characters):
    font = ImageFont.truetype(path, upem, layout_engine=ImageFont.Layout.BASIC)
    rows = {}
    for ch in characters:
        mask, (left, top) = font.getmask2(ch, anchor="ls")
        width, height = mask.size
        ink = numpy.array(mask, dtype=numpy.uint8).reshape(height, width) >= 128 if width and height else None
        glyph = {}
        for y in range(height):
            xs = numpy.flatnonzero(ink[y])
            if xs.size:
                glyph[top + y] = (left + int(xs[0]), left + int(xs[-1]) + 1)
        rows[ch] = (font.getlength(ch), glyph)
    return rows


def main():
    font_path, pairs_path = sys.argv[1], sys.argv[2]
    pairs = [line.rstrip("\n") for line in open(pairs_path, encoding="utf-8") if len(line.rstrip("\n")) == 2]
    upem = TTFont(font_path, lazy=True)["head"].unitsPerEm
    rows = profiles(font_path, upem, sorted({c for p in pairs for c in p}))
    kerned = first_advances(font_path, pairs_path, "kern")
    plain = first_advances(font_path, pairs_path, "-kern")
    for (left, right), with_kern, without in zip(pairs, kerned, plain):
        advance, left_rows = rows[left]
        _, right_rows = rows[right]
        gaps = [advance - left_rows[y][1] + right_rows[y][0] for y in left_rows if y in right_rows]
        gap = round(min(gaps)) if gaps else 1000000
        print(ord(left), ord(right), with_kern - without, gap)


if __name__ == "__main__":
    main()
