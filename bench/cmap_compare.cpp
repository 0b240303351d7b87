// Reading and writing cmap data beside fontTools' decompile and compile of
// the same bytes: DejaVu Sans' cmap, a format 4 subtable near its
// 65535-byte limit and a 100,000-code format 12 subtable. Rounds of ours and
// of fontTools alternate in one run; medians, minima and the ratios are
// printed.
//
//   build-bench/bench/cmap_compare [font.ttf] [rounds]
// CMAP_COMPARE_TIMES=1 prints each repetition of ours; CMAP_COMPARE_KEEP=1
// keeps the folder with the bytes of the cases.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

#include "bench/bench_main.h"
#include "bench/bench_statistics.h"
#include "bench/python_peer.h"
#include "foundation/file_streams.h"
#include "foundation/garbage_collector.h"
#include "foundation/streams.h"
#include "tables/cmap_table.h"

namespace glyphtide {
namespace {

using Bytes = std::vector<uint8_t>;
// Also handed to the peer script, so both sides add the same number of figures per round.
constexpr int kRepetitions = 20;

constexpr char kPeerScript[] = R"(
import sys, time
from fontTools.ttLib import TTFont, newTable
path, repetitions = sys.argv[1], int(sys.argv[2])
data = open(path, 'rb').read()
font = TTFont()
font.setGlyphOrder(['g%d' % i for i in range(65536)])
for _ in range(repetitions):
    start = time.perf_counter()
    table = newTable('cmap')
    table.decompile(data, font)
    for subtable in table.tables:
        subtable.ensureDecompiled()
    table.compile(font)
    print(time.perf_counter() - start)
)";

struct TCase {
  std::string Name;
  Bytes Data;
  // Seconds, one entry per repetition, collected over all rounds.
  std::vector<double> Ours, Peer;
};

uint32_t BigEndian(const Bytes& aBytes, size_t aAt, int aSize) {
  uint32_t value = 0;
  // Bytes 01 02 give 1 * 256 + 2 = 258. at() throws when the data ends early, and aSize may be at
  // most 4 for the value to fit.
  for (int i = 0; i < aSize; ++i) value = value << 8 | aBytes.at(aAt + i);
  return value;
}

Bytes CmapOfFont(const std::filesystem::path& aFont) {
  TMemoryStream file;
  LoadMemoryStreamFromFile(file, aFont);
  const Bytes& font = file.Bytes();
  for (uint32_t i = 0; i < BigEndian(font, 4, 2); ++i) {
    // The table records follow the 12-byte sfnt header, 16 bytes each, so record 2 starts at byte
    // 44. Offset and length stand 8 and 12 bytes into the record.
    const size_t record = 12 + 16 * i;
    if (std::string(font.begin() + record, font.begin() + record + 4) != "cmap") continue;
    const uint32_t offset = BigEndian(font, record + 8, 4), length = BigEndian(font, record + 12, 4);
    return Bytes(font.begin() + offset, font.begin() + offset + length);
  }
  throw std::runtime_error("no cmap in " + aFont.string());
}

Bytes WriteCmap(const TTableCmap& aCmap) {
  TMemoryStream stream;
  aCmap.SaveToStream(stream);
  return stream.Bytes();
}

// Runs of five codes on unrelated glyphs, one code apart: a glyph-array
// segment each, until the subtable nears 65535 bytes.
Bytes NearlyFullFormat4() {
  TTableCmap cmap;
  TCmapEncodingSubTable* subTable = cmap.AddNewPlatform(3, 1);
  // A fixed seed makes mt19937 yield the same sequence in every run, so the measured bytes stay
  // comparable between runs.
  std::mt19937 random(4);
  for (int32_t run = 0; run < 3600; ++run) {
    // Run 0 covers codes 0x20 to 0x24, run 1 starts at 0x26. A segment costs 8 bytes plus five
    // 2-byte glyph entries, so 3,600 runs take about 64,800 bytes, just under the limit. More runs
    // or longer ones would overflow the format's 16-bit length.
    for (int32_t k = 0; k < 5; ++k) subTable->AddCharacterToGlyphIndexMappings(1 + random() % 4000, 0x20 + run * 6 + k);
  }
  return WriteCmap(cmap);
}

// 100,000 supplementary codes in runs of consecutive glyphs of 1 to 8.
Bytes LargeFormat12() {
  TTableCmap cmap;
  TCmapEncodingSubTable* subTable = cmap.AddNewPlatform(3, 10);
  std::mt19937 random(12);
  // 0x10000 is the first code beyond the 16-bit range, which format 4 cannot hold.
  int32_t code = 0x10000, glyph = 1;
  for (int32_t added = 0; added < 100000;) {
    const int32_t run = 1 + static_cast<int32_t>(random() % 8);
    // Both loops test added, so the last run is cut short and the total is exactly 100,000.
    for (int32_t k = 0; k < run && added < 100000; ++k, ++added) {
      subTable->AddCharacterToGlyphIndexMappings(glyph + k, code++);
    }
    // A new start glyph breaks the run even where the codes go on without a gap. The highest glyph
    // is 60000 + 7, within the 65,536 names the peer script defines.
    glyph = 1 + static_cast<int32_t>(random() % 60000);
    // About one run in four is followed by a gap of 1 to 5 codes.
    if (random() % 4 == 0) code += 1 + static_cast<int32_t>(random() % 5);
  }
  return WriteCmap(cmap);
}

double ReadAndWrite(const Bytes& aData) {
  const auto start = std::chrono::steady_clock::now();
  TTableCmap cmap;
  TMemoryStream in(aData);
  cmap.LoadFromStream(in);
  TMemoryStream out;
  cmap.SaveToStream(out);
  cmap.Clear();
  // The records freed here, not on the collector's thread while the next
  // repetition runs, so that their freeing counts like fontTools'.
  TGarbageCollector::Instance().FreeAll();
  const auto end = std::chrono::steady_clock::now();
  // Checked after the clock has stopped, so the test costs the figure nothing.
  if (out.Size() == 0) throw std::runtime_error("nothing written");
  return std::chrono::duration<double>(end - start).count();
}

std::vector<double> RunPeer(const std::filesystem::path& aData) {
  // Starts a new interpreter per call, whose start-up stays out of the figures since the script
  // times each repetition itself.
  return bench::TPythonPeer::Script(kPeerScript, {aData.string(), std::to_string(kRepetitions)}).ReadNumbers();
}

int Run(int argc, char** argv) {
  const std::filesystem::path font = argc > 1 ? argv[1] : "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  // The rounds are the second argument, so giving them means naming the font too.
  const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
  std::vector<TCase> cases = {{"DejaVu Sans cmap", CmapOfFont(font), {}, {}},
                              {"format 4 near 65535 bytes", NearlyFullFormat4(), {}, {}},
                              {"format 12, 100000 codes", LargeFormat12(), {}, {}}};
  // The process id keeps runs going on at the same time out of each other's folder.
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("cmap_compare_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  for (size_t i = 0; i < cases.size(); ++i) {
    // The temporary stream closes at the end of this statement, so the file is complete before a
    // peer opens it. Its name is the case's index, which the rounds below use to find it.
    std::ofstream(dir / std::to_string(i), std::ios::binary)
        .write(reinterpret_cast<const char*>(cases[i].Data.data()), static_cast<std::streamsize>(cases[i].Data.size()));
  }
  for (int round = 0; round < rounds; ++round) {
    for (size_t i = 0; i < cases.size(); ++i) {
      // Twenty repetitions of ours, then twenty of the peer on the same bytes; five rounds give
      // each side 100 figures per case.
      for (int r = 0; r < kRepetitions; ++r) cases[i].Ours.push_back(ReadAndWrite(cases[i].Data));
      const std::vector<double> peer = RunPeer(dir / std::to_string(i));
      cases[i].Peer.insert(cases[i].Peer.end(), peer.begin(), peer.end());
    }
  }
  // Goes to stderr, in milliseconds, to keep the table on stdout clean. As with the other
  // variable, only its presence counts, so a value of 0 switches it on too.
  if (std::getenv("CMAP_COMPARE_TIMES")) {
    for (const TCase& c : cases) {
      for (double t : c.Ours) std::fprintf(stderr, "%.2f ", t * 1e3);
      std::fprintf(stderr, "\n");
    }
  }
  if (!std::getenv("CMAP_COMPARE_KEEP")) std::filesystem::remove_all(dir);
  std::printf("%-28s %8s %12s %12s %12s %12s %9s %9s\n", "read + write", "bytes", "ours med ms", "ours min ms",
              "fT med ms", "fT min ms", "ratio med", "ratio min");
  for (const TCase& c : cases) {
    // Seconds become milliseconds here; the ratios below are unaffected, as both sides are scaled
    // alike.
    const double ourMedian = bench::Median(c.Ours) * 1e3, ourMin = bench::Minimum(c.Ours) * 1e3;
    const double peerMedian = bench::Median(c.Peer) * 1e3, peerMin = bench::Minimum(c.Peer) * 1e3;
    // Ratios are ours over fontTools', so 2 ms against 40 ms prints 0.0500 and meets the goal.
    std::printf("%-28s %8zu %12.3f %12.3f %12.3f %12.3f %9.4f %9.4f\n", c.Name.c_str(), c.Data.size(), ourMedian,
                ourMin, peerMedian, peerMin, ourMedian / peerMedian, ourMin / peerMin);
  }
  std::printf("(%d rounds of %d repetitions each, ours and fontTools alternating; goal: ratio <= 0.1)\n", rounds,
              kRepetitions);
  return 0;
}

}  // namespace
}  // namespace glyphtide

int main(int argc, char** argv) {
  // A font without a cmap or an empty output throws in Run and is reported from here.
  return glyphtide::bench::GuardedMain("cmap_compare", [&] { return glyphtide::Run(argc, argv); });
}
