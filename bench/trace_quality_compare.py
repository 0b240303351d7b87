#!/usr/bin/python3
"""Traced glyphs beside potrace's, both against the source font's outlines.

Usage: trace_quality_compare.py TRACE_CELLS [WORK_DIR] [--repeat K] [--quick]

Draws the cells of a character set from DejaVu Sans and DejaVu Serif
Italic at 300 and 600 dpi (capitals about 170 and 340 pixels tall) from the
fonts' own outlines, in four forms: anti-aliased, black and white (half
coverage), anti-aliased with noise, and anti-aliased through a JPEG pass.
trace_cells traces every cell with our tracer and with potrace's library
(the same ink, default parameters, the two taking turns); potrace's cubics
are made quadratic by fontTools' cu2qu within one font unit, as the common
font pipeline does. Printed for both, per font, size and form and over
all: the intersection over union of each glyph with the source outline
placed in the cell (median and minimum), the share of on-curve points
whose turn angle lies between 3 and 35 degrees (directions to the
neighbouring points, on- or off-curve), points per glyph, and the time per
cell (medians of in-process runs, and their ratio). Also writes
WORK_DIR/ago.png: "ago@RsQ&" at 300 px per em from the source, from our
300 dpi cells and from potrace's, with the on-curve points in red and the
off-curve points in blue. Needs Debian's python3-fonttools, python3-pil,
python3-numpy and libpotrace (linked into trace_cells).
"""

import math
import random
import statistics
import subprocess
import sys
from pathlib import Path

import numpy as np
from PIL import Image, ImageChops, ImageDraw
from fontTools.cu2qu import curve_to_quadratic
from fontTools.pens.basePen import BasePen
from fontTools.ttLib import TTFont

FONTS = {
    "sans": "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "serif-italic": "/usr/share/fonts/truetype/dejavu/DejaVuSerif-Italic.ttf",
}
CHARACTERS = ("ABCDEFGHIJKLMNOPQRSTUVWXYZ"
              "abcdefghijklmnopqrstuvwxyz"
              "0123456789&@%?!$#")
QUICK_CHARACTERS = "agoe@RsQ&CGkxENn"
# Cell side, pixels per em (DejaVu's capitals are 0.729 em tall), baseline
# and the supersampling of the drawing.
SIZES = {
    "300dpi": (300, 233, 235, 8),
    "600dpi": (600, 466, 470, 4),
}
FORMS = ("aa", "bw", "noise", "jpeg")
SAMPLE = "ago@RsQ&"
KINK_LOW, KINK_HIGH = 3.0, 35.0


# --- Outlines ------------------------------------------------------------------

class PolygonPen(BasePen):
    """Flattens a glyph into closed polygons in font units."""

    def __init__(self, glyph_set):
        super().__init__(glyph_set)
        self.polygons, self.current = [], []

    def _moveTo(self, p):
        self.current = [p]

    def _lineTo(self, p):
        self.current.append(p)

    def _qCurveToOne(self, p1, p2):
        p0 = self._getCurrentPoint()
        self.current += quadratic_points(p0, p1, p2)

    def _curveToOne(self, p1, p2, p3):
        p0 = self._getCurrentPoint()
        self.current += cubic_points(p0, p1, p2, p3)

    def _closePath(self):
        if len(self.current) > 2:
            self.polygons.append(self.current)
        self.current = []

    _endPath = _closePath


def quadratic_points(p0, c, p2, segment=2.0):
    """Points along a quadratic, about segment apart (its units), p0 left out."""
    n = max(4, int(math.ceil((math.dist(p0, c) + math.dist(c, p2)) / segment)))
    out = []
    for k in range(1, n + 1):
        t = k / n
        u = 1 - t
        out.append((u * u * p0[0] + 2 * t * u * c[0] + t * t * p2[0], u * u * p0[1] + 2 * t * u * c[1] + t * t * p2[1]))
    return out


def cubic_points(p0, c1, c2, p3):
    n = max(4, int(math.ceil((math.dist(p0, c1) + math.dist(c1, c2) + math.dist(c2, p3)) / 2)))
    out = []
    for k in range(1, n + 1):
        t = k / n
        u = 1 - t
        out.append(tuple(u ** 3 * p0[i] + 3 * t * u * u * c1[i] + 3 * t * t * u * c2[i] + t ** 3 * p3[i] for i in (0, 1)))
    return out


