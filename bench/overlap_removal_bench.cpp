// Overlap removal (union) over every glyph of the outline fixture of the
// geometry tests, each glyph overlaid with a shifted copy of itself;
// reports glyphs per second.
#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "geometry/contour_msi_manager.h"
#include "geometry/outline_contours.h"
#include "glyphtide_source_dir.h"

namespace glyphtide {
namespace {

struct TGlyph {
  TBezierCurve Kind = bcQuadraticTTF;
  struct TPoint {
    double X, Y;
    bool On;
  };
  std::vector<std::vector<TPoint>> Contours;
};

// The fixture's text form: "glyph <name> <q|c> <n>", "contour <n>", "x y on".
std::vector<TGlyph> LoadGlyphs(bool aCubic) {
  std::ifstream file(std::string(GLYPHTIDE_SOURCE_DIR) + "/geometry/tests/data/overlap_glyphs.txt");
  std::vector<TGlyph> glyphs;
  std::string word, name, kind;
  int count = 0;
  // Extraction fails at the end of the file or when it can't be opened; the latter gives an empty
  // list, which RemoveOverlaps reports.
  while (file >> word) {
    if (word == "glyph") {
      // The name is read to move past it and is not kept.
      file >> name >> kind >> count;
      glyphs.push_back({kind == "c" ? bcCubicCFF : bcQuadraticTTF, {}});
    } else if (word == "contour") {
      file >> count;
      std::vector<TGlyph::TPoint> points(static_cast<size_t>(count));
      for (TGlyph::TPoint& p : points) {
        int on = 0;
        file >> p.X >> p.Y >> on;
        p.On = on != 0;
      }
      glyphs.back().Contours.push_back(std::move(points));
    }
  }
  // Keeps the glyphs of the requested curve kind: with aCubic true the quadratic ones are dropped,
  // and the other way round.
  std::erase_if(glyphs, [&](const TGlyph& g) { return (g.Kind == bcCubicCFF) != aCubic; });
  return glyphs;
}

// The copy moves by aShift in x and 0.6 of it in y, so 90 means 90 right and 54 up.
void AddContours(const TGlyph& aGlyph, TOutlineContours& aContours, double aShift) {
  for (const auto& points : aGlyph.Contours) {
    auto contour = std::make_unique<TContour>(aGlyph.Kind);
    for (const TGlyph::TPoint& p : points) contour->AddNewPointDouble(p.X + aShift, p.Y + aShift * 0.6, p.On);
    aContours.Add(std::move(contour));
  }
}

void RemoveOverlaps(benchmark::State& state, bool aCubic, bool aShifted) {
  const std::vector<TGlyph> glyphs = LoadGlyphs(aCubic);
  if (glyphs.empty()) {
    state.SkipWithError("overlap_glyphs.txt is missing");
    return;
  }
  const double shift = aCubic ? 45 : 90;
  int64_t failed = 0;
  for (auto _ : state) {
    for (const TGlyph& glyph : glyphs) {
      // Each pass builds its contours anew, so that work is part of the measured time along with
      // the union. A failed union is counted and the run goes on.
      TOutlineContours source;
      AddContours(glyph, source, 0);
      if (aShifted) AddContours(glyph, source, shift);
      TContourMSIManager manager(glyph.Kind, 0);
      if (!manager.TryOverlapAdd(source, opUnion)) ++failed;
      // Using the result keeps the compiler from discarding the work that produced it.
      benchmark::DoNotOptimize(manager.OutlineContours->Count());
    }
  }
  // kIsRate divides the total by the measured time: 100 glyphs over 50 iterations in 2 s give 2500
  // glyphs/s.
  state.counters["glyphs/s"] =
      benchmark::Counter(static_cast<double>(glyphs.size()) * state.iterations(), benchmark::Counter::kIsRate);
  // Failures per pass over the glyphs: 3 failing glyphs in each of 50 iterations add up to 150 and
  // report as 3.
  state.counters["failed"] = static_cast<double>(failed) / static_cast<double>(state.iterations());
}

// The font in these names rests on the fixture's contents, as the code selects by curve kind:
// false takes the quadratic glyphs, true the cubic ones.
void BM_OverlapRemovalDejaVuSans(benchmark::State& state) { RemoveOverlaps(state, false, false); }
void BM_OverlapRemovalDejaVuSansShiftedCopy(benchmark::State& state) { RemoveOverlaps(state, false, true); }
void BM_OverlapRemovalFreeSansCubicShiftedCopy(benchmark::State& state) { RemoveOverlaps(state, true, true); }

BENCHMARK(BM_OverlapRemovalDejaVuSans)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OverlapRemovalDejaVuSansShiftedCopy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OverlapRemovalFreeSansCubicShiftedCopy)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace glyphtide
