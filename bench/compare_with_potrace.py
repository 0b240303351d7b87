#!/usr/bin/python3
"""Compares trace_cells with potrace on cells drawn from DejaVu Sans.

Usage: compare_with_potrace.py TRACE_CELLS [WORK_DIR] [--repeat K]

Draws the cells of a character set at two sizes (240 x 300 cells with
capitals about 170 pixels tall, as a 300 dpi scan gives them, and the same
at 600 dpi), writes them as PNG and as PBM (ink where the tracer's cell
threshold takes it), traces the PBM pictures with trace_cells and with
potrace, fills both outlines back at pixel centres with one rasteriser and
prints, per size, the time per cell, the points per glyph and the fidelity:
the XOR area between the picture's ink and the filled outline as a share
of the ink area. Needs Debian's python3-pil, python3-numpy and potrace.
"""

import math
import re
import shutil
import statistics
import subprocess
import sys
import time
from pathlib import Path

import numpy as np
from PIL import Image, ImageDraw, ImageFont

FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
CHARACTERS = ("ABCDEFGHIJKLMNOPQRSTUVWXYZ"
              "abcdefghijklmnopqrstuvwxyz"
              "0123456789&@%?!$")
# Cell size, font size (DejaVu's capitals are 0.729 em tall) and baseline.
SIZES = {
    "300dpi": ((240, 300), 233, 235),
    "600dpi": ((480, 600), 466, 470),
}


def tracer_grey(value):
    """The grey value the tracer makes of an opaque grey pixel."""
    return 255 - ((255 * (255 - value)) >> 8)


