// Expanding and compacting definition lists of 10,000 glyphs: one range,
// 10,000 single names, and a mix of ranges, ligatures and quoted names.
// Medians and minima of each step are printed.
//
//   build-bench/bench/glyph_definitions_times [rounds]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/bench_main.h"
#include "bench/bench_statistics.h"
#include "container/glyph_definition_list.h"
#include "foundation/exceptions.h"

namespace glyphtide {
namespace {

struct TCase {
  const char* Name;
  TStringList Lines;
};

// With both ends included the span is 0x751F - 0x4E00 + 1 = 10,016 code points, all from a single
// short definition.
TStringList OneRange() {
  TStringList lines;
  lines.Add(u"uni4E00-uni751F");
  return lines;
}

TStringList SingleNames() {
  TStringList lines;
  TText text;
  // The step of 2 leaves a gap after each code point, so no two names are neighbours that could
  // form a range. The last is uni9C1E, still four digits.
  for (int32_t i = 0; i < 10000; ++i) text += SafeFormat(u"uni%.4X ", {0x4E00 + i * 2});
  lines.Add(text);
  return lines;
}

// Each line defines a ligature, a range of three and a quoted name with a space, five glyphs, so
// 2,000 lines give 10,000. For i = 1 the range is uni4E08-uni4E0A; starting 8 apart, the ranges
// never touch.
TStringList Mixed() {
  TStringList lines;
  for (int32_t i = 0; i < 2000; ++i)
    lines.Add(SafeFormat(u"f_f_%d=f+f+i uni%.4X-uni%.4X \"a b%d\"", {i, 0x4E00 + i * 8, 0x4E00 + i * 8 + 2, i}));
  return lines;
}

// Times a single call on the monotonic clock, so changes to the system time cannot distort it.
double Seconds(const std::function<void()>& aStep) {
  const auto start = std::chrono::steady_clock::now();
  aStep();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

int Run(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
  std::vector<TCase> cases;
  cases.push_back({"one range", OneRange()});
  cases.push_back({"10000 single names", SingleNames()});
  cases.push_back({"ranges, ligatures, quotes", Mixed()});
  std::printf("%-28s %11s %14s %14s %14s %14s\n", "definitions", "expanded", "expand med ms", "expand min ms",
              "compact med ms", "compact min ms");
  for (const TCase& c : cases) {
    std::vector<double> expand, compact;
    size_t count = 0;
    // Expansion fills a new list each round and compaction then reads that same list, so the two
    // steps must stay in this order. Only the calls inside the lambdas are timed; counting and the
    // check below are not.
    for (int r = 0; r < rounds; ++r) {
      TStringList definitions;
      expand.push_back(Seconds([&] { ExpandGlyphDefinitions(c.Lines, definitions); }));
      count = definitions.Count();
      TText text;
      compact.push_back(Seconds([&] { text = CompactGlyphDefinitions(definitions); }));
      // An empty result would make the compaction times meaningless, so the run stops instead of
      // printing them.
      if (text.empty()) throw std::runtime_error("nothing compacted");
    }
    std::printf("%-28s %11zu %14.3f %14.3f %14.3f %14.3f\n", c.Name, count, bench::Median(expand) * 1e3,
                bench::Minimum(expand) * 1e3, bench::Median(compact) * 1e3, bench::Minimum(compact) * 1e3);
  }
  std::printf("(%d rounds each)\n", rounds);
  return 0;
}

}  // namespace
}  // namespace glyphtide

int main(int argc, char** argv) {
  return glyphtide::bench::GuardedMain("glyph_definitions_times", [&] { return glyphtide::Run(argc, argv); });
}
