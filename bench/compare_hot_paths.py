#!/usr/bin/python3
"""Times the engine's hot paths beside their peers, interleaved round by round.

Usage: compare_hot_paths.py HOT_PATH_TIMING overlap [--rounds K]
       compare_hot_paths.py HOT_PATH_TIMING conversion [--rounds K]
       compare_hot_paths.py HOT_PATH_TIMING trace [--rounds K]
       compare_hot_paths.py HOT_PATH_TIMING decode [--rounds K]

overlap: the union of every glyph of the overlap fixture with a shifted copy
of itself (DejaVu Sans quadratic, FreeSans cubic): ours and Clipper on the
outlines flattened to 32 chords per curve (both in the C++ program), and
FontForge's removeOverlap on the same glyphs (python3-fontforge).
conversion: every cubic of FreeSans as quadratic pieces at tolerances 0.5
and 1.0: ours and compiled cu2qu (python3-fonttools).
trace: the DejaVu Sans cells of compare_with_potrace.py at 300 and 600 dpi
(PBM): ours as the cells-to-glyphs step traces them, and potrace's library
with its defaults on the same bitmaps (libpotrace-dev), both in-process.
decode: a page of the built-in template written in DejaVu Sans
(handwriting/tests/draw_template_page.py) at 300 and 600 dpi, as RGB PNG,
grey PNG and JPEG: ours loading it as the template-to-font run does (BGRA
over white) into a new bitmap freed after it, as a page after another page
of a run, and into the bitmap of the round before (reused); PIL decoding
the same file to grey ("L") and to RGBA.

Each round runs every tool once, in turn; CPU time of the work alone (the
C++ program reports its own, after a warm-up pass). Prints per tool the
median and the minimum, and the ratio ours/peer of both.
"""

import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path

FIXTURE = Path(__file__).resolve().parent.parent / "geometry/tests/data/overlap_glyphs.txt"
FREESANS = "/usr/share/fonts/opentype/freefont/FreeSans.otf"


def run_ours(program, arguments):
    """CPU seconds per tool of the second of two rounds of the C++ program."""
    out = subprocess.run([program] + arguments, check=True, capture_output=True, text=True).stdout
    times = {}
    for line in out.splitlines():
        words = line.split()
        if len(words) >= 2 and words[0] in ("ours", "clipper", "potrace", "reused"):
            times[words[0]] = float(words[1])  # the last round wins
    return times


def report(title, samples, peers):
    print(title)
    for tool, values in samples.items():
        print("  %-10s median %9.3f ms  min %9.3f ms  (%d rounds)" %
              (tool, 1000 * statistics.median(values), 1000 * min(values), len(values)))
    ours = samples["ours"]
    for peer in peers:
        print("  ours/%-8s median %.2fx  min %.2fx" %
              (peer, statistics.median(ours) / statistics.median(samples[peer]), min(ours) / min(samples[peer])))


# --- overlap removal --------------------------------------------------------

def load_fixture(cubic):
    glyphs, current = [], None
    words = FIXTURE.read_text().split()
    i = 0
    while i < len(words):
        if words[i] == "glyph":
            current = {"name": words[i + 1], "cubic": words[i + 2] == "c", "contours": []}
            glyphs.append(current)
            i += 4
        elif words[i] == "contour":
            n = int(words[i + 1])
            i += 2
            points = [(float(words[i + 3 * k]), float(words[i + 3 * k + 1]), words[i + 3 * k + 2] == "1")
                      for k in range(n)]
            current["contours"].append(points)
            i += 3 * n
        else:
            i += 1
    return [g for g in glyphs if g["cubic"] == cubic]


def fontforge_layer(glyph, shift):
    import fontforge
    quadratic = not glyph["cubic"]
    layer = fontforge.layer()
    layer.is_quadratic = quadratic
    for dx, dy in ((0, 0), (shift, shift * 0.6)):
        for points in glyph["contours"]:
            contour = fontforge.contour()
            contour.is_quadratic = quadratic
            for x, y, on in points:
                contour += fontforge.point(x + dx, y + dy, on)
            contour.closed = True
            layer += contour
    return layer


def time_fontforge(glyphs, shift):
    import fontforge
    font = fontforge.font()
    elapsed = 0.0
    for index, glyph in enumerate(glyphs):
        char = font.createChar(-1, "g%d" % index)
        char.foreground = fontforge_layer(glyph, shift)
        start = time.process_time()
        char.removeOverlap()
        elapsed += time.process_time() - start
    font.close()
    return elapsed


def overlap(program, rounds):
    for kind, cubic, shift in (("DejaVu Sans (quadratic)", False, 90), ("FreeSans (cubic)", True, 45)):
        glyphs = load_fixture(cubic)
        samples = {"ours": [], "clipper": [], "fontforge": []}
        for _ in range(rounds):
            times = run_ours(program, ["overlap", "c" if cubic else "q", "2"])
            samples["ours"].append(times["ours"])
            samples["clipper"].append(times["clipper"])
            samples["fontforge"].append(time_fontforge(glyphs, shift))
        report("overlap removal, %d glyphs of %s with a shifted copy" % (len(glyphs), kind), samples,
               ["clipper", "fontforge"])
        print("  glyphs/s: ours %.0f, clipper %.0f, fontforge %.0f (minima)" %
              tuple(len(glyphs) / min(samples[t]) for t in ("ours", "clipper", "fontforge")))


# --- cubic-to-quadratic conversion ------------------------------------------

