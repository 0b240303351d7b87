// Reading and writing a cmap whose (0,5) subtable holds 15,000 variation
// sequences (default and non-default, made by fontBuilder) beside
// fontTools' decompile and compile of the same bytes. Rounds of ours and of
// fontTools alternate in one run; medians, minima and the ratio are printed.
//
//   build-bench/bench/uvs_compare [rounds]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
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

// Used for both sides, so each round adds 20 times to ours and asks the peer for 20. The default
// five rounds give 100 samples a side.
constexpr int kRepetitions = 20;

// "make <path>": writes the cmap table; "time <path> <n>": prints n times.
constexpr char kPeerScript[] = R"(
import sys, time
from fontTools.fontBuilder import FontBuilder
from fontTools.ttLib import TTFont, newTable
mode, path = sys.argv[1], sys.argv[2]
glyphs = ['.notdef'] + ['g%d' % i for i in range(1, 20001)]
if mode == 'make':
    fb = FontBuilder(1000, isTTF=True)
    fb.setupGlyphOrder(glyphs)
    cmap = {0x4E00 + i: glyphs[1 + i] for i in range(5000)}
    # Three selectors on 5,000 bases; a third default, the rest on glyphs of their own.
    uvs = [(0x4E00 + i % 5000, 0xFE00 + i // 5000, None if i % 3 == 0 else glyphs[1 + (i * 7) % 20000])
           for i in range(15000)]
    fb.setupCharacterMap(cmap, uvs=uvs)
    data = fb.font['cmap'].compile(fb.font)
    open(path, 'wb').write(data)
    print(len(uvs))
    sys.exit(0)
repetitions = int(sys.argv[3])
data = open(path, 'rb').read()
font = TTFont()
font.setGlyphOrder(glyphs)
for _ in range(repetitions):
    start = time.perf_counter()
    table = newTable('cmap')
    table.decompile(data, font)
    for subtable in table.tables:
        subtable.ensureDecompiled()
    table.compile(font)
    print(time.perf_counter() - start)
)";

// Returns the seconds of one full cycle: wrapping the bytes in a stream, reading the table,
// writing it to a second stream and releasing it. The size check comes after the end time is
// taken, so it costs nothing in the figure, and it throws rather than return a time for incomplete
// work.
double ReadAndWrite(const std::vector<uint8_t>& aData) {
  const auto start = std::chrono::steady_clock::now();
  TTableCmap cmap;
  TMemoryStream in(aData);
  cmap.LoadFromStream(in);
  TMemoryStream out;
  cmap.SaveToStream(out);
  // Clearing the table and emptying the collector happen before the clock stops, so the cost of
  // releasing the objects counts in our figure.
  cmap.Clear();
  TGarbageCollector::Instance().FreeAll();
  const auto end = std::chrono::steady_clock::now();
  // The sequences make nearly all of the table: a writer that dropped them would write a few bytes.
  if (out.Size() < static_cast<int64_t>(aData.size()) / 2) throw std::runtime_error("the sequences were not written");
  return std::chrono::duration<double>(end - start).count();
}

int Run(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  // The process id in the name keeps two runs at the same time from overwriting each other's
  // table.
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("uvs_compare_" + std::to_string(getpid()) + ".cmap");
  // In "make" mode the script writes the file and prints the number of sequences, so made holds
  // the single value 15000, used as a label in the report.
  const std::vector<double> made = bench::TPythonPeer::Script(kPeerScript, {"make", path.string()}).ReadNumbers();
  TMemoryStream file;
  LoadMemoryStreamFromFile(file, path);
  // Both sides work from the same bytes: ours from this copy in memory, the peer from the file,
  // which it reads before its own clock starts.
  const std::vector<uint8_t> data = file.Bytes();
  std::vector<double> ours, peer;
  for (int round = 0; round < rounds; ++round) {
    for (int r = 0; r < kRepetitions; ++r) ours.push_back(ReadAndWrite(data));
    // A new Python process runs in each round, but the script times its own loop, so interpreter
    // start and imports are not in the figures.
    const std::vector<double> times =
        bench::TPythonPeer::Script(kPeerScript, {"time", path.string(), std::to_string(kRepetitions)}).ReadNumbers();
    peer.insert(peer.end(), times.begin(), times.end());
  }
  // Only now can the file go, because the peer opens it again in each round.
  std::filesystem::remove(path);
  // The samples are in seconds; 1e3 turns them into the milliseconds of the column titles.
  const double ourMedian = bench::Median(ours) * 1e3, ourMin = bench::Minimum(ours) * 1e3;
  const double peerMedian = bench::Median(peer) * 1e3, peerMin = bench::Minimum(peer) * 1e3;
  std::printf("%-30s %8s %12s %12s %12s %12s %9s %9s\n", "cmap read + write", "bytes", "ours med ms", "ours min ms",
              "fT med ms", "fT min ms", "ratio med", "ratio min");
  // Ratios are our time over fontTools' time, so 0.2 means that ours takes a fifth as long.
  std::printf("%-30s %8zu %12.3f %12.3f %12.3f %12.3f %9.4f %9.4f\n",
              ("(0,5) with " + std::to_string(static_cast<int>(made.front())) + " sequences").c_str(), data.size(),
              ourMedian, ourMin, peerMedian, peerMin, ourMedian / peerMedian, ourMin / peerMin);
  std::printf("(%d rounds of %d repetitions each, ours and fontTools alternating; goal: ratio <= 0.2)\n", rounds,
              kRepetitions);
  return 0;
}

}  // namespace
}  // namespace glyphtide

int main(int argc, char** argv) {
  return glyphtide::bench::GuardedMain("uvs_compare", [&] { return glyphtide::Run(argc, argv); });
}
