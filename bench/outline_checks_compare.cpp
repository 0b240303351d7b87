// The outline checks and what they feed, timed.
//
// 1. The fifteen issue lists of every glyph of DejaVu Sans, FreeSans and
//    Liberation Sans (one calculation per glyph, read through
//    TOutlineIssues) beside FontForge's validation of the same glyphs
//    (python3-fontforge, glyph.validate(True) of every glyph), font by
//    font, taking turns round by round; medians, minima and the ratio of
//    the medians (goal: at most 1.0).
// 2. Master matching of a glyph of 200 contours of 500 points against a
//    copy whose contours start elsewhere (PerformMakeCompatible), and one
//    contour comparison of that size: how many comparisons the matching
//    affords before its work limit.
// 3. The linked metrics of a generated font (bases, glyphs whose sides
//    follow a base, and chains of 60 glyphs each following the previous
//    one): the whole pass over every glyph with the expressions and without
//    them, so the difference is the expressions' share.
//
// usage: outline_checks_compare [--rounds N] [FONT...]
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "bench/bench_statistics.h"
#include "bench/python_peer.h"
#include "container/font_container.h"
#include "container/glyph_container.h"
#include "container/glyph_layer_kinds.h"
#include "container/glyph_layers.h"
#include "fontdata/font_data_module.h"
#include "fontdata/warning_collector.h"
#include "outline/outline_issues.h"
#include "outline/outline_metrics.h"
#include "outline/tests/outline_test_font.h"
#include "variations/font_master.h"
#include "variations/font_masters.h"

using namespace glyphtide;

namespace {

// Opens every font once; a request line "N" validates every glyph of font N
// and answers the seconds it took and the glyphs it flagged.
constexpr const char* kPeer = R"(
import sys, time
import fontforge
fonts = [fontforge.open(path) for path in sys.argv[1:]]
print(len(fonts), flush=True)
for line in sys.stdin:
    font = fonts[int(line)]
    start = time.perf_counter()
    flagged = 0
    for glyph in font.glyphs():
        if glyph.validate(True) & ~1:
            flagged += 1
    print(time.perf_counter() - start, flagged, flush=True)
)";

struct TListTotals {
  int64_t Elements = 0;   // entries of the element and point lists
  int64_t Positions = 0;  // entries of the coordinate lists
};

// Every list of one calculation, as a reader of the issues sees them.
void ReadEveryList(TOutlineIssues& aIssues, TListTotals& aTotals) {
  aTotals.Elements += aIssues.IntersectingElements().Count() + aIssues.IntersectingComponents().Count() +
                      aIssues.DuplicateKnots().Count() + aIssues.RedundantPoints().Count() +
                      aIssues.SuspiciousPoints().Count() + aIssues.OneAndTwoPointsContours().Count() +
                      aIssues.ContoursWrongDirection().Count() + aIssues.ContoursOverlapping().Count() +
                      aIssues.DuplicateGlyphs().Count() + aIssues.EmptyComposites().Count() +
                      aIssues.ScaledComponents().Count() + aIssues.DuplicateContours().Count();
  aTotals.Positions += aIssues.IntersectingContoursPoints().Count() + aIssues.IntersectingComponentsPoints().Count() +
                       aIssues.OffCurveExtremePoints().Count();
}

struct TFontJob {
  std::string Path;
  testing::TTestFont Font;
  TListTotals Totals;
};

double OurChecks(TFontJob& aJob) {
  aJob.Totals = {};
  return bench::SecondsOf([&] {
    for (int32_t gid = 0; gid < aJob.Font.GlyphCount(); ++gid) {
      const TOutlineBase& outline = aJob.Font[gid].fOutline;
      TOutlineIssues issues([&]() -> const TOutlineBase& { return outline; });
      ReadEveryList(issues, aJob.Totals);
    }
  });
}

