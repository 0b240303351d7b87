// GDEF, GSUB and GPOS of five Debian fonts read by our readers into the
// imported font's cleared feature set, beside fontTools decompiling the
// same bytes (newTable(tag).decompile, then ensureDecompiled). Rounds of
// ours and of the peer alternate; per font the medians, minima and ratio.
//
//   build-bench/bench/layout_read_compare [rounds] [part of a font's file name]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_main.h"
#include "bench/bench_statistics.h"
#include "bench/python_peer.h"
#include "container/font_container.h"
#include "fontdata/font_data_module.h"
#include "fontio/opentype_importer.h"
#include "foundation/streams.h"
#include "layout/lookups/lookup_registration.h"
#include "layout/model/feature_set.h"
#include "layout/tables/gdef_reader.h"
#include "layout/tables/gsub_gpos_reader.h"
#include "tables/ot_base_table.h"

namespace glyphtide {
namespace {

// The peer does not see this list but the paths left after the command line filter, so a request's
// index counts within those and not within this array.
constexpr const char* kFonts[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/truetype/freefont/FreeSerif.ttf",
    "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf",
    "/usr/share/fonts/truetype/noto/NotoSansDevanagari-Regular.ttf",
    "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf",
};
// Import fills Tables in this order and OursOnce picks its readers by position, so a change here
// has to be made there too.
constexpr const char* kTags[] = {"GDEF", "GSUB", "GPOS"};

// One line per request "<font index>": the seconds fontTools takes to
// decompile the three tables of that font fully.
constexpr char kPeer[] = R"(
import sys, time
from fontTools.ttLib import TTFont, newTable
fonts = []
for path in sys.argv[1:]:
    font = TTFont(path)
    font.getGlyphOrder()
    fonts.append((font, [(tag, font.reader[tag]) for tag in ('GDEF', 'GSUB', 'GPOS') if tag in font.reader]))
for request in sys.stdin:
    font, tables = fonts[int(request)]
    start = time.perf_counter()
    for tag, data in tables:
        table = newTable(tag)
        table.decompile(data, font)
        table.ensureDecompiled(recurse=True)
    print(time.perf_counter() - start, flush=True)
)";

// Font is held by pointer, so the container keeps its address when the struct moves into the
// vector. Tables owns its bytes and does not depend on the importer, which ends with Import.
struct TImported {
  std::unique_ptr<TFontContainer> Font;
  std::vector<std::vector<uint8_t>> Tables;  // GDEF, GSUB, GPOS; empty when absent
};

// Imports the whole font once, untimed, and keeps the raw layout tables beside it. The timed
// rounds then replace only the feature set and reuse the rest of the container.
TImported Import(const char* aPath) {
  TImported result{std::make_unique<TFontContainer>(), {}};
  TOpenTypeImporter importer(*result.Font);
  importer.ImportFromFile(aPath);
  for (const char* tag : kTags) {
    // An absent table still takes its place as an empty vector. A font without GDEF gives empty,
    // GSUB, GPOS, so the positions used in OursOnce stay right.
    auto* table = importer.FontTables().TableAs<TTableOTBase>(tag);
    result.Tables.push_back(table ? table->Data().Bytes() : std::vector<uint8_t>{});
  }
  return result;
}

template <class TReader>
void ReadTable(TOpenTypeFeatureSet& aSet, const std::vector<uint8_t>& aBytes) {
  // The peer skips absent tables as well, so neither side is charged for them.
  if (aBytes.empty()) return;
  TReader reader(&aSet);
  // The stream gets a copy, leaving aBytes whole for the next round. The copying happens inside
  // the timed span.
  TMemoryStream stream{std::vector<uint8_t>(aBytes)};
  reader.LoadFromStream(stream);
}

double OursOnce(TImported& aFont) {
  TOpenTypeFeatureSet& set = aFont.Font->FeatureSet();
  // Removes what the import or the previous round left in the set, before the clock starts.
  // Otherwise each round would add to the lookups of the last.
  set.Clear(true);
  return bench::SecondsOf([&] {
    ReadTable<TGDEFOpenTypeFeatureSetReader>(set, aFont.Tables[0]);
    ReadTable<TGSUBOpenTypeFeatureSetReader>(set, aFont.Tables[1]);
    ReadTable<TGPOSOpenTypeFeatureSetReader>(set, aFont.Tables[2]);
  });
}

int Run(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
  InitFontData();
  RegisterLookupClasses();
  std::vector<TImported> fonts;
  std::vector<std::string> paths;
  const std::string only = argc > 2 ? argv[2] : "";
  for (const char* path : kFonts) {
    // The match is case-sensitive and covers the whole path, folders included: "noto" keeps both
    // Noto fonts through their folder, "Devanagari" just one. If nothing matches, the table has no
    // rows.
    if (std::string(path).find(only) == std::string::npos) continue;
    // fonts and paths grow together, so one index serves both and the peer. With "Serif" as the
    // filter, FreeSerif is number 0 in all three.
    fonts.push_back(Import(path));
    paths.emplace_back(path);
  }
  bench::TPythonPeer peer = bench::TPythonPeer::Script(kPeer, paths);
  std::printf("%-34s %10s %10s %10s %10s %8s\n", "font", "ours med", "ours min", "fT med", "fT min", "ratio");
  for (size_t i = 0; i < fonts.size(); ++i) {
    // The times come back in the order of the jobs, ours at 0 and the peer's at 1. Both lambdas
    // hold i by reference, which is fine because they run before this call returns.
    const std::vector<std::vector<double>> times = bench::RunInterleaved(
        rounds, {[&] { return OursOnce(fonts[i]); }, [&] { return std::stod(peer.Ask(std::to_string(i))); }});
    const double ours = bench::Median(times[0]), theirs = bench::Median(times[1]);
    // Cuts the folders off the path, leaving for example DejaVuSans.ttf. Without a slash, npos + 1
    // wraps to 0 and the whole name is kept.
    std::printf("%-34s %9.2fms %9.2fms %9.2fms %9.2fms %8.4f\n", paths[i].substr(paths[i].rfind('/') + 1).c_str(), ours * 1e3,
                bench::Minimum(times[0]) * 1e3, theirs * 1e3, bench::Minimum(times[1]) * 1e3, ours / theirs);
  }
  peer.Finish();
  std::printf("(%d rounds; ours and fontTools alternating; goal: ratio at most 0.1)\n", rounds);
  return 0;
}

}  // namespace
}  // namespace glyphtide

int main(int argc, char** argv) {
  return glyphtide::bench::GuardedMain("layout_read_compare", [&] { return glyphtide::Run(argc, argv); });
}
