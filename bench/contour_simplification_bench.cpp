// Cost of simplifying dense traced outlines (OptimizeContour) and of the
// quadratic conversion of a whole font's cubic outlines. The outlines come
// from Debian's tools at start: 100 DejaVu Sans glyphs rendered at 300
// pixels to the em (1 inch at 300 dpi) and traced by potrace without curve
// optimisation, the same outlines walked pixel by pixel as a pixel tracer
// delivers them, and every glyph of FreeSans (CFF) read with fontTools.
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "bench/python_peer.h"
#include "geometry/cubic_to_quadratic.h"
#include "geometry/outline_contours.h"

namespace glyphtide {
namespace {

// Takes "traced COUNT EM", "pixels COUNT EM" or "font PATH". Traced coordinates are scaled by 1000
// / (10 * EM): at 300 pixels that is 1/3, so a pixel of 10 path units becomes 3.33 font units and
// the half-pixel grid of 5 becomes 1.67. A closing point equal to the first is dropped, and so are
// contours left with a single point.
constexpr const char* kGenerator = R"PY(
import os, subprocess, sys, tempfile
import xml.etree.ElementTree as ET
from PIL import Image, ImageDraw, ImageFont
from fontTools.pens.recordingPen import RecordingPen
from fontTools.svgLib.path import parse_path

def emit(ops, scale, out):
    pts = []
    def flush():
        if len(pts) > 1 and pts[0] == pts[-1]:
            pts.pop()
        if len(pts) > 1:
            out.append('C')
            out.extend('%.3f %.3f %d' % (x * scale, y * scale, on) for x, y, on in pts)
        pts.clear()
    for op, args in ops:
        if op == 'moveTo':
            flush(); pts.append((*args[0], 1))
        elif op == 'lineTo':
            pts.append((*args[0], 1))
        elif op == 'curveTo':
            pts.extend([(*args[0], 0), (*args[1], 0), (*args[2], 1)])
        elif op in ('closePath', 'endPath'):
            flush()
    flush()

def pixelated(ops):
    # The outline walked in steps of about one pixel (10 units), each point
    # snapped to the half-pixel grid: the staircase a pixel tracer follows.
    from fontTools.misc.bezierTools import approximateCubicArcLength, splitCubicAtT
    result, start, current = [], None, None
    def add(p):
        q = (round(p[0] / 5) * 5, round(p[1] / 5) * 5)
        if not result or result[-1][1] != q:
            result.append(('lineTo', (q,)))
    for op, args in ops:
        if op == 'moveTo':
            if result: result.append(('closePath', ()))
            start = current = args[0]
            result.append(('moveTo', ((round(start[0] / 5) * 5, round(start[1] / 5) * 5),)))
        elif op == 'lineTo':
            p = args[0]
            n = max(1, int(((p[0] - current[0]) ** 2 + (p[1] - current[1]) ** 2) ** 0.5 / 10))
            for k in range(1, n + 1):
                add((current[0] + (p[0] - current[0]) * k / n, current[1] + (p[1] - current[1]) * k / n))
            current = p
        elif op == 'curveTo':
            c = (current,) + tuple(args)
            n = max(1, int(approximateCubicArcLength(*c) / 10))
            for k in range(1, n + 1):
                t = k / n
                mt = 1 - t
                add(tuple(mt**3 * c[0][i] + 3 * mt * mt * t * c[1][i] + 3 * mt * t * t * c[2][i] + t**3 * c[3][i] for i in range(2)))
            current = args[-1]
        elif op in ('closePath', 'endPath'):
            result.append(('closePath', ()))
    return result

def traced(count, em, dense):
    chars = [chr(c) for c in range(0x21, 0x7f)] + [chr(c) for c in range(0xc0, 0x100)]
    font = ImageFont.truetype('/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf', em)
    out = []
    with tempfile.TemporaryDirectory() as tmp:
        for ch in chars[:count]:
            img = Image.new('1', (em * 3 // 2, em * 3 // 2), 1)
            ImageDraw.Draw(img).text((em // 4, 0), ch, font=font, fill=0)
            pbm = os.path.join(tmp, 'g.pbm')
            img.save(pbm)
            svg = subprocess.run(['potrace', '-b', 'svg', '-n', '-o', '-', pbm], capture_output=True, check=True).stdout
            out.append('G')
            for path in ET.fromstring(svg).iter('{http://www.w3.org/2000/svg}path'):
                pen = RecordingPen()
                parse_path(path.get('d'), pen)
                emit(pixelated(pen.value) if dense else pen.value, 1000 / (10 * em), out)
    return out

def font(path):
    from fontTools.ttLib import TTFont
    f = TTFont(path)
    gs = f.getGlyphSet()
    out = []
    for name in f.getGlyphOrder():
        pen = RecordingPen()
        gs[name].draw(pen)
        out.append('G')
        emit(pen.value, 1, out)
    return out

if sys.argv[1] in ('traced', 'pixels'):
    print('\n'.join(traced(int(sys.argv[2]), int(sys.argv[3]), sys.argv[1] == 'pixels')))
else:
    print('\n'.join(font(sys.argv[2])))
)PY";

using TGlyphs = std::vector<std::unique_ptr<TOutlineContours>>;

// A non-empty Error means the set cannot be used, and the benchmarks check it before they touch
// Glyphs. Points counts the points read over all contours, the figure reported as points_in.
struct TOutlineSet {
  TGlyphs Glyphs;
  int64_t Points = 0;
  std::string Error;
};

// Splits the arguments at white space, so a font path with a space in it would arrive as two. A
// failure comes back as a message in aError with empty text, not as an exception, which lets a
// benchmark report itself as skipped while the others go on.
std::string RunGenerator(const std::string& aArguments, std::string& aError) {
  std::vector<std::string> arguments;
  std::istringstream words(aArguments);
  for (std::string word; words >> word;) arguments.push_back(word);
  try {
    return bench::TPythonPeer::Script(kGenerator, arguments).ReadAll();
  } catch (const std::exception&) {
    aError = "the outline generator failed (python3-fonttools, python3-pil, potrace, fonts?)";
    return {};
  }
}

// Lines "G" (a glyph), "C" (a contour) and "x y on".
TOutlineSet Load(const std::string& aArguments, TBezierCurve aKind) {
  TOutlineSet set;
  std::istringstream lines(RunGenerator(aArguments, set.Error));
  std::string line;
  // Points to the contour being filled, which its glyph owns. It is cleared at each "G", so points
  // that come before the next "C" are ignored and do not end up in the previous glyph.
  TContour* contour = nullptr;
  while (std::getline(lines, line)) {
    if (line == "G") {
      set.Glyphs.push_back(std::make_unique<TOutlineContours>());
      contour = nullptr;
    } else if (line == "C" && !set.Glyphs.empty()) {
      contour = set.Glyphs.back()->Add(std::make_unique<TContour>(aKind));
    } else if (contour) {
      double x, y;
      int on;
      // Lines that do not give all three values are passed over and not counted.
      if (std::sscanf(line.c_str(), "%lf %lf %d", &x, &y, &on) == 3) {
        contour->AddNewPointDouble(x, y, on != 0);
        ++set.Points;
      }
    }
  }
  // Sets a message only if the generator left none, so the more exact cause is kept. A glyph
  // without contours still counts as a glyph, as "G" alone adds one.
  if (set.Glyphs.empty() && set.Error.empty()) set.Error = "no outlines";
  return set;
}

// Loaded at the first call and kept until the program ends, as are the three sets below. The
// generator therefore runs once per set, and not at all for a set whose benchmarks are not run.
const TOutlineSet& Traced() {
  static const TOutlineSet set = Load("traced 100 300", bcCubicCFF);
  return set;
}
const TOutlineSet& PixelsCubic() {
  static const TOutlineSet set = Load("pixels 100 300", bcCubicCFF);
  return set;
}
// Loads the same outlines as PixelsCubic a second time because a contour gets its curve kind when
// it is made. The pixel walk yields on-curve points only, so the same points fit either kind.
const TOutlineSet& PixelsQuadratic() {
  static const TOutlineSet set = Load("pixels 100 300", bcQuadraticTTF);
  return set;
}
const TOutlineSet& WholeFont() {
  static const TOutlineSet set = Load("font /usr/share/fonts/opentype/freefont/FreeSans.otf", bcCubicCFF);
  return set;
}

// Simplifies copies of every contour with the tolerance argument / 10; the
// copying is not timed.
void Optimize(benchmark::State& state, const TOutlineSet& aSet) {
  if (!aSet.Error.empty()) {
    state.SkipWithError(aSet.Error.c_str());
    return;
  }
  // Benchmark arguments are integers, so the tolerance is passed in tenths of a font unit: 5 means
  // 0.5 and 20 means 2.
  const double tolerance = double(state.range(0)) / 10;
  int64_t pointsOut = 0;
  for (auto _ : state) {
    // Each iteration needs fresh copies because OptimizeContour changes a contour in place.
    // Without them, the second iteration would work on outlines that are already simplified and
    // look far too fast.
    state.PauseTiming();
    TGlyphs copies;
    for (const auto& glyph : aSet.Glyphs) {
      copies.push_back(std::make_unique<TOutlineContours>());
      copies.back()->Assign(*glyph);
    }
    state.ResumeTiming();
    for (const auto& glyph : copies)
      for (int32_t c = 0; c < glyph->Count(); ++c) glyph->Items(c)->OptimizeContour(tolerance, false);
    state.PauseTiming();
    // Restarted in each iteration, so the counter shows the points left after one pass and not a
    // sum over all iterations.
    pointsOut = 0;
    for (const auto& glyph : copies)
      for (int32_t c = 0; c < glyph->Count(); ++c) pointsOut += glyph->Items(c)->Count();
    // Freed here while the clock is stopped. Left to the end of the loop body, the copies would be
    // destroyed after ResumeTiming and their release would be timed.
    copies.clear();
    state.ResumeTiming();
  }
  state.counters["glyphs"] = double(aSet.Glyphs.size());
  state.counters["points_in"] = double(aSet.Points);
  state.counters["points_out"] = double(pointsOut);
  // The library multiplies the value by the number of iterations and divides by the time taken, so
  // the figure given is that of one pass: 100 glyphs at 50 ms a pass show as 2000 per second.
  state.counters["glyphs_per_s"] =
      benchmark::Counter(double(aSet.Glyphs.size()), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_OptimizeContour_PotraceCubic(benchmark::State& state) { Optimize(state, Traced()); }
void BM_OptimizeContour_PixelsCubic(benchmark::State& state) { Optimize(state, PixelsCubic()); }
void BM_OptimizeContour_PixelsQuadratic(benchmark::State& state) { Optimize(state, PixelsQuadratic()); }
BENCHMARK(BM_OptimizeContour_PotraceCubic)->Arg(5)->Arg(10)->Unit(benchmark::kMillisecond);
// The pixel steps are 1.67 units; a tolerance of 2 lets the steps go.
BENCHMARK(BM_OptimizeContour_PixelsCubic)->Arg(5)->Arg(10)->Arg(20)->Unit(benchmark::kMillisecond);
// Uses the same tolerances as the cubic run above, so the two can be compared row by row on equal
// points.
BENCHMARK(BM_OptimizeContour_PixelsQuadratic)->Arg(5)->Arg(10)->Arg(20)->Unit(benchmark::kMillisecond);

// Every contour of the font becomes a quadratic contour: lines keep their
// start point, cubics are approximated within the tolerance.
void BM_CubicToQuadratic_WholeFont(benchmark::State& state) {
  // Fetched before the loop, so that running the generator and parsing its output are not timed.
  const TOutlineSet& font = WholeFont();
  if (!font.Error.empty()) {
    state.SkipWithError(font.Error.c_str());
    return;
  }
  const double tolerance = double(state.range(0)) / 10;
  int64_t pointsOut = 0, cubics = 0;
  for (auto _ : state) {
    // Both counts describe a single pass, which the rate at the end depends on: cubics is
    // multiplied by the iterations there.
    pointsOut = cubics = 0;
    for (const auto& glyph : font.Glyphs) {
      for (int32_t c = 0; c < glyph->Count(); ++c) {
        const TContour& source = *glyph->Items(c);
        // The source is only read, so unlike in Optimize no copies are needed and the clock is not
        // paused. Building and freeing this contour is part of the measured cost.
        TContour converted(bcQuadraticTTF);
        source.IterateSegments(
            [&](TContourSegment& s, void*, bool&) {
              if (s.SegmentType == stCubic) {
                // Appends the quadratic pieces to the end of converted, so the segments have to be
                // visited in contour order.
                ApproximateCubicWithQuadratics(converted, s.ToBezierRecCubic(), tolerance);
                ++cubics;
              } else if (s.SegmentType != stUndefined) {
                // The end of a line is the start of the segment after it, so adding both would
                // double each corner. A triangle of three lines gives three points, and the
                // contour closes from the last to the first.
                converted.AddNewCoordinatePoint(s.Point1(), true);
              }
            },
            nullptr);
        pointsOut += converted.Count();
        // Keeps the compiler from dropping a conversion whose points are not used otherwise.
        benchmark::DoNotOptimize(converted.Count());
      }
    }
  }
  state.counters["glyphs"] = double(font.Glyphs.size());
  state.counters["cubics"] = double(cubics);
  state.counters["points_in"] = double(font.Points);
  state.counters["points_out"] = double(pointsOut);
  state.counters["cubics_per_s"] = benchmark::Counter(double(cubics), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_CubicToQuadratic_WholeFont)->Arg(5)->Arg(10)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace glyphtide
