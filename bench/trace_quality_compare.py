#!/usr/bin/python3
"""Traced glyphs beside potrace's, both against the writer font's outlines,
at the scale a template's cells hold the writing.

Usage: trace_quality_compare.py TRACE_CELLS [WORK_DIR] [--repeat K] [--quick]
       [--writers NAME,...] [--forms FORM,...] [--sizes SIZE,...]
       [--sample-writer NAME] [--jobs N]

Draws the cells of a character set from DejaVu Sans, DejaVu Serif Italic
and Comic Neue (a handwriting font; DKG Handwriting with --writers) from
the fonts' own outlines, as the cells-to-glyphs step cuts them out of a
page of the default template: the cell less its caption strip (206 x 179
pixels at 300 dpi, 412 x 358 at 600 dpi), the glyph's baseline on the
cell's baseline guide and its capitals as tall as the guides are apart
(0.32 of the 230-pixel cell: 73.6 pixels at 300 dpi, 147 at 600 dpi), its
ink centred across. Four forms: anti-aliased, black and white (half
coverage), anti-aliased with noise, and anti-aliased through a JPEG pass.
trace_cells traces every cell with our tracer and with potrace's library
(the same ink, default parameters, the two taking turns); potrace's cubics
are made quadratic by fontTools' cu2qu within one unit of the writer font,
as the common font pipeline does. Printed for both, per writer, size and
form and over all:
- IoU: the intersection over union of each glyph with the source outline
  placed in the cell (median over the glyphs, and the minimum);
- p95: the 95th percentile of the distance (pixels) of the traced outline
  from the source outline, per glyph, median over the glyphs;
- signed: the mean signed distance of the traced outline from the source
  outline (pixels, outward positive), per glyph, median over the glyphs;
- kinks: the share of on-curve points whose turn angle lies between 3 and
  35 degrees (directions to the neighbouring points, on- or off-curve);
- points per glyph, and the time per cell (medians of in-process runs, and
  their ratio).
Also writes WORK_DIR/ago-source.png, ago-ours.png and ago-potrace.png:
"ago@RsQ&" at 400 px per em from the source and from the 300 dpi
anti-aliased cells of the sample writer (default sans), with the on-curve
points in red and the off-curve points in blue (ago.png holds the three
rows). Needs Debian's python3-fonttools, python3-pil, python3-numpy,
fonts-dejavu-extra, fonts-comic-neue, fonts-dkg-handwriting and libpotrace
(linked into trace_cells).
"""

import math
import statistics
import subprocess
import sys
from concurrent.futures import ProcessPoolExecutor
from io import BytesIO
from pathlib import Path

import numpy as np
from PIL import Image, ImageDraw
from fontTools.cu2qu import curve_to_quadratic
from fontTools.pens.basePen import BasePen
from fontTools.pens.boundsPen import BoundsPen
from fontTools.ttLib import TTFont

WRITERS = {
    "sans": "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "serif-italic": "/usr/share/fonts/truetype/dejavu/DejaVuSerif-Italic.ttf",
    "comic": "/usr/share/fonts/opentype/comic-neue/ComicNeue-Regular.otf",
    "dkg": "/usr/share/fonts/truetype/fifthhorseman/dkg.ttf",
}
DEFAULT_WRITERS = ("sans", "serif-italic", "comic")
CHARACTERS = ("ABCDEFGHIJKLMNOPQRSTUVWXYZ"
              "abcdefghijklmnopqrstuvwxyz"
              "0123456789&@%?!$#")
QUICK_CHARACTERS = "agoe@RsQ&CGkxENnbd"


class CellSize:
    """A cell as the cells-to-glyphs step cuts it out of a page of the
    default template (10 x 11 cells on letter paper, captions on top, 20 %
    of the cell): the outer box less the caption strip, the baseline guide
    and the distance of the cap-height guide above it."""

    def __init__(self, dpi, factor):
        k = dpi / 2540
        column = 1778 * k  # cell width: (21590 - 2 x 1905) / 10
        row = 21431 / 11 * k  # cell height: (27940 - 2 x 2540 - 1429) / 11
        area_width, area_height = 10 * column, 11 * row
        top = 0.2 * row + 0.001 * area_height
        self.width = round(column - 0.002 * area_width)
        self.height = round(row - 0.002 * area_height - 0.2 * row)
        self.baseline = 0.76 * row - top
        self.cap = 0.32 * row
        self.factor = factor  # supersampling of the drawing


