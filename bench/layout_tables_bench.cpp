// Reads and writes every Coverage and ClassDef of the GSUB and GPOS of
// DejaVu Sans and FreeSans (as fontTools compiles them), and times fontTools
// decompiling and compiling the same bytes in the same run: the two take
// turns round by round; medians, minima and the ratio of medians.
//
// usage: layout_tables_bench [ROUNDS] [REPEATS]
//   REPEATS: passes over all tables in one timed round (default 20).
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "bench/bench_statistics.h"
#include "bench/python_peer.h"
#include "fontdata/warning_collector.h"
#include "layout/tables/class_def.h"
#include "layout/tables/coverage_table.h"
#include "glyphtide_source_dir.h"

namespace {

using namespace glyphtide;

const std::string kOracle = GLYPHTIDE_SOURCE_DIR + "/layout/tables/tests/data/layout_tables_oracle.py";
constexpr const char* kFonts =
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf /usr/share/fonts/truetype/freefont/FreeSans.ttf";

// Each line of the table list is a kind, the table in hex and a remainder that maxsplit=2 keeps
// apart and the loop ignores. The script prints the table count once, then answers each line on
// stdin with the seconds of one round. Every print is flushed, because the parent waits on the
// pipe for that line. The 65,536 glyph names give every 16-bit glyph id a name.
constexpr const char* kPeer = R"(
import sys, time
from fontTools.ttLib import TTFont
from fontTools.ttLib.tables import otTables
from fontTools.ttLib.tables.otBase import OTTableReader, OTTableWriter
font = TTFont()
font.setGlyphOrder(["g%d" % i for i in range(65536)])
tables = []
for line in open(sys.argv[1]):
    words = line.split(maxsplit=2)
    tables.append((otTables.Coverage if words[0] == "c" else otTables.ClassDef, bytes.fromhex(words[1])))
repeats = int(sys.argv[2])
print(len(tables), flush=True)
for line in sys.stdin:
    start = time.perf_counter()
    for _ in range(repeats):
        for kind, data in tables:
            table = kind()
            table.decompile(OTTableReader(data), font)
            writer = OTTableWriter()
            table.compile(writer, font)
            writer.getAllData()
    print(time.perf_counter() - start, flush=True)
)";

// fCoverage chooses the reader and writer: true for Coverage, false for ClassDef.
struct TTable {
  bool fCoverage;
  std::vector<uint8_t> fBytes;
};

// Turns two hex digits at a time into one byte, so "000a" gives 0x00 and 0x0a. A trailing single
// digit is dropped, and a pair that does not start as a number makes std::stoi throw.
std::vector<uint8_t> FromHex(const std::string& aHex) {
  std::vector<uint8_t> bytes;
  for (size_t i = 0; i + 1 < aHex.size(); i += 2)
    bytes.push_back(static_cast<uint8_t>(std::stoi(aHex.substr(i, 2), nullptr, 16)));
  return bytes;
}

std::vector<TTable> LoadTables(const std::string& aPath) {
  std::vector<TTable> tables;
  std::ifstream in(aPath);
  std::string kind, hex, rest;
  while (in >> kind >> hex) {
    // Swallows the remainder of the line, so the next extraction starts at the following line's
    // kind.
    std::getline(in, rest);
    tables.push_back({kind == "c", FromHex(hex)});
  }
  return tables;
}

// Returns the seconds for aRepeats passes over all tables. One coverage and one classDef object
// serve every table, so each load follows on the previous table's contents. aBytes restarts at
// zero and ends as the bytes written in this round, over all its passes.
double OurRound(const std::vector<TTable>& aTables, int aRepeats, size_t& aBytes) {
  const auto start = std::chrono::steady_clock::now();
  TOpenTypeCoverageTable coverage(nullptr);
  TOTClassDef classDef;
  aBytes = 0;
  for (int r = 0; r < aRepeats; ++r)
    for (const TTable& t : aTables) {
      TFontReader reader(t.fBytes);
      // A new stream for each table, so its size counts that table alone.
      TMemoryStream written;
      if (t.fCoverage) {
        coverage.LoadFromStream(reader);
        coverage.SaveToStream(written);
      } else {
        classDef.LoadFromStream(reader);
        classDef.SaveToStream(written);
      }
      aBytes += written.Bytes().size();
    }
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  // atoi yields 0 for text that is no number, and the maximum raises that to one round.
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
  const int repeats = argc > 2 ? std::max(1, std::atoi(argv[2])) : 20;
  // The process id keeps the files of runs at the same time apart.
  const std::string base = "/tmp/layout_tables_bench." + std::to_string(getpid());
  const std::string tablesPath = base + ".tables";
  if (std::system(("/usr/bin/python3 " + std::string(kOracle) + " extract " + kFonts + " > " + tablesPath).c_str()))
    return 1;
  const std::vector<TTable> tables = LoadTables(tablesPath);
  // The peer gets the same repeat count, so a round covers the same tables equally often on both
  // sides.
  bench::TPythonPeer peer = bench::TPythonPeer::Script(kPeer, {tablesPath, std::to_string(repeats)});
  // The table count comes first and has to be read before the first Ask, or it would be taken for
  // a time.
  const std::string peerTables = peer.ReadLine();

  std::vector<double> ours, theirs;
  size_t bytes = 0;
  TWarningCapture warnings;
  for (int r = 0; r < rounds; ++r) {
    ours.push_back(OurRound(tables, repeats, bytes));
    // The peer starts a round on any line it receives; "go" has no meaning of its own. Our round
    // has finished by then, so the two do not run at once.
    theirs.push_back(std::stod(peer.Ask("go")));
  }
  peer.Finish();
  std::remove(tablesPath.c_str());
  std::printf(
      "Coverage and ClassDef of DejaVu Sans and FreeSans: %zu tables (fontTools %s), %d passes a round, "
      "%zu bytes written a round, %zu warnings, %d rounds\n",
      tables.size(), peerTables.c_str(), repeats, bytes, warnings.Count(), rounds);
  std::printf("ours      (read + write):        median %8.2f ms  min %8.2f ms\n", bench::Median(ours) * 1e3,
              bench::Minimum(ours) * 1e3);
  std::printf("fontTools (decompile + compile): median %8.2f ms  min %8.2f ms\n", bench::Median(theirs) * 1e3,
              bench::Minimum(theirs) * 1e3);
  // Theirs over ours: 50 ms against 10 ms prints 5.0x, so a figure above 1 means ours is faster.
  std::printf("ratio of medians: %.1fx\n", bench::Median(theirs) / bench::Median(ours));
  return 0;
}
