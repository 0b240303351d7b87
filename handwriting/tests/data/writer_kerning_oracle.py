# The kerning of character pairs in a font written by a writer font beside
# the writer's own, the oracle of the Add Kerning tests.
#
#   writer_kerning_oracle.py OURS WRITER PAIRS
#
# PAIRS holds one pair of characters per line. Prints per pair "left right
# ours writer": the code points, HarfBuzz's adjustment of the pair (the
# left glyph's advance with 'kern' less the one without) in OURS, and the
# same in WRITER scaled to the cell (times the ratio of OURS' H ink height
# in em to WRITER's), both in thousandths of an em.
import subprocess
import sys

from fontTools.pens.boundsPen import BoundsPen
from fontTools.ttLib import TTFont


def first_advances(font, text_path, features):
    out = subprocess.run(["hb-shape", "--no-glyph-names", "--no-clusters", "--features=" + features,
                          "--text-file=" + text_path, font], check=True, capture_output=True, text=True).stdout
    return [int(line.strip("[]").split("|")[0].split("+")[1].split(",")[0]) for line in out.splitlines()]


def kerning(font, text_path):
    upem = TTFont(font, lazy=True)["head"].unitsPerEm
    on, off = first_advances(font, text_path, "kern"), first_advances(font, text_path, "-kern")
    return [1000 * (a - b) / upem for a, b in zip(on, off)]


def h_height(path):
    font = TTFont(path)
    glyphs = font.getGlyphSet()
    pen = BoundsPen(glyphs)
    glyphs[font.getBestCmap()[ord("H")]].draw(pen)
    return (pen.bounds[3] - pen.bounds[1]) / font["head"].unitsPerEm


def main():
    ours, writer, pairs_path = sys.argv[1], sys.argv[2], sys.argv[3]
    pairs = [line.rstrip("\n") for line in open(pairs_path, encoding="utf-8") if len(line.rstrip("\n")) == 2]
    ratio = h_height(ours) / h_height(writer)
    for pair, o, w in zip(pairs, kerning(ours, pairs_path), kerning(writer, pairs_path)):
        print(ord(pair[0]), ord(pair[1]), round(o), round(w * ratio))


if __name__ == "__main__":
    main()
