// A font's round trip beside fontTools': our import and export to memory
// (the default options: the font's own hinting kept; the export writes no
// layout tables yet) against TTFont(path) with ensureDecompiled(), which
// parses every table, and save(BytesIO()). Rounds of ours and of fontTools
// alternate in one run; medians, minima and the ratios are printed.
//
//   build-bench/bench/font_import_compare [font.ttf] [rounds]
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/bench_main.h"
#include "bench/bench_statistics.h"
#include "tools/font_roundtrip_steps.h"
#include "bench/python_peer.h"
#include "fontdata/font_data_module.h"

namespace glyphtide {
namespace {

constexpr int kRepetitions = 5;

constexpr char kPeerScript[] = R"(
import io, sys, time
from fontTools.ttLib import TTFont
path, repetitions = sys.argv[1], int(sys.argv[2])
for _ in range(repetitions):
    start = time.perf_counter()
    font = TTFont(path)
    font.ensureDecompiled()
    loaded = time.perf_counter()
    font.save(io.BytesIO())
    print((loaded - start) * 1e3, (time.perf_counter() - loaded) * 1e3)
)";

struct TSeries {
  std::vector<double> Import, Export, Total;
  void Add(double aImport, double aExport) {
    Import.push_back(aImport);
    Export.push_back(aExport);
    Total.push_back(aImport + aExport);
  }
};

void RunPeer(const std::filesystem::path& aFont, TSeries& aPeer) {
  const size_t before = aPeer.Total.size();
  for (const std::string& line :
       bench::TPythonPeer::Script(kPeerScript, {aFont.string(), std::to_string(kRepetitions)}).ReadLines()) {
    double load = 0, save = 0;
    if (std::sscanf(line.c_str(), "%lf %lf", &load, &save) == 2) aPeer.Add(load, save);
  }
  if (aPeer.Total.size() == before) throw std::runtime_error("fontTools printed no figures");
}

void PrintLine(const char* aWhat, const std::vector<double>& aOurs, const std::vector<double>& aPeer) {
  std::printf("%-7s ours median %8.2f min %8.2f ms; fontTools median %8.2f min %8.2f ms; ratio median %.4f min %.4f\n",
              aWhat, bench::Median(aOurs), bench::Minimum(aOurs), bench::Median(aPeer), bench::Minimum(aPeer),
              bench::Median(aOurs) / bench::Median(aPeer), bench::Minimum(aOurs) / bench::Minimum(aPeer));
}

int Run(int argc, char** argv) {
  const std::filesystem::path font = argc > 1 ? argv[1] : "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
  InitFontData();  // the character data the glyph naming reads, loaded at program start
  TSeries ours, peer;
  int32_t glyphs = 0;
  {
    TMemoryStream warm;  // the file cache and the allocator
    RoundTrip(font, warm);
  }
  for (int round = 0; round < rounds; ++round) {
    for (int r = 0; r < kRepetitions; ++r) {
      TMemoryStream stream;
      const TRoundTripTimes times = RoundTrip(font, stream);
      ours.Add(times.ImportMs, times.ExportMs);
      glyphs = times.Glyphs;
    }
    RunPeer(font, peer);
  }
  std::printf("%s: %d glyphs\n", font.filename().c_str(), glyphs);
  PrintLine("import", ours.Import, peer.Import);
  PrintLine("export", ours.Export, peer.Export);
  PrintLine("total", ours.Total, peer.Total);
  std::printf("(%d rounds of %d round trips each, ours and fontTools alternating)\n", rounds, kRepetitions);
  return 0;
}

}  // namespace
}  // namespace glyphtide

int main(int argc, char** argv) {
  return glyphtide::bench::GuardedMain("font_import_compare", [&] { return glyphtide::Run(argc, argv); });
}
