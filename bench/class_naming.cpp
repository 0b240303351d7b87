// Glyph class creation and unique naming as importing a large font does:
// ForceByGlyphId in fast glyph-id mode over 65,535 glyph ids, and naming
// 2,000 and 20,000 single-glyph classes beside the linear name search that
// every candidate costs without the name index (one glyph name in ten is
// repeated; single-glyph classes never block a name, so they keep it). Rounds of ours and of the linear peer alternate;
// medians, minima and ratios are printed, and the peer's names are checked
// against ours.
//
//   build-bench/bench/class_naming [rounds]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/bench_statistics.h"
#include "container/font_container.h"
#include "layout/model/feature_set.h"
#include "layout/model/glyph_class_list.h"

namespace glyphtide {
namespace {

using TClock = std::chrono::steady_clock;

double Milliseconds(TClock::duration aDuration) { return std::chrono::duration<double, std::milli>(aDuration).count(); }

// Glyph i is named "g<i>", every tenth one "dup" so that names collide.
std::unique_ptr<TFontContainer> MakeFont(int32_t aGlyphs) {
  auto font = std::make_unique<TFontContainer>();
  font->SetGlyphCount(aGlyphs);
  for (int32_t i = 0; i < aGlyphs; ++i) font->Items(i)->SetName(i % 10 == 9 ? TText(u"dup") : u"g" + IntToText(i));
  return font;
}

// Ours: the single-glyph classes of glyphs 1..n in fast mode.
std::vector<TText> Ours(TFontContainer& aFont, int32_t aCount, double& aMilliseconds) {
  TGlyphClassList& classes = aFont.FeatureSet().GlyphClasses();
  classes.Clear();
  const auto start = TClock::now();
  classes.BeginFastGlyphId();
  for (int32_t id = 1; id <= aCount; ++id) classes.ForceByGlyphId(id);
  classes.EndFastGlyphId();
  aMilliseconds = Milliseconds(TClock::now() - start);
  std::vector<TText> names;
  for (const TGlyphClass* glyphClass : classes) names.push_back(glyphClass->Name());
  return names;
}

// The peer: the same naming rule with the linear search for every candidate.
struct TPeerClass {
  TText Name;
  bool Single;
};

bool PeerTaken(const std::vector<TPeerClass>& aClasses, const TText& aName) {
  if (aName == u"class0") return true;
  for (const TPeerClass& c : aClasses)
    if (!c.Single && c.Name == aName) return true;
  return false;
}

std::vector<TText> Peer(const TFontContainer& aFont, int32_t aCount, double& aMilliseconds) {
  std::vector<TPeerClass> classes;
  classes.reserve(static_cast<size_t>(aCount));
  const auto start = TClock::now();
  for (int32_t id = 1; id <= aCount; ++id) {
    const TText base = u"_" + Trim(aFont.Items(id)->Name());
    TText name = base;
    if (PeerTaken(classes, base)) {
      int32_t n = 1;
      name = base + IntToText(n);
      while (PeerTaken(classes, name)) name = base + IntToText(++n);
    }
    classes.push_back({std::move(name), true});
  }
  aMilliseconds = Milliseconds(TClock::now() - start);
  std::vector<TText> names;
  for (TPeerClass& c : classes) names.push_back(std::move(c.Name));
  return names;
}

struct TStats {
  double Median;
  double Minimum;
};

TStats Stats(const std::vector<double>& aTimes) { return {bench::Median(aTimes), bench::Minimum(aTimes)}; }

int Run(int aRounds) {
  {
    auto font = MakeFont(65536);
    std::vector<double> times;
    for (int round = 0; round < aRounds; ++round) {
      double ms = 0;
      Ours(*font, 65535, ms);
      times.push_back(ms);
    }
    const TStats stats = Stats(times);
    std::printf("ForceByGlyphId, fast mode, 65535 ids: median %.2f ms, min %.2f ms\n", stats.Median, stats.Minimum);
  }
  std::printf("%-28s %12s %12s %12s %12s %8s\n", "unique naming", "ours med", "ours min", "linear med",
              "linear min", "ratio");
  TStats previous{0, 0};
  for (const int32_t count : {2000, 20000}) {
    auto font = MakeFont(count + 1);
    std::vector<double> ours, peer;
    for (int round = 0; round < aRounds; ++round) {
      double oursMs = 0, peerMs = 0;
      const std::vector<TText> oursNames = Ours(*font, count, oursMs);
      const std::vector<TText> peerNames = Peer(*font, count, peerMs);
      if (oursNames != peerNames) {
        std::fprintf(stderr, "names differ for %d classes\n", count);
        return 1;
      }
      ours.push_back(oursMs);
      peer.push_back(peerMs);
    }
    const TStats o = Stats(ours);
    const TStats p = Stats(peer);
    std::printf("%-28s %9.2f ms %9.2f ms %9.2f ms %9.2f ms %8.3f\n", (std::to_string(count) + " classes").c_str(),
                o.Median, o.Minimum, p.Median, p.Minimum, o.Median / p.Median);
    if (previous.Median > 0)
      std::printf("growth for 10x the classes: ours %.1fx (median), %.1fx (min)\n", o.Median / previous.Median,
                  o.Minimum / previous.Minimum);
    previous = o;
  }
  return 0;
}

}  // namespace
}  // namespace glyphtide

int main(int argc, char** argv) { return glyphtide::Run(argc > 1 ? std::max(1, std::atoi(argv[1])) : 7); }
