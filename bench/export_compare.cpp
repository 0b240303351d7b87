// Exporting a 120-glyph font to memory beside fontTools' fontBuilder
// building and saving the same glyphs (TTGlyphPen, the setup* calls,
// save(BytesIO())). About 30 points a glyph, a cmap, names and hmtx. Rounds
// of ours and of fontTools alternate in one run; medians, minima and the
// ratios are printed. Our glyphs are built with the exporter tests' helpers.
//
//   build-bench/bench/export_compare [rounds]
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "bench/bench_main.h"
#include "bench/bench_statistics.h"
#include "bench/python_peer.h"
#include "container/font_container.h"
#include "fontio/open_type_exporter.h"
#include "fontio/tests/export_test_font.h"
#include "foundation/garbage_collector.h"
#include "variations/var_instances.h"

namespace glyphtide {
namespace {

// GlyphLayer, GlyphsAsJson and BuildFont all run over this count, so both sides build the same
// set; the label of the printed row repeats the number as text.
constexpr int kGlyphs = 120;
constexpr int kRepetitions = 20;

// The glyph list is parsed before the clock starts, and each repetition times everything from a
// new FontBuilder to the end of save. In the contour walk an on-curve point advances by one, while
// an off-curve point takes the next point as the end of its curve and advances by two, so an
// off-curve point must never come last in a contour.
constexpr char kPeerScript[] = R"(
import io, json, sys, time
from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen
glyphs = json.load(open(sys.argv[1]))
repetitions = int(sys.argv[2])
for _ in range(repetitions):
    start = time.perf_counter()
    fb = FontBuilder(1000, isTTF=True)
    order = ['.notdef'] + [g['name'] for g in glyphs]
    fb.setupGlyphOrder(order)
    fb.setupCharacterMap({g['code']: g['name'] for g in glyphs})
    outlines, metrics = {}, {}
    pen = TTGlyphPen(None)
    pen.moveTo((50, 0)); pen.lineTo((50, 700)); pen.lineTo((450, 700)); pen.lineTo((450, 0)); pen.closePath()
    outlines['.notdef'] = pen.glyph(); metrics['.notdef'] = (500, 50)
    for g in glyphs:
        pen = TTGlyphPen(None)
        for contour in g['contours']:
            points = contour
            pen.moveTo(tuple(points[0][:2]))
            i = 1
            while i < len(points):
                if points[i][2]:
                    pen.lineTo(tuple(points[i][:2])); i += 1
                else:
                    pen.qCurveTo(tuple(points[i][:2]), tuple(points[i + 1][:2])); i += 2
            pen.closePath()
        outlines[g['name']] = pen.glyph()
        metrics[g['name']] = (g['advance'], g['lsb'])
    fb.setupGlyf(outlines)
    fb.setupHorizontalMetrics(metrics)
    fb.setupHorizontalHeader(ascent=800, descent=-200)
    fb.setupNameTable({'familyName': 'Bench Sans', 'styleName': 'Regular'})
    fb.setupOS2(sTypoAscender=800, usWinAscent=800, usWinDescent=200)
    fb.setupPost()
    fb.save(io.BytesIO())
    print(time.perf_counter() - start)
)";

// A glyph of two closed contours: 18 and 12 points alternating on- and
// off-curve, each starting and ending on-curve.
testing::TTestLayer GlyphLayer(int aIndex) {
  testing::TTestLayer layer;
  // Seven widths in turn, 400 to 640: index 3 gives 400 + 3 * 40 = 520 and, with the 100 added
  // below, an advance of 620.
  const double width = 400 + aIndex % 7 * 40;
  for (const auto& [count, radius] : std::vector<std::pair<int, double>>{{18, 1.0}, {12, 0.55}}) {
    std::vector<std::tuple<double, double, bool>> contour;
    for (int k = 0; k < count; ++k) {
      const double angle = 2 * M_PI * k / count;
      // Odd points are the off-curve ones and lie 8% further out than the on-curve points beside
      // them.
      const double r = radius * (k % 2 ? 1.08 : 1.0);
      contour.emplace_back(std::round(50 + width / 2 * (1 + r * std::cos(angle))),
                           std::round(350 + 350 * r * std::sin(angle)), k % 2 == 0);
    }
    // With an even count the loop ends on an off-curve point, which needs an on-curve point after
    // it; the peer script would otherwise index past the end of the list. It lies one unit above
    // the first point so that the two do not coincide.
    contour.emplace_back(std::get<0>(contour[0]), std::get<1>(contour[0]) + 1, true);
    layer.Contours.push_back(contour);
  }
  layer.AdvanceWidth = static_cast<int32_t>(width + 100);
  return layer;
}

// Writes the same layers that BuildFont adds, with matching names and character codes (glyph 2 is
// g2 at 0x23), so a change to either function must be made in both. Coordinates are already
// rounded by GlyphLayer, so the casts to int lose nothing.
std::string GlyphsAsJson() {
  std::string json = "[";
  for (int i = 0; i < kGlyphs; ++i) {
    const testing::TTestLayer layer = GlyphLayer(i);
    double left = 1e9;
    json += i ? ",{" : "{";
    json += "\"name\":\"g" + std::to_string(i) + "\",\"code\":" + std::to_string(0x21 + i) +
            ",\"advance\":" + std::to_string(layer.AdvanceWidth) + ",\"contours\":[";
    for (size_t c = 0; c < layer.Contours.size(); ++c) {
      json += c ? ",[" : "[";
      for (size_t p = 0; p < layer.Contours[c].size(); ++p) {
        const auto& [x, y, on] = layer.Contours[c][p];
        // Off-curve points count too. In glyph 0 the leftmost is point 9 of the outer contour, at
        // 50 + 200 * (1 - 1.08) = 34.
        left = std::min(left, x);
        json += (p ? ",[" : "[") + std::to_string(static_cast<int>(x)) + "," + std::to_string(static_cast<int>(y)) +
                "," + (on ? "1" : "0") + "]";
      }
      json += "]";
    }
    // The side bearing follows the contours because it is known only once all their points have
    // been seen.
    json += "],\"lsb\":" + std::to_string(static_cast<int>(left)) + "}";
  }
  return json + "]";
}

void BuildFont(TFontContainer& aFont) {
  testing::SetUpBenchFont(aFont);
  for (int i = 0; i < kGlyphs; ++i) testing::AddTestGlyph(aFont, u"g" + IntToText(i), {0x21 + i}, GlyphLayer(i));
}

// Returns seconds. Creating the exporter and the stream counts as part of the export, just as the
// peer's clock includes creating its FontBuilder.
double ExportOnce(const TFontContainer& aFont) {
  const auto start = std::chrono::steady_clock::now();
  TCustomTTFExportOptions options;
  // The peer script adds no hinting either, so neither side is charged for it.
  options.IncludeHinting = tsvNever;
  TOpenTypeExporter exporter(aFont, options, nullptr);
  TMemoryStream stream;
  exporter.ExportToStream(stream);
  // Runs before the clock stops, so that the cost of this clean-up is charged to the export that
  // caused it.
  TGarbageCollector::Instance().FreeAll();
  const auto end = std::chrono::steady_clock::now();
  // Checked after the clock has stopped; an export that wrote next to nothing would otherwise pass
  // as a very fast one.
  if (stream.Size() < 1000) throw std::runtime_error("nothing written");
  return std::chrono::duration<double>(end - start).count();
}

// Starts the script once per round; it prints one time in seconds for each repetition, taken by
// its own clock, so Python's start and the imports are not in the figures.
std::vector<double> RunPeer(const std::filesystem::path& aGlyphs) {
  return bench::TPythonPeer::Script(kPeerScript, {aGlyphs.string(), std::to_string(kRepetitions)}).ReadNumbers();
}

int Run(int argc, char** argv) {
  // Text that is not a number reads as 0 and becomes one round; the default of 5 gives 5 * 20 =
  // 100 samples a side.
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  // Held until Run returns, so that it spans every export below.
  testing::TScopedTestExportOperations operations;
  TFontContainer font;
  BuildFont(font);
  // The process id keeps two runs at the same time out of each other's folder.
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("export_compare_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  // The temporary stream is closed at the end of this statement, so the file is complete before
  // the peer opens it.
  std::ofstream(dir / "glyphs.json") << GlyphsAsJson();
  std::vector<double> ours, peer;
  for (int round = 0; round < rounds; ++round) {
    for (int r = 0; r < kRepetitions; ++r) ours.push_back(ExportOnce(font));
    const std::vector<double> times = RunPeer(dir / "glyphs.json");
    peer.insert(peer.end(), times.begin(), times.end());
  }
  std::filesystem::remove_all(dir);
  std::printf("%-34s %12s %12s %12s %12s %9s %9s\n", "export to memory", "ours med ms", "ours min ms", "fT med ms",
              "fT min ms", "ratio med", "ratio min");
  // Samples are in seconds and printed in milliseconds; a ratio of 0.1 means our export takes a
  // tenth of fontTools' time.
  std::printf("%-34s %12.3f %12.3f %12.3f %12.3f %9.4f %9.4f\n", "120 glyphs, ~30 points, cmap, names",
              bench::Median(ours) * 1e3, bench::Minimum(ours) * 1e3, bench::Median(peer) * 1e3, bench::Minimum(peer) * 1e3,
              bench::Median(ours) / bench::Median(peer), bench::Minimum(ours) / bench::Minimum(peer));
  std::printf("(%d rounds of %d repetitions each, ours and fontTools alternating; goal: ratio <= 0.1)\n", rounds,
              kRepetitions);
  return 0;
}

}  // namespace
}  // namespace glyphtide

int main(int argc, char** argv) {
  return glyphtide::bench::GuardedMain("export_compare", [&] { return glyphtide::Run(argc, argv); });
}