SIZES = {"300dpi": CellSize(300, 8), "600dpi": CellSize(600, 4)}
FORMS = ("aa", "bw", "noise", "jpeg")
SAMPLE = "ago@RsQ&"
SAMPLE_EM = 400
KINK_LOW, KINK_HIGH = 3.0, 35.0
# Spacing (pixels) of the samples along a traced outline for the distances.
EDGE_STEP = 0.25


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


def cubic_points(p0, c1, c2, p3, segment=2.0):
    n = max(4, int(math.ceil((math.dist(p0, c1) + math.dist(c1, c2) + math.dist(c2, p3)) / segment)))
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
        self.cap_share = self.cap_height() / self.upm

    def cap_height(self):
        os2 = self.font["OS/2"]
        if getattr(os2, "sCapHeight", 0):
            return os2.sCapHeight
        pen = BoundsPen(self.glyphs)
        self.glyphs[self.cmap[ord("H")]].draw(pen)
        return pen.bounds[3]

    def ink_box(self, ch):
        pen = BoundsPen(self.glyphs)
        self.glyphs[self.cmap[ord(ch)]].draw(pen)
        return pen.bounds

    def advance(self, ch):
        return self.glyphs[self.cmap[ord(ch)]].width

    def polygons(self, ch, em, origin_x, baseline):
        """The glyph's outline in cell pixels (y down) at em pixels per em,
        its origin at (origin_x, baseline)."""
        pen = PolygonPen(self.glyphs)
        self.glyphs[self.cmap[ord(ch)]].draw(pen)
        f = em / self.upm
        return [[(origin_x + x * f, baseline - y * f) for x, y in poly] for poly in pen.polygons]

    def em_for(self, size):
        """Pixels per em that make the capitals as tall as the guides are apart."""
        return size.cap / self.cap_share

    def cell_polygons(self, ch, size):
        """As the page is written: on the baseline guide, the ink centred across."""
        em = self.em_for(size)
        box = self.ink_box(ch)
        f = em / self.upm
        centre = (box[0] + box[2]) / 2 * f if box else self.advance(ch) * f / 2
        return self.polygons(ch, em, size.width / 2 - centre, size.baseline)


def fill_mask(polygons, width, height, factor):
    """Even-odd fill at factor x factor samples per pixel, a sample inside
    when its centre is: a boolean array (rows, columns). The pixel (i, j)
    spans i .. i + 1 across and j .. j + 1 down, as the tracer's lattice."""
    w, h = width * factor, height * factor
    starts, ends = [], []
    for poly in polygons:
        if len(poly) < 3:
            continue
        q = np.asarray(poly, dtype=np.float64) * factor
        starts.append(q)
        ends.append(np.roll(q, -1, axis=0))
    if not starts:
        return np.zeros((h, w), dtype=bool)
    a, b = np.concatenate(starts), np.concatenate(ends)
    toggles = np.zeros((h, w + 1), dtype=np.int32)
    for row in range(0, h, 256):
        y = (np.arange(row, min(h, row + 256)) + 0.5)[:, None]
        crosses = (a[None, :, 1] > y) != (b[None, :, 1] > y)
        rows, segments = np.nonzero(crosses)
        ay, by = a[segments, 1], b[segments, 1]
        x = a[segments, 0] + (y[rows, 0] - ay) * (b[segments, 0] - a[segments, 0]) / (by - ay)
        # The samples whose centres lie right of the crossing.
        first = np.clip(np.ceil(x - 0.5), 0, w).astype(np.int64)
        np.add.at(toggles, (rows + row, first), 1)
    return (np.cumsum(toggles, axis=1)[:, :w] % 2) == 1


