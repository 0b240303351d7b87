// Imports a TrueType font and exports it again (the default options, as a
// user's export: the font's own hinting kept; the export writes no layout
// tables yet) and prints the times of both halves. With ROUNDS, the round
// trip repeats and the medians are printed (for profiling).
//
//   build/bench/font_roundtrip INPUT OUTPUT [ROUNDS]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <vector>

#include "bench/bench_main.h"
#include "bench/bench_statistics.h"
#include "bench/font_roundtrip_steps.h"
#include "fontdata/font_data_module.h"

namespace glyphtide {
namespace {

int Run(int argc, char** argv) {
  if (argc < 3) {
    std::cerr << "usage: font_roundtrip INPUT OUTPUT [ROUNDS]\n";
    return 2;
  }
  const int rounds = argc > 3 ? std::max(1, std::atoi(argv[3])) : 1;
  InitFontData();  // the character data the glyph naming reads, loaded at program start
  std::vector<double> imports, exports;
  TRoundTripTimes times;
  for (int round = 0; round < rounds; ++round) {
    TMemoryStream stream;
    times = RoundTrip(argv[1], stream);
    imports.push_back(times.ImportMs);
    exports.push_back(times.ExportMs);
    if (round == rounds - 1) WriteFileBytes(argv[2], stream.Bytes());
  }
  std::printf("import_ms=%.2f export_ms=%.2f glyphs=%d\n", bench::Median(imports), bench::Median(exports),
              times.Glyphs);
  return 0;
}

}  // namespace
}  // namespace glyphtide

int main(int argc, char** argv) {
  return glyphtide::bench::GuardedMain("font_roundtrip", [&] { return glyphtide::Run(argc, argv); });
}
