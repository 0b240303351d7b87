// The import of a variable font (Inter by default) beside fontTools':
// ours from the file into a fresh container, with the masters and their
// glyph layers made, against TTFont(path) with ensureDecompiled(), which
// parses every table (gvar included). Rounds of ours and of fontTools
// alternate in one run; medians, minima and the ratio are printed, then
// where our time goes (the import without the variation tables beside it).
//
//   build-bench/bench/variable_import_compare [font.ttf] [rounds]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/bench_main.h"
#include "bench/bench_statistics.h"
#include "bench/python_peer.h"
#include "container/font_container.h"
#include "fontdata/font_data_module.h"
#include "fontio/opentype_importer.h"
#include "foundation/file_streams.h"
#include "variations/font_masters.h"

namespace glyphtide {
namespace {

constexpr int kRepetitions = 5;

constexpr char kPeerScript[] = R"(
import sys, time
from fontTools.ttLib import TTFont
path, repetitions = sys.argv[1], int(sys.argv[2])
for _ in range(repetitions):
    start = time.perf_counter()
    font = TTFont(path)
    font.ensureDecompiled()
    print((time.perf_counter() - start) * 1e3)
)";

struct TImportFigures {
  double fMs = 0;
  int32_t fGlyphs = 0, fMasters = 0;
};

// aWithoutVariations: context FromProject, which drops the variation tables.
TImportFigures ImportOnce(const TMemoryStream& aFile, bool aWithoutVariations) {
  TFontContainer font;
  TOpenTypeImporter importer(font);
  TMemoryStream stream(aFile.Bytes());
  const auto start = std::chrono::steady_clock::now();
  importer.ImportFromStream(stream, aWithoutVariations ? TImportContext::FromProject : TImportContext::Normal);
  TImportFigures figures;
  figures.fMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  figures.fGlyphs = font.Count();
  figures.fMasters = font.FontMasters().Count();
  return figures;
}

void RunPeer(const std::filesystem::path& aFont, std::vector<double>& aPeer) {
  const std::vector<double> times =
      bench::TPythonPeer::Script(kPeerScript, {aFont.string(), std::to_string(kRepetitions)}).ReadNumbers();
  aPeer.insert(aPeer.end(), times.begin(), times.end());
}

void PrintLine(const char* aWhat, const std::vector<double>& aOurs, const std::vector<double>& aPeer) {
  std::printf("%-18s ours median %8.2f min %8.2f ms; fontTools median %8.2f min %8.2f ms; ratio median %.4f min %.4f\n",
              aWhat, bench::Median(aOurs), bench::Minimum(aOurs), bench::Median(aPeer), bench::Minimum(aPeer),
              bench::Median(aOurs) / bench::Median(aPeer), bench::Minimum(aOurs) / bench::Minimum(aPeer));
}

int Run(int argc, char** argv) {
  const std::filesystem::path font = argc > 1 ? argv[1] : "/usr/share/fonts/truetype/inter-vf/Inter.var.ttf";
  const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
  InitFontData();  // the character data the glyph naming reads, loaded at program start
  TMemoryStream file;
  LoadMemoryStreamFromFile(file, font);
  ImportOnce(file, false);  // the allocator
  std::vector<double> ours, withoutVariations, peer;
  TImportFigures figures;
  for (int round = 0; round < rounds; ++round) {
    for (int r = 0; r < kRepetitions; ++r) {
      figures = ImportOnce(file, false);
      ours.push_back(figures.fMs);
      withoutVariations.push_back(ImportOnce(file, true).fMs);
    }
    RunPeer(font, peer);
  }
  if (peer.empty()) throw std::runtime_error("fontTools printed no figures");
  std::printf("%s: %d glyphs, %d masters\n", font.filename().c_str(), figures.fGlyphs, figures.fMasters);
  PrintLine("import", ours, peer);
  PrintLine("import FromProject", withoutVariations, peer);  // no variation tables, no names
  std::printf("variation tables and masters: median %.2f ms of %.2f ms\n",
              bench::Median(ours) - bench::Median(withoutVariations), bench::Median(ours));
  std::printf("(%d rounds of %d imports each, ours and fontTools alternating)\n", rounds, kRepetitions);
  return 0;
}

}  // namespace
}  // namespace glyphtide

int main(int argc, char** argv) {
  return glyphtide::bench::GuardedMain("variable_import_compare", [&] { return glyphtide::Run(argc, argv); });
}