def coverage(mask, factor):
    """The share of each pixel's samples that are inside, 0 .. 1."""
    h, w = mask.shape
    return mask.reshape(h // factor, factor, w // factor, factor).mean(axis=(1, 3))


def draw_cell(polygons, size, form, seed):
    """The cell picture of a source outline in one of the forms."""
    cover = 255 * coverage(fill_mask(polygons, size.width, size.height, size.factor), size.factor)
    if form == "bw":
        grey = np.where(cover >= 127.5, 0, 255)
    else:
        grey = 255 - cover
    if form == "noise":
        rng = np.random.default_rng(seed)
        grey = grey + rng.normal(0, 24, grey.shape)
    picture = Image.fromarray(np.clip(np.rint(grey), 0, 255).astype(np.uint8), "L")
    if form == "jpeg":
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


def contour_polygon(contour, segment=0.5):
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
                out += quadratic_points(current, control, p, segment)
            current, control = p, None
        elif control is None:
            control = p
        else:
            mid = ((control[0] + x) / 2, (control[1] + y) / 2)
            out += quadratic_points(current, control, mid, segment)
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


def iou(polygons_a, polygons_b, width, height, factor=4):
    a = fill_mask(polygons_a, width, height, factor)
    b = fill_mask(polygons_b, width, height, factor)
    union = np.count_nonzero(a | b)
    return np.count_nonzero(a & b) / union if union else 1.0


# --- Edge distances ------------------------------------------------------------

def edge_samples(polygons, step=EDGE_STEP):
    """Points along the closed polygons, about step apart."""
    out = []
    for poly in polygons:
        p = np.asarray(poly, dtype=np.float64)
        if len(p) < 2:
            continue
        q = np.roll(p, -1, axis=0)
        for (x0, y0), (x1, y1) in zip(p, q):
            n = max(1, int(math.ceil(math.hypot(x1 - x0, y1 - y0) / step)))
            t = np.arange(n) / n
            out.append(np.stack([x0 + (x1 - x0) * t, y0 + (y1 - y0) * t], axis=1))
    return np.concatenate(out) if out else np.zeros((0, 2))


def segments_of(polygons):
    starts, ends = [], []
    for poly in polygons:
        p = np.asarray(poly, dtype=np.float64)
        if len(p) < 2:
            continue
        starts.append(p)
        ends.append(np.roll(p, -1, axis=0))
    return np.concatenate(starts), np.concatenate(ends)


def signed_distances(points, polygons):
    """The distance of each point from the polygons' edges, positive
    outside their even-odd fill, negative inside."""
    a, b = segments_of(polygons)
    result = np.empty(len(points))
    inside = np.zeros(len(points), dtype=bool)
    ab = b - a
    length2 = np.maximum((ab * ab).sum(axis=1), 1e-18)
    for k in range(0, len(points), 512):
        p = points[k:k + 512]
        ap = p[:, None, :] - a[None, :, :]
        t = np.clip((ap * ab[None, :, :]).sum(axis=2) / length2[None, :], 0, 1)
        d = ap - t[:, :, None] * ab[None, :, :]
        result[k:k + 512] = np.sqrt((d * d).sum(axis=2).min(axis=1))
        # Even-odd crossings of a ray to the right.
        py = p[:, 1][:, None]
        crosses = (a[None, :, 1] > py) != (b[None, :, 1] > py)
        with np.errstate(divide="ignore", invalid="ignore"):
            x = a[None, :, 0] + (py - a[None, :, 1]) * ab[None, :, 0] / ab[None, :, 1]
        inside[k:k + 512] = (np.count_nonzero(crosses & (p[:, 0][:, None] < x), axis=1) % 2) == 1
    return np.where(inside, -result, result)


def edge_figures(traced_polygons, source_polygons):
    """The 95th percentile of the traced outline's distance from the
    source outline, and its mean signed distance (outward positive)."""
    points = edge_samples(traced_polygons)
    if len(points) == 0:
        return math.inf, math.inf
    d = signed_distances(points, source_polygons)
    return float(np.percentile(np.abs(d), 95)), float(d.mean())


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


def glyph_figures(job):
    """Both tracers' figures of one cell."""
    folder, name, source, size_name, tolerance = job
    size = SIZES[size_name]
    traced = {"ours": read_points(folder / "traced" / (name + ".txt")),
              "potrace": read_potrace(folder / "traced" / (name + ".potrace.txt"), tolerance)}
    figures = {}
    for who, contours in traced.items():
        polygons = [contour_polygon(c) for c in contours]
        p95, signed = edge_figures(polygons, source)
        figures[who] = {"iou": iou(polygons, source, size.width, size.height), "p95": p95, "signed": signed,
                        "angles": turn_angles(contours), "points": sum(len(c) for c in contours),
                        "contours": contours}
    return name, figures


def measure(program, work, options, pool):
    rows = []
    sample_outlines = {}
    for writer in options["writers"]:
        font = SourceFont(WRITERS[writer])
        chars = [ch for ch in options["characters"] if ord(ch) in font.cmap]
        for size_name in options["sizes"]:
            size = SIZES[size_name]
            sources = {ch: font.cell_polygons(ch, size) for ch in chars}
            for form in options["forms"]:
                folder = work / writer / size_name / form
                cells = folder / "cells"
                cells.mkdir(parents=True, exist_ok=True)
                names = {}
                for index, ch in enumerate(chars):
                    name = "c%03d_U%04X" % (index, ord(ch))
                    names[name] = ch
                    draw_cell(sources[ch], size, form, index).save(cells / (name + ".png"))
                times = run_trace_cells(program, cells, folder / "traced", options["repeat"])
                tolerance = font.em_for(size) / font.upm  # one font unit in pixels
                jobs = [(folder, name, sources[ch], size_name, tolerance) for name, ch in names.items()]
                figures = {who: {"iou": [], "p95": [], "signed": [], "angles": [], "points": []}
                           for who in ("ours", "potrace")}
                for name, glyph in pool.map(glyph_figures, jobs):
                    ch = names[name]
                    for who, g in glyph.items():
                        f = figures[who]
                        for key in ("iou", "p95", "signed", "points"):
                            f[key].append(g[key])
                        f["angles"] += g["angles"]
                        if writer == options["sample_writer"] and size_name == "300dpi" and form == "aa" and \
                                ch in SAMPLE:
                            sample_outlines[(who, ch)] = g["contours"]
                ours_ms = [t[0] for t in times.values()]
                potrace_ms = [t[1] for t in times.values()]
                rows.append((writer, size_name, form, figures, ours_ms, potrace_ms))
                print_row(rows[-1])
                sys.stdout.flush()
    return rows, sample_outlines


def kink_share(angles):
    return sum(1 for a in angles if KINK_LOW <= a <= KINK_HIGH) / max(1, len(angles))


def summary_of(figures):
    return (statistics.median(figures["iou"]), min(figures["iou"]), statistics.median(figures["p95"]),
            statistics.median(figures["signed"]), 100 * kink_share(figures["angles"]),
            statistics.mean(figures["points"]))


HEADER = ("writer       size   form  |  IoU ours (med, min)   potrace       | p95 px ours potrace | signed px "
          "ours potrace | kinks ours potrace | points ours potrace | ms per cell ours potrace ratio")


def print_row(row):
    writer, size, form, figures, ours_ms, potrace_ms = row
    o, p = summary_of(figures["ours"]), summary_of(figures["potrace"])
    print("%-12s %-6s %-5s | %.4f %.4f  %.4f %.4f | %5.3f %5.3f %s | %+6.3f %+6.3f | %5.2f%% %5.2f%% | "
          "%6.1f %6.1f | %.3f %.3f %.2fx" %
          (writer, size, form, o[0], o[1], p[0], p[1], o[2], p[2], "ok" if o[2] <= p[2] else "--", o[3], p[3],
           o[4], p[4], o[5], p[5], statistics.median(ours_ms), statistics.median(potrace_ms),
           statistics.median(ours_ms) / statistics.median(potrace_ms)))


def print_summary(rows, options):
    print()
    print("over forms or writers              ours                                   potrace")
    groups = [(None, size, None, "all") for size in options["sizes"]]
    groups += [(writer, size, None, writer) for writer in options["writers"] for size in options["sizes"]]
    for writer, size, subset, label in groups:
        picked = [r for r in rows if r[1] == size and (subset is None or r[2] == subset) and
                  (writer is None or r[0] == writer)]
        if not picked:
            continue
        agg = {}
        for who in ("ours", "potrace"):
            merged = {key: [v for r in picked for v in r[3][who][key]]
                      for key in ("iou", "p95", "signed", "angles", "points")}
            agg[who] = summary_of(merged)
        ours_ms = statistics.median([v for r in picked for v in r[4]])
        potrace_ms = statistics.median([v for r in picked for v in r[5]])
        print("%-6s %-13s IoU %.4f (min %.4f) p95 %.3f signed %+.3f kinks %4.2f%% pts %5.1f | "
              "IoU %.4f (min %.4f) p95 %.3f signed %+.3f kinks %4.2f%% pts %5.1f | ms/cell %.3f vs %.3f, %.2fx" %
              ((size, label) + agg["ours"] + agg["potrace"] + (ours_ms, potrace_ms, ours_ms / potrace_ms)))
    losses = [r for r in rows if summary_of(r[3]["ours"])[0] < summary_of(r[3]["potrace"])[0] or
              summary_of(r[3]["ours"])[2] > summary_of(r[3]["potrace"])[2]]
    print("rows where potrace's IoU median or p95 is better: %d of %d" % (len(losses), len(rows)))


# --- The sample pictures -------------------------------------------------------

def render_sample(work, sample_outlines, writer):
    font = SourceFont(WRITERS[writer])
    size = SIZES["300dpi"]
    em = font.em_for(size)
    f = SAMPLE_EM / em
    factor = 2
    margin = 40
    row_height = int(SAMPLE_EM * 1.25)
    baseline = margin + SAMPLE_EM * 0.95
    width = int(sum(font.advance(ch) for ch in SAMPLE) * SAMPLE_EM / font.upm) + 2 * margin
    rows = []
    for who in ("source", "ours", "potrace"):
        picture = Image.new("RGB", (width, row_height), "white")
        draw = ImageDraw.Draw(picture)
        x = float(margin)
        polygons, markers = [], []
        for ch in SAMPLE:
            cell_source = font.cell_polygons(ch, size)
            # Where the glyph's origin lies in the cell.
            origin = font.polygons(ch, em, 0, size.baseline)
            shift = cell_source[0][0][0] - origin[0][0][0]

            def place(px, py):
                return (x + (px - shift) * f, baseline + (py - size.baseline) * f)

            if who == "source":
                polygons += [[place(px, py) for px, py in poly] for poly in cell_source]
            else:
                contours = sample_outlines.get((who, ch), [])
                polygons += [[place(px, py) for px, py in contour_polygon(c, 0.25)] for c in contours]
                markers += [(place(px, py), on) for c in contours for px, py, on in c]
            x += font.advance(ch) * em / font.upm * f
        cover = coverage(fill_mask(polygons, width, row_height, factor), factor)
        mask = Image.fromarray(np.rint(255 * cover).astype(np.uint8), "L")
        picture.paste(Image.new("RGB", (width, row_height), (90, 90, 90)), (0, 0), mask)
        for (px, py), on in markers:
            colour = (220, 30, 30) if on else (30, 90, 220)
            draw.ellipse((px - 3, py - 3, px + 3, py + 3), fill=colour)
        draw.text((6, 4), "%s (%s, 300 dpi cells, %d px per em)" % (who, writer, SAMPLE_EM), fill="black")
        out = work / ("ago-%s.png" % who)
        picture.save(out)
        rows.append(picture)
        print("wrote", out)
    combined = Image.new("RGB", (width, row_height * len(rows)), "white")
    for k, picture in enumerate(rows):
        combined.paste(picture, (0, k * row_height))
    combined.save(work / "ago.png")


def option_value(argv, name, default):
    if name in argv:
        k = argv.index(name)
        value = argv[k + 1]
        del argv[k:k + 2]
        return value
    return default


def main(argv):
    argv = list(argv)
    options = {
        "repeat": int(option_value(argv, "--repeat", "5")),
        "writers": option_value(argv, "--writers", ",".join(DEFAULT_WRITERS)).split(","),
        "forms": option_value(argv, "--forms", ",".join(FORMS)).split(","),
        "sizes": option_value(argv, "--sizes", ",".join(SIZES)).split(","),
        "sample_writer": option_value(argv, "--sample-writer", "sans"),
        "characters": CHARACTERS,
    }
    jobs = int(option_value(argv, "--jobs", "4"))
    if "--quick" in argv:
        argv.remove("--quick")
        options["characters"] = QUICK_CHARACTERS
    if len(argv) < 2 or any(w not in WRITERS for w in options["writers"]) or \
            any(s not in SIZES for s in options["sizes"]) or any(f not in FORMS for f in options["forms"]):
        print(__doc__)
        return 2
    for writer in options["writers"]:
        if not Path(WRITERS[writer]).exists():
            print("missing writer font", WRITERS[writer])
            return 1
    program = Path(argv[1]).resolve()
    work = Path(argv[2]) if len(argv) > 2 else Path("/tmp/trace_quality_compare")
    for name, size in SIZES.items():
        print("%s cells %d x %d, baseline %.1f px below the top, capitals %.1f px" %
              (name, size.width, size.height, size.baseline, size.cap))
    print(HEADER)
    with ProcessPoolExecutor(jobs) as pool:
        rows, samples = measure(program, work, options, pool)
    print_summary(rows, options)
    if options["sample_writer"] in options["writers"] and "300dpi" in options["sizes"] and "aa" in options["forms"]:
        render_sample(work, samples, options["sample_writer"])
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