class SourceFont:
    def __init__(self, path):
        self.font = TTFont(path)
        self.glyphs = self.font.getGlyphSet()
        self.cmap = self.font.getBestCmap()
        self.upm = self.font["head"].unitsPerEm

    def advance(self, ch):
        return self.glyphs[self.cmap[ord(ch)]].width

    def polygons(self, ch, em, origin_x, baseline):
        """The glyph's outline in cell pixels (y down) at em pixels per em,
        its origin at (origin_x, baseline)."""
        pen = PolygonPen(self.glyphs)
        self.glyphs[self.cmap[ord(ch)]].draw(pen)
        f = em / self.upm
        return [[(origin_x + x * f, baseline - y * f) for x, y in poly] for poly in pen.polygons]

    def cell_polygons(self, ch, side, em, baseline):
        return self.polygons(ch, em, side / 2 - self.advance(ch) * em / self.upm / 2, baseline)


def fill_mask(polygons, width, height, factor):
    """Even-odd fill at factor x factor samples per pixel: one L image."""
    mask = Image.new("L", (width * factor, height * factor), 0)
    for poly in polygons:
        layer = Image.new("L", mask.size, 0)
        ImageDraw.Draw(layer).polygon([(x * factor, y * factor) for x, y in poly], fill=255)
        mask = ImageChops.logical_xor(mask.convert("1"), layer.convert("1")).convert("L")
    return mask


def draw_cell(polygons, side, factor, form, seed):
    """The cell picture of a source outline in one of the forms."""
    cover = np.asarray(fill_mask(polygons, side, side, factor).resize((side, side), Image.BOX), dtype=np.float64)
    if form == "bw":
        grey = np.where(cover >= 127.5, 0, 255)
    else:
        grey = 255 - cover
    if form == "noise":
        rng = np.random.default_rng(seed)
        grey = grey + rng.normal(0, 24, grey.shape)
    picture = Image.fromarray(np.clip(np.rint(grey), 0, 255).astype(np.uint8), "L")
    if form == "jpeg":
        from io import BytesIO
        buffer = BytesIO()
        picture.save(buffer, "JPEG", quality=70)
        picture = Image.open(BytesIO(buffer.getvalue())).convert("L")
    return picture


# --- Traced contours -----------------------------------------------------------

def read_points(file):
    """Our contours: lists of (x, y, on)."""
    contours, current = [], []
    for line in Path(file).read_text().splitlines():
        if line == "Z":
            if current:
                contours.append(current)
            current = []
        elif line:
            x, y, on = line.split()
            current.append((float(x), float(y), on == "1"))
    return contours


def read_potrace(file, tolerance):
    """potrace's path as quadratic contours, each cubic made quadratic by
    cu2qu within the tolerance (pixels), as lists of (x, y, on)."""
    contours, current, position = [], [], None
    for line in Path(file).read_text().splitlines():
        parts = line.split()
        if not parts:
            continue
        op, values = parts[0], [float(v) for v in parts[1:]]
        if op == "M":
            current, position = [], (values[0], values[1])
        elif op == "L":
            position = (values[0], values[1])
            current.append((position[0], position[1], True))
        elif op == "C":
            c1, c2, p3 = (values[0], values[1]), (values[2], values[3]), (values[4], values[5])
            spline = curve_to_quadratic([position, c1, c2, p3], tolerance)
            for q in spline[1:-1]:
                current.append((q[0], q[1], False))
            current.append((p3[0], p3[1], True))
            position = p3
        elif op == "Z":
            if current:
                contours.append(current)
            current = []
    return contours


def contour_polygon(contour):
    """A quadratic contour (implied on-curve points between two off-curve
    ones) flattened."""
    if not contour:
        return []
    points = list(contour)
    if not any(on for _, _, on in points):
        (x0, y0, _), (x1, y1, _) = points[-1], points[0]
        points.insert(0, ((x0 + x1) / 2, (y0 + y1) / 2, True))
    start = next(i for i, (_, _, on) in enumerate(points) if on)
    points = points[start:] + points[:start]
    first = (points[0][0], points[0][1])
    out, current, control = [first], first, None
    for x, y, on in points[1:] + [points[0]]:
        p = (x, y)
        if on:
            if control is None:
                out.append(p)
            else:
                out += quadratic_points(current, control, p, 0.5)
            current, control = p, None
        elif control is None:
            control = p
        else:
            mid = ((control[0] + x) / 2, (control[1] + y) / 2)
            out += quadratic_points(current, control, mid, 0.5)
            current, control = mid, p
    return out