// Where our time goes: one pass over the font reading the lists one by one
// in the order of their checks (each read runs the check its list needs;
// the overlapping paths come with the direction check).
void PrintListShares(TFontJob& aJob) {
  using TRead = std::function<void(TOutlineIssues&)>;
  const std::vector<std::pair<const char*, TRead>> reads = {
      {"intersections", [](TOutlineIssues& aIssues) { (void)aIssues.IntersectingElements(); }},
      {"duplicate knots", [](TOutlineIssues& aIssues) { (void)aIssues.DuplicateKnots(); }},
      {"extremes", [](TOutlineIssues& aIssues) { (void)aIssues.OffCurveExtremePoints(); }},
      {"redundant points", [](TOutlineIssues& aIssues) { (void)aIssues.RedundantPoints(); }},
      {"short paths", [](TOutlineIssues& aIssues) { (void)aIssues.OneAndTwoPointsContours(); }},
      {"directions and overlaps", [](TOutlineIssues& aIssues) { (void)aIssues.ContoursWrongDirection(); }},
      {"duplicate members", [](TOutlineIssues& aIssues) { (void)aIssues.DuplicateGlyphs(); }},
      {"empty members", [](TOutlineIssues& aIssues) { (void)aIssues.EmptyComposites(); }},
      {"scaled members", [](TOutlineIssues& aIssues) { (void)aIssues.ScaledComponents(); }},
      {"duplicate paths", [](TOutlineIssues& aIssues) { (void)aIssues.DuplicateContours(); }},
  };
  std::vector<double> seconds(reads.size());
  for (int32_t gid = 0; gid < aJob.Font.GlyphCount(); ++gid) {
    const TOutlineBase& outline = aJob.Font[gid].fOutline;
    TOutlineIssues issues([&]() -> const TOutlineBase& { return outline; });
    for (size_t r = 0; r < reads.size(); ++r) seconds[r] += bench::SecondsOf([&] { reads[r].second(issues); });
  }
  double total = 0;
  for (const double s : seconds) total += s;
  std::printf("    where ours goes (one pass, %.1f ms):", 1e3 * total);
  for (size_t r = 0; r < reads.size(); ++r)
    if (seconds[r] >= 0.01 * total) std::printf(" %s %.0f%%,", reads[r].first, 100 * seconds[r] / total);
  std::printf(" the rest under 1%% each\n");
}

void CompareWithFontForge(const std::vector<std::string>& aFonts, int aRounds) {
  std::vector<std::unique_ptr<TFontJob>> jobs;
  for (const std::string& path : aFonts) {
    auto job = std::make_unique<TFontJob>();
    job->Path = path;
    const testing::TGlyfFile file(path);
    testing::LoadGlyfFont(file, job->Font);
    jobs.push_back(std::move(job));
  }
  bench::TPythonPeer peer = bench::TPythonPeer::Script(kPeer, aFonts);
  peer.ReadLine();
  std::vector<int32_t> flagged(jobs.size());
  std::vector<std::function<double()>> runs;
  for (size_t i = 0; i < jobs.size(); ++i) {
    runs.push_back([&, i] { return OurChecks(*jobs[i]); });
    runs.push_back([&, i] {
      double seconds = 0;
      std::sscanf(peer.Ask(std::to_string(i)).c_str(), "%lf %d", &seconds, &flagged[i]);
      return seconds;
    });
  }
  const std::vector<std::vector<double>> times = bench::RunInterleaved(aRounds, runs);
  peer.Finish();
  std::printf("Issue lists of every glyph beside FontForge's validate, %d rounds (ms per font):\n", aRounds);
  for (size_t i = 0; i < jobs.size(); ++i) {
    const std::vector<double>& ours = times[2 * i];
    const std::vector<double>& theirs = times[2 * i + 1];
    std::printf("  %s: %d glyphs\n", jobs[i]->Path.c_str(), jobs[i]->Font.GlyphCount());
    std::printf("    ours      median %8.1f  min %8.1f  (list entries %lld, positions %lld)\n",
                1e3 * bench::Median(ours), 1e3 * bench::Minimum(ours), static_cast<long long>(jobs[i]->Totals.Elements),
                static_cast<long long>(jobs[i]->Totals.Positions));
    std::printf("    fontforge median %8.1f  min %8.1f  (glyphs flagged %d)\n", 1e3 * bench::Median(theirs),
                1e3 * bench::Minimum(theirs), flagged[i]);
    std::printf("    ratio ours/fontforge %.2fx (medians), %.2fx (minima)\n",
                bench::Median(ours) / bench::Median(theirs), bench::Minimum(ours) / bench::Minimum(theirs));
    PrintListShares(*jobs[i]);
  }
}

