#!/usr/bin/python3
"""Usage: kerning_against_writers.py BUILD_DIR [WORK_DIR]

Add Kerning beside the writers' own kerning. For each writer font the
template "Basic Character Set" is filled with it (draw_test_pages), a font
is generated from the page with generate_font --kerning, and per pair the
table prints, in thousandths of an em:

  ours   Add Kerning's adjustment of the pair (HarfBuzz, kern on less off)
  part   the adjustment the optical measure gives the pair as written, done
         here apart from the engine: FreeType's raster of our glyphs at
         200 pixels per em, the edge profiles, the optical distance and the
         bisection to 25 pixels, less the facing ink side bearings (no
         calibration against the stem pairs, no limits)
  src    the writer's own kerning, scaled to the cell: its adjustment
         times the ratio of our H's ink height (in em) to the writer's
  gap    the nearest horizontal ink distance of the kerned pair, ours
  sgap   the same in the writer font with its kerning, scaled likewise
  x      ours / src when both tighten, "-" otherwise

A printed comparison, not a target. Writers without kerning (a
handwriting font) show src 0. Run it with two builds (main's and a
branch's) for a before and after.
"""
import math
import os
import subprocess
import sys
import tempfile

import numpy
from fontTools.pens.boundsPen import BoundsPen
from fontTools.ttLib import TTFont
from PIL import Image, ImageDraw, ImageFont

