// Importing a whole TrueType font beside fontTools' TTFont(path) with
// ensureDecompiled(), which parses every table. Rounds of ours and of
// fontTools alternate in one run; medians, minima and the ratios are
// printed. The export side of the round trip is not measured: the exporter
// cannot write an imported font yet.
//
//   build/bench/font_import_compare [font.ttf] [rounds]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include <unistd.h>

#include "container/font_container.h"
#include "fontdata/font_data_module.h"
#include "fontio/opentype_importer.h"
#include "foundation/garbage_collector.h"
#include "foundation/streams.h"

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
    print(time.perf_counter() - start)
)";

// One import from the file, as ImportFromFile does; the container freed
// inside the measurement, as fontTools frees its font.
double ImportOnce(const std::filesystem::path& aFont, int32_t& aGlyphs) {
  const auto start = std::chrono::steady_clock::now();
  {
    TFontContainer font;
    TOpenTypeImporter importer(font);
    importer.ImportFromFile(aFont);
    aGlyphs = font.Count();
  }
  TGarbageCollector::Instance().FreeAll();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

std::vector<double> RunPeer(const std::filesystem::path& aScript, const std::filesystem::path& aFont) {
  const std::string command =
      "/usr/bin/python3 " + aScript.string() + " " + aFont.string() + " " + std::to_string(kRepetitions);
  std::vector<double> times;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) throw std::runtime_error("python3 did not start");
  char line[128];
  while (fgets(line, sizeof line, pipe)) times.push_back(std::stod(line));
  if (pclose(pipe) != 0 || times.empty()) throw std::runtime_error("fontTools failed (python3-fonttools installed?)");
  return times;
}

double Median(std::vector<double> aValues) {
  std::sort(aValues.begin(), aValues.end());
  const size_t n = aValues.size();
  return n % 2 ? aValues[n / 2] : (aValues[n / 2 - 1] + aValues[n / 2]) / 2;
}

double Minimum(const std::vector<double>& aValues) { return *std::min_element(aValues.begin(), aValues.end()); }

int Run(int argc, char** argv) {
  const std::filesystem::path font = argc > 1 ? argv[1] : "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
  InitFontData();  // the character data the glyph naming reads, loaded at program start
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("font_import_compare_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const std::filesystem::path script = dir / "peer.py";
  std::ofstream(script) << kPeerScript;
  std::vector<double> ours, peer;
  int32_t glyphs = 0;
  ImportOnce(font, glyphs);  // warm the file cache and the allocator
  for (int round = 0; round < rounds; ++round) {
    for (int r = 0; r < kRepetitions; ++r) ours.push_back(ImportOnce(font, glyphs));
    const std::vector<double> times = RunPeer(script, font);
    peer.insert(peer.end(), times.begin(), times.end());
  }
  std::filesystem::remove_all(dir);
  std::printf("%s: %d glyphs\n", font.filename().c_str(), glyphs);
  std::printf("import_ms median %.2f min %.2f; fontTools median %.2f min %.2f; ratio median %.4f min %.4f\n",
              Median(ours) * 1e3, Minimum(ours) * 1e3, Median(peer) * 1e3, Minimum(peer) * 1e3,
              Median(ours) / Median(peer), Minimum(ours) / Minimum(peer));
  std::printf("(%d rounds of %d imports each, ours and fontTools alternating)\n", rounds, kRepetitions);
  return 0;
}

}  // namespace
}  // namespace glyphtide

int main(int argc, char** argv) {
  try {
    return glyphtide::Run(argc, argv);
  } catch (const std::exception& e) {
    std::cerr << "font_import_compare: " << e.what() << "\n";
    return 1;
  }
}