def freesans_cubics():
    from fontTools.ttLib import TTFont
    from fontTools.pens.recordingPen import RecordingPen
    font = TTFont(FREESANS)
    glyph_set = font.getGlyphSet()
    contours = []
    for name in font.getGlyphOrder():
        pen = RecordingPen()
        glyph_set[name].draw(pen)
        current, start, cubics = None, None, []
        for op, args in pen.value:
            if op == "moveTo":
                current = start = args[0]
                cubics = []
            elif op == "lineTo":
                current = args[0]
            elif op == "curveTo":
                cubics.append((current,) + tuple(args))
                current = args[-1]
            elif op in ("closePath", "endPath"):
                if cubics:
                    contours.append(cubics)
                cubics = []
    return contours


def conversion(program, rounds):
    from fontTools.cu2qu import curve_to_quadratic
    from fontTools.cu2qu import cu2qu
    contours = freesans_cubics()
    cubics = [c for contour in contours for c in contour]
    with tempfile.NamedTemporaryFile("w", suffix=".txt", delete=False) as file:
        for contour in contours:
            file.write("contour\n")
            for c in contour:
                file.write(" ".join("%r %r" % (float(x), float(y)) for x, y in c) + "\n")
        cubic_file = file.name
    compiled = "compiled" if getattr(cu2qu, "COMPILED", False) else "pure Python"
    for tolerance in (0.5, 1.0):
        samples = {"ours": [], "cu2qu": []}
        for _ in range(rounds):
            samples["ours"].append(run_ours(program, ["conversion", cubic_file, str(tolerance), "2"])["ours"])
            start = time.process_time()
            for c in cubics:
                curve_to_quadratic(c, tolerance)
            samples["cu2qu"].append(time.process_time() - start)
        report("cubic-to-quadratic conversion, %d cubics of FreeSans, tolerance %g (cu2qu %s)" %
               (len(cubics), tolerance, compiled), samples, ["cu2qu"])
    Path(cubic_file).unlink()


# --- tracing -----------------------------------------------------------------

def trace(program, rounds):
    sys.path.insert(0, str(Path(__file__).resolve().parent))
    import compare_with_potrace
    with tempfile.TemporaryDirectory() as work:
        for size in compare_with_potrace.SIZES:
            pbm_folder, _ = compare_with_potrace.draw_cells(Path(work) / size, size)
            cells = len(list(pbm_folder.glob("*.pbm")))
            samples = {"ours": [], "potrace": []}
            for _ in range(rounds):
                times = run_ours(program, ["trace", str(pbm_folder), "2"])
                samples["ours"].append(times["ours"] / cells)
                samples["potrace"].append(times["potrace"] / cells)
            report("tracing, %d cells at %s, time per cell" % (cells, size), samples, ["potrace"])


# --- page decoding -------------------------------------------------------------

def draw_pages(program, folder):
    """The first page at 300 and 600 dpi as RGB PNG, grey PNG and JPEG."""
    drawer = Path(__file__).resolve().parent.parent / "handwriting/tests/draw_template_page.py"
    template = folder / "template.xml"
    golden = Path(program).resolve().parent / "golden_outputs"
    subprocess.run([str(golden), "template", str(template)], check=True)
    from PIL import Image
    files = []
    for dpi in (300, 600):
        prefix = folder / ("p%d" % dpi)
        subprocess.run(["/usr/bin/python3", str(drawer), str(template), str(prefix), "--dpi", str(dpi), "--write",
                        "--pages", "1"], check=True, capture_output=True)
        rgb = Path("%s-1.png" % prefix)
        image = Image.open(rgb)
        grey = rgb.with_name(rgb.stem + "-grey.png")
        image.convert("L").save(grey)
        jpeg = rgb.with_suffix(".jpg")
        image.save(jpeg, quality=90)
        files += [("%d dpi RGB PNG" % dpi, rgb), ("%d dpi grey PNG" % dpi, grey), ("%d dpi JPEG" % dpi, jpeg)]
    return files


def time_pil(path, mode):
    from PIL import Image
    start = time.process_time()
    with Image.open(path) as image:
        image.convert(mode).load()
    return time.process_time() - start


def decode(program, rounds):
    with tempfile.TemporaryDirectory() as work:
        for title, path in draw_pages(program, Path(work)):
            samples = {"ours": [], "reused": [], "PIL grey": [], "PIL RGBA": []}
            time_pil(path, "L")  # warm-up
            for _ in range(rounds):
                times = run_ours(program, ["decode", str(path), "2"])
                samples["ours"].append(times["ours"])
                samples["reused"].append(times["reused"])
                samples["PIL grey"].append(time_pil(path, "L"))
                samples["PIL RGBA"].append(time_pil(path, "RGBA"))
            report("page decoding, %s (%d bytes)" % (title, path.stat().st_size), samples,
                   ["PIL grey", "PIL RGBA"])
            reused = samples["reused"]
            for peer in ("PIL grey", "PIL RGBA"):
                print("  reused/%-8s median %.2fx  min %.2fx" %
                      (peer, statistics.median(reused) / statistics.median(samples[peer]),
                       min(reused) / min(samples[peer])))


def main(argv):
    modes = {"overlap": overlap, "conversion": conversion, "trace": trace, "decode": decode}
    if len(argv) < 3 or argv[2] not in modes:
        print(__doc__, file=sys.stderr)
        return 2
    rounds = int(argv[argv.index("--rounds") + 1]) if "--rounds" in argv else 11
    modes[argv[2]](argv[1], rounds)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
