// Import then export, one font of each corpus family, with the font's own
// hinting and without: ots-sanitize accepts the exported file and fontTools
// finds, for every code point of the source, the same decomposed outline,
// glyph record, advance and side bearing, the name the importer gave, and
// the source's Windows names (data/roundtrip_oracle.py); the hinting
// tables are written exactly when the hinting is kept. The export writes
// no layout tables yet, so the layout tables and the glyphs reachable only
// through them are left out; the test prints what was dropped.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>

#include <nlohmann/json.hpp>

#include "container/font_container.h"
#include "fontio/open_type_exporter.h"
#include "fontio/opentype_importer.h"
#include "fontio/tests/export_test_support.h"
#include "glyphtide_source_dir.h"
#include "testing/sfnt_test_support.h"
#include "testing/test_support.h"

namespace glyphtide {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// The name of each mapped glyph, by code point, as the import left it.
void WriteImportedNames(TFontContainer& aFont, const fs::path& aFile) {
  std::ofstream out(aFile);
  for (int32_t i = 0; i < aFont.Characters().Count(); ++i) {
    const auto* character = aFont.Characters().Items(i);
    out << character->Codepoint() << " " << ToUtf8(character->Glyph()->Name()) << "\n";
  }
}

json CompareWithSource(const fs::path& aSource, const fs::path& aExported, const fs::path& aNames) {
  std::string output;
  EXPECT_EQ(testing::RunPython(testing::ReadText(GLYPHTIDE_TEST_DATA + "/roundtrip_oracle.py"),
                               {aSource.string(), aExported.string(), aNames.string()}, output),
            0)
      << output;
  return json::parse(testing::SplitLines(output).back());
}

// Differences where the source disagrees with itself; a change either way
// fails. Liberation Sans' U+25D5 has a stray two-point contour whose
// off-curve point lies at (0, 0), while its stored xMin and side bearing
// are 178: the export writes the bearing of the points it keeps (xMin 0,
// as fontTools' recalcBounds finds), with head flags bit 1 set.
const std::map<std::string, std::vector<std::string>> kKnownDifferences = {
    {"LiberationSans-Regular.ttf", {"U+25D5 metrics (1237, 0), source (1237, 178)"}},
};

const char* const kHintingTables[] = {"cvt ", "fpgm", "prep"};

class ImportRoundTrip : public ::testing::TestWithParam<std::tuple<const char*, TTTFEIncludeHinting>> {};

TEST_P(ImportRoundTrip, ExportKeepsWhatTheSourceMaps) {
  const fs::path source = std::get<0>(GetParam());
  const TTTFEIncludeHinting hinting = std::get<1>(GetParam());
  testing::TempDir dir;
  const fs::path exported = dir.path() / "exported.ttf";
  const fs::path names = dir.path() / "names.txt";
  {
    TFontContainer font;
    TOpenTypeImporter importer(font);
    importer.ImportFromFile(source);
    WriteImportedNames(font, names);
    TCustomTTFExportOptions options;
    options.IncludeGlyphNames = gnsProduction;
    options.IncludeHinting = hinting;
    options.ExistingFiles = efaOverwrite;
    TOpenTypeExporter exporter(font, options, nullptr);
    exporter.ExportToFile(exported);
  }
  EXPECT_EQ(testing::RunOts(exported), "ots 0");
  const json result = CompareWithSource(source, exported, names);
  EXPECT_GT(result["codes"].get<int>(), 200);
  const auto known = kKnownDifferences.find(source.filename().string());
  const std::vector<std::string> expected =
      known == kKnownDifferences.end() ? std::vector<std::string>{} : known->second;
  EXPECT_EQ(result["mismatch_count"], expected.size()) << result["mismatches"].dump(1);
  EXPECT_EQ(result["mismatches"], json(expected)) << result["mismatches"].dump(1);
  EXPECT_EQ(result["names"], json::array()) << result["names"].dump(1);
  const json& dropped = result["dropped"];
  for (const char* tag : kHintingTables)
    EXPECT_EQ(std::find(dropped.begin(), dropped.end(), tag) == dropped.end(), hinting == tsvDefault) << tag;
  std::cout << source.filename().string() << ": " << result["codes"] << " code points; glyphs " << result["glyphs"]
            << "; tables not written " << result["dropped"] << "\n";
}

INSTANTIATE_TEST_SUITE_P(OneFontPerFamily, ImportRoundTrip,
                         ::testing::Combine(::testing::Values("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                                                              "/usr/share/fonts/truetype/liberation2/"
                                                              "LiberationSans-Regular.ttf",
                                                              "/usr/share/fonts/truetype/freefont/FreeSans.ttf"),
                                            ::testing::Values(tsvDefault, tsvNever)));

}  // namespace
}  // namespace glyphtide