def turn_angles(contours):
    """The turn angle (degrees) at every on-curve point."""
    angles = []
    for contour in contours:
        n = len(contour)
        if n < 3:
            continue
        for i, (x, y, on) in enumerate(contour):
            if not on:
                continue
            px, py, _ = contour[i - 1]
            nx, ny, _ = contour[(i + 1) % n]
            a = (x - px, y - py)
            b = (nx - x, ny - y)
            la, lb = math.hypot(*a), math.hypot(*b)
            if la == 0 or lb == 0:
                angles.append(180.0)
                continue
            c = max(-1.0, min(1.0, (a[0] * b[0] + a[1] * b[1]) / (la * lb)))
            angles.append(math.degrees(math.acos(c)))
    return angles


def iou(polygons_a, polygons_b, side, factor=4):
    a = np.asarray(fill_mask(polygons_a, side, side, factor)) > 0
    b = np.asarray(fill_mask(polygons_b, side, side, factor)) > 0
    union = np.count_nonzero(a | b)
    return np.count_nonzero(a & b) / union if union else 1.0


# --- Runs ----------------------------------------------------------------------

def run_trace_cells(program, pictures, out, repeat):
    result = subprocess.run([str(program), str(pictures), str(out), "--repeat", str(repeat), "--with-potrace"],
                            check=True, capture_output=True, text=True)
    times = {}
    for line in result.stdout.splitlines()[:-1]:
        name = line.split()[0]
        values = dict(item.split("=") for item in line.split()[2:])
        times[Path(name).stem] = (float(values["ms"]), float(values["potrace_ms"]))
    return times


def measure(program, work, characters, repeat):
    rows = []
    sample_outlines = {}
    for font_name, font_path in FONTS.items():
        font = SourceFont(font_path)
        chars = [ch for ch in characters if ord(ch) in font.cmap]
        for size, (side, em, baseline, factor) in SIZES.items():
            sources = {ch: font.cell_polygons(ch, side, em, baseline) for ch in chars}
            for form in FORMS:
                folder = work / font_name / size / form
                cells = folder / "cells"
                cells.mkdir(parents=True, exist_ok=True)
                names = {}
                for index, ch in enumerate(chars):
                    name = "c%03d_U%04X" % (index, ord(ch))
                    names[name] = ch
                    draw_cell(sources[ch], side, factor, form, index).save(cells / (name + ".png"))
                times = run_trace_cells(program, cells, folder / "traced", repeat)
                tolerance = em / font.upm  # one font unit in pixels
                figures = {"ours": {"iou": [], "angles": [], "points": []},
                           "potrace": {"iou": [], "angles": [], "points": []}}
                for name, ch in names.items():
                    traced = {"ours": read_points(folder / "traced" / (name + ".txt")),
                              "potrace": read_potrace(folder / "traced" / (name + ".potrace.txt"), tolerance)}
                    for who, contours in traced.items():
                        f = figures[who]
                        f["iou"].append(iou([contour_polygon(c) for c in contours], sources[ch], side))
                        f["angles"] += turn_angles(contours)
                        f["points"].append(sum(len(c) for c in contours))
                        if font_name == "sans" and size == "300dpi" and form == "aa" and ch in SAMPLE:
                            sample_outlines[(who, ch)] = contours
                ours_ms = [t[0] for t in times.values()]
                potrace_ms = [t[1] for t in times.values()]
                rows.append((font_name, size, form, figures, ours_ms, potrace_ms))
                print_row(rows[-1])
                sys.stdout.flush()
    return rows, sample_outlines


def kink_share(angles):
    return sum(1 for a in angles if KINK_LOW <= a <= KINK_HIGH) / max(1, len(angles))


def print_row(row):
    font_name, size, form, figures, ours_ms, potrace_ms = row
    o, p = figures["ours"], figures["potrace"]
    print("%-12s %-6s %-5s | IoU med %.4f min %.4f | %.4f %.4f | kinks %5.1f%% %5.1f%% | pts %6.1f %6.1f | "
          "ms %.3f %.3f ratio %.2fx" %
          (font_name, size, form, statistics.median(o["iou"]), min(o["iou"]), statistics.median(p["iou"]),
           min(p["iou"]), 100 * kink_share(o["angles"]), 100 * kink_share(p["angles"]),
           statistics.mean(o["points"]), statistics.mean(p["points"]), statistics.median(ours_ms),
           statistics.median(potrace_ms), statistics.median(ours_ms) / statistics.median(potrace_ms)))


