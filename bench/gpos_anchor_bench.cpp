// Reads and writes the 152 single, cursive and mark attachment subtables of
// DejaVu Sans, FreeSerif and four Noto fonts, and times fontTools
// decompiling and compiling the same subtables in the same run: the two
// take turns round by round; medians, minima and the ratio of medians.
//
// Then the shaping half (gpos_anchor_shaping.h): base-mark text beside
// HarfBuzz.
//
// usage: gpos_anchor_bench [ROUNDS] [REPEATS]
//   REPEATS: passes over all subtables in one timed round (default 3);
//            0 runs the shaping half only.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "bench/bench_statistics.h"
#include "bench/gpos_anchor_shaping.h"
#include "bench/python_peer.h"
#include "container/font_container.h"
#include "fontdata/warning_collector.h"
#include "layout/anchors/glyph_anchors.h"
#include "layout/lookups/lookup_registration.h"
#include "layout/model/feature_set.h"
#include "layout/model/feature_set_lookup.h"
#include "layout/tables/table_optimizer.h"
#include "variations/font_masters.h"
#include "glyphtide_source_dir.h"

namespace {

using namespace glyphtide;

const std::string kOracle = GLYPHTIDE_SOURCE_DIR + "/layout/lookups/tests/data/anchor_pos_oracle.py";
// The position of a font in this list is also the suffix of its extracted table file, used both
// when making and when removing the files.
const char* const kFonts[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/truetype/freefont/FreeSerif.ttf",
    "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf",
    "/usr/share/fonts/truetype/noto/NotoSansArabic-Regular.ttf",
    "/usr/share/fonts/truetype/noto/NotoSansDevanagari-Regular.ttf",
    "/usr/share/fonts/truetype/noto/NotoNastaliqUrdu-Regular.ttf",
};

// Loads all table files and prints the subtable count before it waits for requests, so loading
// stays out of its times. Each input line, whatever it says, starts one round of all passes. The
// made-up glyph order has 65536 names, one for every possible 16-bit glyph id.
constexpr const char* kPeer = R"(
import sys, time
from fontTools.ttLib import TTFont
from fontTools.ttLib.tables import otTables
from fontTools.ttLib.tables.otBase import CountReference, OTTableReader, OTTableWriter
CLASSES = {1: otTables.SinglePos, 3: otTables.CursivePos, 4: otTables.MarkBasePos, 5: otTables.MarkLigPos,
           6: otTables.MarkMarkPos}
font = TTFont()
font.setGlyphOrder(["g%d" % i for i in range(65536)])
subtables = []
for line in open(sys.argv[1]):
    path, offset, glyphs, kind = line.split()
    subtables.append((open(path, "rb").read(), int(offset), CLASSES[int(kind)]))
repeats = int(sys.argv[2])
print(len(subtables), flush=True)
for line in sys.stdin:
    start = time.perf_counter()
    for _ in range(repeats):
        for data, offset, kind in subtables:
            table = kind()
            table.decompile(OTTableReader(data, tableTag="GPOS", offset=offset), font)
            writer = OTTableWriter(localState={"LookupType": CountReference({"LookupType": None}, "LookupType")},
                                   tableTag="GPOS")
            table.compile(writer, font)
            writer.getAllData()
    print(time.perf_counter() - start, flush=True)
)";

// Where a subtable starts within its font's extracted table file, and its GPOS lookup type: 1
// single, 3 cursive, 4 mark-to-base, 5 mark-to-ligature, 6 mark-to-mark.
struct TSubTable {
  int64_t fOffset;
  int32_t fType;
};

// One font of the right glyph count per font file, made before timing.
struct TFontData {
  std::vector<uint8_t> fBytes;
  int32_t fGlyphs = 0;
  std::vector<TSubTable> fSubTables;
  std::unique_ptr<TFontContainer> fFont;
};