WRITERS = [
    ("DejaVu Sans", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"),
    ("DejaVu Serif", "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf"),
    ("Comic Neue", "/usr/share/fonts/opentype/comic-neue/ComicNeue-Regular.otf"),
    ("DkgHandwriting", "/usr/share/fonts/truetype/fifthhorseman/dkg.ttf"),
]
PUNCTUATED = "rPTVWYF"
PAIRS = [l + p for l in PUNCTUATED for p in ".,"] + ["AT", "AV", "To", "LT", "HH"]
TEMPLATE = "Basic Character Set"
RASTER_HEIGHT, PIXELS_PER_EM, TARGET = 400, 200, 25


def first_advances(font, pairs, features, folder):
    text = os.path.join(folder, "pairs.txt")
    with open(text, "w", encoding="utf-8") as out:
        out.write("".join(p + "\n" for p in pairs))
    shaped = subprocess.run(["hb-shape", "--no-glyph-names", "--no-clusters", "--features=" + features,
                             "--text-file=" + text, font], check=True, capture_output=True, text=True).stdout
    return [int(line.strip("[]").split("|")[0].split("+")[1].split(",")[0]) for line in shaped.splitlines()]


def kerning(font, pairs, folder):
    on = first_advances(font, pairs, "kern", folder)
    off = first_advances(font, pairs, "-kern", folder)
    return {p: a - b for p, a, b in zip(pairs, on, off)}


class Ink:
    """Rows of ink of the characters at one pixel per font unit."""

    def __init__(self, path):
        self.upem = TTFont(path, lazy=True)["head"].unitsPerEm
        self.font = ImageFont.truetype(path, self.upem, layout_engine=ImageFont.Layout.BASIC)
        self.cache = {}

    def glyph(self, ch):
        if ch not in self.cache:
            mask, (left, top) = self.font.getmask2(ch, anchor="ls")
            width, height = mask.size
            rows = {}
            if width and height:
                ink = numpy.array(mask, dtype=numpy.uint8).reshape(height, width) >= 128
                for y in range(height):
                    xs = numpy.flatnonzero(ink[y])
                    if xs.size:
                        rows[top + y] = (left + int(xs[0]), left + int(xs[-1]) + 1)
            self.cache[ch] = (self.font.getlength(ch), rows)
        return self.cache[ch]

    def height(self, ch):
        rows = self.glyph(ch)[1]
        return (max(rows) - min(rows) + 1) / self.upem if rows else 0

    def gap(self, pair, kern):
        advance, left = self.glyph(pair[0])
        right = self.glyph(pair[1])[1]
        gaps = [advance + kern - left[y][1] + right[y][0] for y in left if y in right]
        return min(gaps) / self.upem if gaps else float("nan")


class OpticalMeasure:
    """The optical pair measure over FreeType rasters of a font's glyphs."""

    def __init__(self, path):
        self.tt = TTFont(path)
        self.glyphs = self.tt.getGlyphSet()
        self.cmap = self.tt.getBestCmap()
        self.scale = PIXELS_PER_EM / self.tt["head"].unitsPerEm
        self.font = ImageFont.truetype(path, PIXELS_PER_EM)
        self.cache = {}

    def box(self, ch):
        name = self.cmap[ord(ch)]
        pen = BoundsPen(self.glyphs)
        self.glyphs[name].draw(pen)
        return pen.bounds, self.tt["hmtx"][name][0]

    def raster(self, ch):
        if ch not in self.cache:
            (x_min, _, x_max, _), _ = self.box(ch)
            width = min(max(round((x_max - x_min) * self.scale) + 2, 3), 2000) + 1
            image = Image.new("L", (width, RASTER_HEIGHT), 255)
            ImageDraw.Draw(image).text((1 - round(x_min * self.scale), round(0.75 * RASTER_HEIGHT)), ch,
                                       font=self.font, fill=0, anchor="ls")
            ink = numpy.array(image) < 200
            left, right = [], []
            for y in range(RASTER_HEIGHT):
                xs = numpy.flatnonzero(ink[y])
                if xs.size:
                    left.append((xs[0], y))
                    right.append((xs[-1], y))
            self.cache[ch] = ((x_max - x_min) * self.scale, numpy.array(left, float), numpy.array(right, float))
        return self.cache[ch]

    @staticmethod
    def distance(left, right, offset):
        width, _, edge = left
        _, facing, _ = right
        dx = facing[None, :, 0] - edge[:, None, 0] + width + offset
        dy = edge[:, None, 1] - facing[None, :, 1]
        d = numpy.sqrt(dx * dx + dy * dy)
        least = d.min()
        nearest = numpy.concatenate([d.min(axis=0), d.min(axis=1)])
        close = int((nearest < least + 18).sum())
        band = nearest[nearest <= least + 15]
        average = ((0.4 * numpy.sin(math.pi * (band - least) / 15) + 0.7) * band).sum() / band.size
        counts = [int(((nearest >= least + a) & (nearest < least + a + 3)).sum()) for a in (0, 3, 6)]
        if band.size * 0.3 > counts[0] + counts[1]:
            average *= 0.95
        if band.size * 0.4 > sum(counts):
            average *= 0.95
        return average / (close / RASTER_HEIGHT + 0.5)

    def adjustment(self, pair):
        left, right = self.raster(pair[0]), self.raster(pair[1])
        offset, step = 0, TARGET
        while step >= 0.01:
            offset += -step if self.distance(left, right, offset - 2) > TARGET else step
            step /= 2
        (_, _, left_max, _), advance = self.box(pair[0])
        (right_min, _, _, _), _ = self.box(pair[1])
        return round(offset / self.scale) - round(advance - left_max) - round(right_min)


def generated_font(build, writer, folder):
    pages = subprocess.run([os.path.join(build, "draw_test_pages"), TEMPLATE, folder, "--dpi", "150", "--write",
                            "--hand", writer], check=True, capture_output=True, text=True).stdout.split()
    out = os.path.join(folder, "kerned.ttf")
    subprocess.run([os.path.join(build, "tools", "generate_font"), "--kerning", "--template", TEMPLATE, out] + pages,
                   check=True, capture_output=True)
    return out


def main():
    if len(sys.argv) < 2:
        print(__doc__)
        return 2
    build = sys.argv[1]
    root = sys.argv[2] if len(sys.argv) > 2 else tempfile.mkdtemp(prefix="kerning_writers_")
    print("thousandths of an em; src and sgap scaled to the cell by the H heights")
    print("%-15s %-4s %6s %6s %6s %5s %6s %6s" % ("writer", "pair", "ours", "part", "src", "x", "gap", "sgap"))
    for name, path in WRITERS:
        folder = os.path.join(root, name.replace(" ", ""))
        os.makedirs(folder, exist_ok=True)
        ours_path = generated_font(build, path, folder)
        ours, source, optical = Ink(ours_path), Ink(path), OpticalMeasure(ours_path)
        ratio = ours.height("H") / source.height("H")
        ours_kern = kerning(ours_path, PAIRS, folder)
        source_kern = kerning(path, PAIRS, folder)
        for pair in PAIRS:
            o = 1000 * ours_kern[pair] / ours.upem
            s = 1000 * source_kern[pair] / source.upem * ratio
            times = "%5.2f" % (o / s) if o < 0 and s < 0 else "    -"
            part = 1000 * optical.adjustment(pair) / ours.upem
            print("%-15s %-4s %6.0f %6.0f %6.0f %s %6.0f %6.0f" % (
                name, pair, o, part, s, times, 1000 * ours.gap(pair, ours_kern[pair]),
                1000 * ratio * source.gap(pair, source_kern[pair])))
    return 0


if __name__ == "__main__":
    sys.exit(main())