// 200 circles of 500 points in a row; the layer's start 37 points further
// on per contour.
void AddCircles(TOutlineElements& aList, bool aRotated) {
  for (int32_t c = 0; c < 200; ++c) {
    TContour& contour = aList.AddPath(bcQuadraticTTF)->Contour();
    const int32_t shift = aRotated ? (c * 37) % 500 : 0;
    for (int32_t p = 0; p < 500; ++p) {
      const double angle = 2 * 3.141592653589793 * ((p + shift) % 500) / 500;
      contour.AddNewPointDouble(c * 300 + 100 * std::cos(angle), 100 * std::sin(angle), p % 2 == 0);
    }
  }
}

void TimeMatching(int aRounds) {
  TOutlineElements main(nullptr);
  AddCircles(main, false);
  std::vector<double> matching, comparing;
  bool complete = true;
  for (int round = 0; round < aRounds; ++round) {
    TOutlineElements layer(nullptr);
    AddCircles(layer, true);
    const TWarningCapture warnings;
    matching.push_back(bench::SecondsOf([&] { layer.PerformMakeCompatible(main); }));
    complete = complete && warnings.Count() == 0;
    const TContour& a = main[0]->AsPath()->Contour();
    const TContour& s = layer[1]->AsPath()->Contour();
    comparing.push_back(bench::SecondsOf([&] { (void)a.CompareEx(s); }));
  }
  std::printf("Master matching, 200 contours of 500 points, %d rounds:\n", aRounds);
  std::printf("  PerformMakeCompatible median %.1f ms  min %.1f ms (%s)\n", 1e3 * bench::Median(matching),
              1e3 * bench::Minimum(matching), complete ? "complete" : "stopped at its work limit");
  std::printf("  one CompareEx of 500 against 500 points median %.2f ms  min %.2f ms: %.0f comparisons' worth\n",
              1e3 * bench::Median(comparing), 1e3 * bench::Minimum(comparing),
              bench::Median(matching) / bench::Median(comparing));
}

struct TLinkedFont {
  TFontContainer Font;
  std::vector<TGlyphContainer*> Glyphs;
};

TOutlineMetrics& MainMetrics(TGlyphContainer& aGlyph) { return aGlyph.Layers()->DefaultMaster()->Metrics(); }

void AddBox(TGlyphContainer& aGlyph, double aLeft, double aWidth) {
  TContour& contour = aGlyph.Layers()->DefaultMaster()->Outline().Elements().AddPath(bcQuadraticTTF)->Contour();
  contour.AddNewPointDouble(aLeft, 0, true);
  contour.AddNewPointDouble(aLeft, 700, true);
  contour.AddNewPointDouble(aLeft + aWidth, 700, true);
  contour.AddNewPointDouble(aLeft + aWidth, 0, true);
}

void SetExpression(TGlyphContainer& aGlyph, TExpressionDestination aSide, const std::string& aText) {
  TOutlineMetrics& metrics = MainMetrics(aGlyph);
  metrics.SetTarget(aSide, etLayer);
  metrics.SetExpression(aSide, FromUtf8(aText));
}