std::vector<uint8_t> ReadBytes(const std::string& aPath) {
  std::ifstream in(aPath, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Every subtable read into a fresh lookup, prepared and written.
double OurRound(std::vector<TFontData>& aFonts, int aRepeats, size_t& aBytes) {
  return bench::SecondsOf([&] {
    aBytes = 0;
    for (int r = 0; r < aRepeats; ++r)
      for (TFontData& data : aFonts) {
        TOpenTypeFeatureSet& set = data.fFont->FeatureSet();
        TOpenTypeFeatureFontStream source;
        // The table is copied into a stream once per font and pass, inside the clock; its
        // subtables are then reached by seeking.
        source.WriteBuffer(data.fBytes.data(), int64_t(data.fBytes.size()));
        for (const TSubTable& at : data.fSubTables) {
          // Each subtable gets a lookup to itself, so it is prepared and written alone, just as
          // the peer compiles one table at a time.
          TAbstractFeatureSetLookup* lookup =
              set.AddLookup(TOpenTypeFeatureSet::GetGPOSLookupType(static_cast<uint16_t>(at.fType)));
          TAbstractFeatureSetLookupSub& sub = *lookup->AddSubTable();
          source.Seek(at.fOffset, soBeginning);
          sub.LoadFromFontStream(source);
          // Both preparations need the loaded subtable and come before it is written.
          lookup->PrepareForFontSave();
          lookup->PrepareForSave();
          TOpenTypeFeatureFontStream written;
          TTableOptimizer optimizer(written, 0);
          // The optimizer is given this font's own anchors before the subtable is saved through
          // it.
          optimizer.fAnchorStore = &set.Anchors().OptimizerView();
          sub.SaveToFontStream(written, &optimizer);
          // Runs after the subtable is written, and is passed the position at which it ended.
          optimizer.ProcessAll(written, written.Position());
          aBytes += written.Bytes().size();
        }
        // Removes the lookups made in this pass; without it they would pile up from pass to pass.
        // Clearing is timed too. The lookup and subtable references above are dead after this.
        set.Clear(true);
      }
  });
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
  // Zero is allowed here, unlike for the rounds, since it selects the shaping half alone. Text
  // that is no number also becomes 0.
  const int repeats = argc > 2 ? std::max(0, std::atoi(argv[2])) : 3;
  if (repeats == 0) return bench::RunAnchorShaping(rounds);
  RegisterLookupClasses();
  // The process id keeps two runs at the same time from overwriting each other's files. The table
  // files add ".0" to ".5" to this path.
  const std::string listPath = "/tmp/gpos_anchor_bench." + std::to_string(getpid()) + ".list";
  std::vector<TFontData> fonts;
  std::ofstream list(listPath);
  size_t count = 0;
  for (const char* font : kFonts) {
    // Taken before emplace_back, so the size is still the index of the font about to be added: 0
    // for the first.
    const std::string tablePath = listPath + "." + std::to_string(fonts.size());
    bench::TPythonPeer extract = bench::TPythonPeer::File(kOracle, {"extract", font, tablePath});
    // This reference is good only until the next emplace_back, which may move the elements; it is
    // not used beyond this turn of the loop.
    TFontData& data = fonts.emplace_back();
    for (const std::string& line : extract.ReadLines()) {
      std::istringstream words(line);
      TSubTable at{};
      // The line holds offset, glyph count and type. The count belongs to the font and is simply
      // set again by each line. With the table path put in front, the line gives the four words
      // the peer's script splits.
      words >> at.fOffset >> data.fGlyphs >> at.fType;
      data.fSubTables.push_back(at);
      list << tablePath << ' ' << line << '\n';
      ++count;
    }
    data.fBytes = ReadBytes(tablePath);
    data.fFont = std::make_unique<TFontContainer>();
    data.fFont->SetGlyphCount(data.fGlyphs);
    data.fFont->FontMasters().AddDefault();
  }
  // Flushes the list to disk before the peer opens it.
  list.close();
  bench::TPythonPeer peer = bench::TPythonPeer::Script(kPeer, {listPath, std::to_string(repeats)});
  // Waiting for this line means the peer has finished loading before the first round is timed.
  const std::string peerCount = peer.ReadLine();

  std::vector<double> ours, theirs;
  size_t bytes = 0;
  // Lives through all rounds, so the printed number of warnings is a total, not one per pass.
  TWarningCapture warnings;
  for (int r = 0; r < rounds; ++r) {
    ours.push_back(OurRound(fonts, repeats, bytes));
    theirs.push_back(std::stod(peer.Ask("go")));
  }
  peer.Finish();
  // The files can go now: the peer has finished, and our side works from the bytes in memory.
  for (size_t i = 0; i < fonts.size(); ++i) std::remove((listPath + "." + std::to_string(i)).c_str());
  std::remove(listPath.c_str());
  std::printf("single, cursive and mark subtables of six fonts: %zu (fontTools %s), %d passes a round, "
              "%zu bytes written a pass, %zu warnings, %d rounds\n",
              count, peerCount.c_str(), repeats, bytes, warnings.Count(), rounds);
  std::printf("ours      (read + write):        median %8.2f ms  min %8.2f ms\n", bench::Median(ours) * 1e3,
              bench::Minimum(ours) * 1e3);
  std::printf("fontTools (decompile + compile): median %8.2f ms  min %8.2f ms\n", bench::Median(theirs) * 1e3,
              bench::Minimum(theirs) * 1e3);
  // Below 1 means ours is faster: 5 ms against 100 ms prints 0.050x.
  std::printf("ours / fontTools: %.3fx\n", bench::Median(ours) / bench::Median(theirs));
  // The exit code is that of the shaping half, which returns 1 if a line differs from HarfBuzz.
  return bench::RunAnchorShaping(rounds);
}