def print_summary(rows):
    print()
    print("over all fonts and forms          ours                          potrace")
    groups = [(None, size, subset, label) for size in SIZES
              for subset, label in ((None, "all forms"), ("aa", "anti-aliased"))]
    # Each font over all its forms.
    groups += [(font_name, size, None, font_name) for font_name in FONTS for size in SIZES]
    for font_name, size, subset, label in groups:
        picked = [r for r in rows if r[1] == size and (subset is None or r[2] == subset) and
                  (font_name is None or r[0] == font_name)]
        if not picked:
            continue
        agg = {}
        for who in ("ours", "potrace"):
            ious = [v for r in picked for v in r[3][who]["iou"]]
            angles = [v for r in picked for v in r[3][who]["angles"]]
            points = [v for r in picked for v in r[3][who]["points"]]
            agg[who] = (statistics.median(ious), min(ious), 100 * kink_share(angles), statistics.mean(points))
        ours_ms = statistics.median([v for r in picked for v in r[4]])
        potrace_ms = statistics.median([v for r in picked for v in r[5]])
        print("%-6s %-13s IoU median %.4f min %.4f kinks %5.2f%% pts %6.1f | IoU median %.4f min %.4f "
              "kinks %5.2f%% pts %6.1f | ms/cell %.3f vs %.3f, ratio %.2fx" %
              ((size, label) + agg["ours"] + agg["potrace"] + (ours_ms, potrace_ms, ours_ms / potrace_ms)))


# --- The sample picture --------------------------------------------------------

def render_sample(work, sample_outlines):
    font = SourceFont(FONTS["sans"])
    side, em, baseline, _ = SIZES["300dpi"]
    target_em = 300
    f = target_em / em
    factor = 2
    row_height = 360
    width = int(sum(font.advance(ch) for ch in SAMPLE) * target_em / font.upm) + 80
    picture = Image.new("RGB", (width, row_height * 3), "white")
    draw = ImageDraw.Draw(picture)
    for row, who in enumerate(("source", "ours", "potrace")):
        x = 40.0
        top = row * row_height
        polygons, markers = [], []
        for ch in SAMPLE:
            advance = font.advance(ch) * em / font.upm
            # The cell's origin of the glyph: its advance centred in the cell.
            cell_origin = side / 2 - advance / 2
            def place(px, py):
                return (x + (px - cell_origin) * f, top + 20 + (py - baseline) * f + baseline * f * 0.9)
            if who == "source":
                glyph = font.cell_polygons(ch, side, em, baseline)
                polygons += [[place(px, py) for px, py in poly] for poly in glyph]
            else:
                contours = sample_outlines.get((who, ch), [])
                polygons += [[place(px, py) for px, py in contour_polygon(c)] for c in contours]
                markers += [(place(px, py), on) for c in contours for px, py, on in c]
            x += advance * f
        mask = fill_mask([[(px, py - top) for px, py in poly] for poly in polygons], width, row_height, factor)
        mask = mask.resize((width, row_height), Image.BOX)
        grey = Image.new("RGB", (width, row_height), (90, 90, 90))
        picture.paste(grey, (0, top), mask)
        for (px, py), on in markers:
            colour = (220, 30, 30) if on else (30, 90, 220)
            draw.ellipse((px - 2.5, py - 2.5, px + 2.5, py + 2.5), fill=colour)
        draw.text((6, top + 4), who, fill="black")
    out = work / "ago.png"
    picture.save(out)
    print("wrote", out)


def main(argv):
    repeat = 5
    characters = CHARACTERS
    if "--repeat" in argv:
        k = argv.index("--repeat")
        repeat = int(argv[k + 1])
        del argv[k:k + 2]
    if "--quick" in argv:
        argv.remove("--quick")
        characters = QUICK_CHARACTERS
    if len(argv) < 2:
        print(__doc__)
        return 2
    program = Path(argv[1]).resolve()
    work = Path(argv[2]) if len(argv) > 2 else Path("/tmp/trace_quality_compare")
    random.seed(1)
    print("font         size   form  | IoU ours (median, min) | potrace | kinks ours potrace | points | "
          "ms per cell ours potrace")
    rows, samples = measure(program, work, characters, repeat)
    print_summary(rows)
    render_sample(work, samples)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