def draw_cells(folder, size):
    (width, height), font_size, baseline = SIZES[size]
    font = ImageFont.truetype(FONT, font_size)
    pbm_folder = folder / "pbm"
    png_folder = folder / "png"
    for sub in (pbm_folder, png_folder):
        sub.mkdir(parents=True, exist_ok=True)
    ink_table = [0 if tracer_grey(v) <= 159 else 255 for v in range(256)]
    for index, ch in enumerate(CHARACTERS):
        cell = Image.new("L", (width, height), 255)
        ImageDraw.Draw(cell).text((width // 2, baseline), ch, font=font, fill=0, anchor="ms")
        name = "c%03d_U%04X" % (index, ord(ch))
        cell.save(png_folder / (name + ".png"))
        cell.point(ink_table).convert("1").save(pbm_folder / (name + ".pbm"))
    return pbm_folder, png_folder


# --- SVG paths: parsing, flattening, filling -------------------------------

TOKEN = re.compile(r"[MmLlQqCcZz]|[-+]?(?:\d+\.?\d*|\.\d+)(?:[eE][-+]?\d+)?")
ARGUMENTS = {"M": 2, "L": 2, "Q": 4, "C": 6, "Z": 0}


def parse_path(data):
    """Closed polygons (lists of points) of an SVG path with M, L, Q, C, Z
    in absolute and relative form, curves flattened; also the number of
    outline points (one per line end, two per quadratic, three per cubic)."""
    tokens = TOKEN.findall(data)
    polygons, current, points = [], [], 0
    position = (0.0, 0.0)
    start = position
    command = None
    i = 0
    while i < len(tokens):
        if tokens[i].isalpha():
            command = tokens[i]
            i += 1
            if command in "Zz":
                if current:
                    polygons.append(current)
                current = []
                position = start
                continue
        upper = command.upper()
        values = [float(v) for v in tokens[i:i + ARGUMENTS[upper]]]
        i += ARGUMENTS[upper]
        base = position if command.islower() else (0.0, 0.0)
        pts = [(base[0] + values[k], base[1] + values[k + 1]) for k in range(0, len(values), 2)]
        if upper == "M":
            if current:
                polygons.append(current)
            current = [pts[0]]
            start = pts[0]
            points += 1
            command = "l" if command == "m" else "L"
        elif upper == "L":
            current.append(pts[0])
            points += 1
        elif upper == "Q":
            p0, c, p2 = position, pts[0], pts[1]
            n = max(8, int(math.ceil((math.dist(p0, c) + math.dist(c, p2)) * 2)))
            for k in range(1, n + 1):
                t = k / n
                u = 1 - t
                current.append((u * u * p0[0] + 2 * t * u * c[0] + t * t * p2[0],
                                u * u * p0[1] + 2 * t * u * c[1] + t * t * p2[1]))
            points += 2
        elif upper == "C":
            p0, c1, c2, p3 = position, pts[0], pts[1], pts[2]
            n = max(8, int(math.ceil((math.dist(p0, c1) + math.dist(c1, c2) + math.dist(c2, p3)) * 2)))
            for k in range(1, n + 1):
                t = k / n
                u = 1 - t
                current.append((u ** 3 * p0[0] + 3 * t * u * u * c1[0] + 3 * t * t * u * c2[0] + t ** 3 * p3[0],
                                u ** 3 * p0[1] + 3 * t * u * u * c1[1] + 3 * t * t * u * c2[1] + t ** 3 * p3[1]))
            points += 3
        position = pts[-1]
    if current:
        polygons.append(current)
    return polygons, points


def read_svg(file):
    """Polygons in pixel coordinates and the point count of an SVG file of
    trace_cells (paths in pixels) or of potrace (a group transform)."""
    text = Path(file).read_text()
    scale, offset = (1.0, 1.0), (0.0, 0.0)
    transform = re.search(r'transform="translate\(([-\d.]+),([-\d.]+)\)\s*scale\(([-\d.]+),([-\d.]+)\)"', text)
    if transform:
        offset = (float(transform.group(1)), float(transform.group(2)))
        scale = (float(transform.group(3)), float(transform.group(4)))
    polygons, points = [], 0
    for data in re.findall(r'<path[^>]*\sd="([^"]*)"', text, re.S):
        found, count = parse_path(data)
        points += count
        polygons += [[(offset[0] + scale[0] * x, offset[1] + scale[1] * y) for x, y in poly] for poly in found]
    return polygons, points


def fill(polygons, width, height):
    """Even-odd fill at pixel centres."""
    mask = np.zeros((height, width), dtype=bool)
    edges = []
    for poly in polygons:
        for k in range(len(poly)):
            (x0, y0), (x1, y1) = poly[k], poly[(k + 1) % len(poly)]
            if y0 != y1:
                edges.append((x0, y0, x1, y1))
    if not edges:
        return mask
    e = np.array(edges)
    centres = np.arange(width) + 0.5
    for row in range(height):
        y = row + 0.5
        hit = ((e[:, 1] <= y) & (y < e[:, 3])) | ((e[:, 3] <= y) & (y < e[:, 1]))
        if not hit.any():
            continue
        h = e[hit]
        xs = np.sort(h[:, 0] + (y - h[:, 1]) * (h[:, 2] - h[:, 0]) / (h[:, 3] - h[:, 1]))
        inside = np.searchsorted(xs, centres, side="right") % 2 == 1
        mask[row] = inside
    return mask


def ink_of(pbm):
    return np.array(Image.open(pbm).convert("L")) < 128


def fidelity(pbm_files, svg_folder):
    xor_total = ink_total = points = 0
    shares = []
    for pbm in pbm_files:
        ink = ink_of(pbm)
        polygons, count = read_svg(svg_folder / (pbm.stem + ".svg"))
        filled = fill(polygons, ink.shape[1], ink.shape[0])
        xor = int(np.count_nonzero(ink ^ filled))
        xor_total += xor
        ink_total += int(np.count_nonzero(ink))
        shares.append(xor / max(1, np.count_nonzero(ink)))
        points += count
    return xor_total / ink_total, max(shares), points / len(pbm_files)


# --- Runs ----------------------------------------------------------------------

def run_trace_cells(program, pictures, out, repeat):
    """The summary line of a run with --repeat and its time per cell (the
    median of the tracing alone)."""
    result = subprocess.run([program, str(pictures), str(out), "--repeat", str(repeat)],
                            check=True, capture_output=True, text=True)
    summary = result.stdout.strip().splitlines()[-1]
    values = dict(item.split("=") for item in summary.split())
    return float(values["total_ms"]) / int(values["cells"]), summary


def interleaved_walls(commands, cells, repeat):
    """Wall times per cell (ms) of whole runs of each program over all
    pictures (start, reading, tracing and writing), the programs taking
    turns round by round so that a loaded machine weighs on all alike."""
    times = [[] for _ in commands]
    for _ in range(repeat):
        for command, samples in zip(commands, times):
            start = time.perf_counter()
            subprocess.run(command, check=True, stdout=subprocess.DEVNULL)
            samples.append((time.perf_counter() - start) / cells * 1000)
    return times


def potrace_command(pbm_folder, out):
    """potrace over copies of all pictures at once; the SVG files land
    beside the copies."""
    if out.exists():
        shutil.rmtree(out)
    shutil.copytree(pbm_folder, out)
    files = sorted(str(f) for f in out.glob("*.pbm"))
    return ["potrace", "-b", "svg"] + files


def main(argv):
    repeat = 5
    if "--repeat" in argv:
        k = argv.index("--repeat")
        repeat = int(argv[k + 1])
        del argv[k:k + 2]
    if len(argv) < 2:
        print(__doc__)
        return 2
    program = Path(argv[1]).resolve()
    work = Path(argv[2]) if len(argv) > 2 else Path("/tmp/trace_cells_compare")
    rows = []
    for size in SIZES:
        folder = work / size
        pbm_folder, png_folder = draw_cells(folder, size)
        pbms = sorted(pbm_folder.glob("*.pbm"))
        ours_ms, summary = run_trace_cells(program, pbm_folder, folder / "ours", repeat)
        print(size, "trace_cells:", summary)
        walls = interleaved_walls([[program, str(pbm_folder), str(folder / "ours_wall")],
                                   potrace_command(pbm_folder, folder / "potrace")], len(pbms), repeat)
        ours_wall, potrace_ms = (statistics.median(w) for w in walls)
        print("%s wall ms per cell, interleaved over %d rounds: trace_cells median %.3f min %.3f, "
              "potrace median %.3f min %.3f, ratio median %.2fx min %.2fx" %
              (size, repeat, ours_wall, min(walls[0]), potrace_ms, min(walls[1]), ours_wall / potrace_ms,
               min(walls[0]) / min(walls[1])))
        ours = fidelity(pbms, folder / "ours")
        theirs = fidelity(pbms, folder / "potrace")
        # The grey pictures: trace_cells thresholds them itself.
        _, png_summary = run_trace_cells(program, png_folder, folder / "ours_png", 1)
        png = fidelity(pbms, folder / "ours_png")
        rows.append((size, len(pbms), ours_ms, ours_wall, potrace_ms, ours, theirs, png, png_summary))
    print()
    print("%-7s %5s | %-36s | %-27s" % ("", "", "trace_cells", "potrace 1.16 (defaults)"))
    print("%-7s %5s | %8s %8s %6s %6s %6s | %8s %6s %6s %6s" %
          ("size", "cells", "ms/cell", "wall ms", "pts", "xor", "worst", "wall ms", "pts", "xor", "worst"))
    for size, cells, ours_ms, ours_wall, potrace_ms, ours, theirs, png, _ in rows:
        print("%-7s %5d | %8.3f %8.3f %6.1f %5.2f%% %5.2f%% | %8.3f %6.1f %5.2f%% %5.2f%%" %
              (size, cells, ours_ms, ours_wall, ours[2], ours[0] * 100, ours[1] * 100,
               potrace_ms, theirs[2], theirs[0] * 100, theirs[1] * 100))
    for size, _, _, _, _, _, _, png, png_summary in rows:
        print("%s from the grey PNG cells: xor %.2f%% (worst %.2f%%), %s" % (size, png[0] * 100, png[1] * 100,
                                                                            png_summary))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