// aBases bases b0.. with a follower f0.. each (LSB and RSB of its base,
// the RSB plus 10), and aChains chains c0_0.. of 60 glyphs, each glyph's
// LSB one more than its predecessor's.
void BuildLinkedFont(TLinkedFont& aFont, int32_t aBases, int32_t aChains, bool aExpressions) {
  aFont.Font.GlobalMetrics().SetUnitsPerEm(1000);
  aFont.Font.FontMasters().AddDefault();
  auto add = [&](const std::string& aName, double aLeft, double aWidth) -> TGlyphContainer& {
    TGlyphContainer* glyph = aFont.Font.AddGlyph();
    glyph->SetName(FromUtf8(aName));
    AddBox(*glyph, aLeft, aWidth);
    aFont.Glyphs.push_back(glyph);
    return *glyph;
  };
  for (int32_t k = 0; k < aBases; ++k) {
    add("b" + std::to_string(k), 20 + k % 50, 300 + k % 200);
    TGlyphContainer& follower = add("f" + std::to_string(k), 40, 250);
    if (!aExpressions) continue;
    SetExpression(follower, edLSB, "lsb(b" + std::to_string(k) + ")");
    SetExpression(follower, edRSB, "rsb(b" + std::to_string(k) + ")+10");
  }
  for (int32_t c = 0; c < aChains; ++c)
    for (int32_t k = 0; k < 60; ++k) {
      TGlyphContainer& glyph = add("c" + std::to_string(c) + "_" + std::to_string(k), 30, 400);
      if (aExpressions && k > 0)
        SetExpression(glyph, edLSB, "lsb(c" + std::to_string(c) + "_" + std::to_string(k - 1) + ")+1");
    }
}

double LinkedMetricsPass(TLinkedFont& aFont) {
  TFontContainer& font = aFont.Font;
  font.BeginUpdate();
  for (TGlyphContainer* glyph : aFont.Glyphs) {
    glyph->ResetStates();
    glyph->MarkChanging();
  }
  const double seconds = bench::SecondsOf([&] { font.ProcessLinkedMetrics(); });
  font.EndUpdate(false);
  return seconds;
}

void TimeLinkedMetrics(int aRounds) {
  TLinkedFont with, without;
  BuildLinkedFont(with, 2000, 20, true);
  BuildLinkedFont(without, 2000, 20, false);
  const std::vector<std::vector<double>> times = bench::RunInterleaved(
      aRounds, {[&] { return LinkedMetricsPass(with); }, [&] { return LinkedMetricsPass(without); }});
  const TGlyphContainer& last = *with.Glyphs.back();
  std::printf("Linked metrics of a generated font of %zu glyphs (2,000 followers, 20 chains of 60), %d rounds:\n",
              with.Glyphs.size(), aRounds);
  std::printf("  with the expressions    median %.2f ms  min %.2f ms\n", 1e3 * bench::Median(times[0]),
              1e3 * bench::Minimum(times[0]));
  std::printf("  without them            median %.2f ms  min %.2f ms\n", 1e3 * bench::Median(times[1]),
              1e3 * bench::Minimum(times[1]));
  std::printf("  the expressions' share  %.2f ms, %.2f us per expression; last chain glyph LSB %.0f\n",
              1e3 * (bench::Median(times[0]) - bench::Median(times[1])),
              1e6 * (bench::Median(times[0]) - bench::Median(times[1])) / (2 * 2000 + 20 * 59),
              MainMetrics(const_cast<TGlyphContainer&>(last)).ValueLSB());
}

}  // namespace

int main(int argc, char** argv) {
  int rounds = 7;
  std::vector<std::string> fonts;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument == "--rounds" && i + 1 < argc)
      rounds = std::atoi(argv[++i]);
    else
      fonts.push_back(argument);
  }
  if (fonts.empty())
    fonts = {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "/usr/share/fonts/truetype/freefont/FreeSans.ttf",
             "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf"};
  InitFontData();
  CompareWithFontForge(fonts, rounds);
  TimeMatching(rounds);
  TimeLinkedMetrics(rounds);
  return 0;
}
