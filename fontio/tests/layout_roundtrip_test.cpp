// Import (with the character data, so glyphs are named as the program
// names them) then export with the layout tables: HarfBuzz shapes the GPL-3
// text and iso-codes' country and language names in seven scripts with the
// source and with the export the same way, line by line (glyphs by outline,
// clusters, advances, offsets); ots-sanitize accepts the export, and
// fontTools finds per language system the same features with the same
// lookup types and flags (data/layout_roundtrip_oracle.py).
#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>

#include <nlohmann/json.hpp>

#include "container/font_container.h"
#include "fontdata/font_data_module.h"
#include "fontio/open_type_exporter.h"
#include "fontio/opentype_importer.h"
#include "fontio/tests/export_test_support.h"
#include "foundation/file_streams.h"
#include "glyphtide_source_dir.h"
#include "layout/lookups/lookup_registration.h"
#include "testing/sfnt_test_support.h"
#include "testing/test_support.h"

namespace glyphtide {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

json CompareLayout(const fs::path& aSource, const fs::path& aExported, const fs::path& aWork) {
  const std::vector<uint8_t> oracle = ReadFileBytes(GLYPHTIDE_TEST_DATA + "/layout_roundtrip_oracle.py");
  const std::string script = "import sys\nsys.argv = ['', r'''" + aSource.string() + "''', r'''" +
                             aExported.string() + "''', r'''" + aWork.string() + "''']\n" +
                             std::string(oracle.begin(), oracle.end());
  std::string output;
  EXPECT_EQ(testing::RunPython(script, output), 0) << output;
  const std::vector<std::string> lines = testing::SplitLines(output);
  if (lines.empty()) return json::object();
  return json::parse(lines.back());
}

class LayoutRoundTrip : public ::testing::TestWithParam<const char*> {};

TEST_P(LayoutRoundTrip, ExportShapesAsTheSource) {
  // With the character data the import names glyphs as the program does.
  if (GlobalDataModule() == nullptr) InitFontData();
  RegisterLookupClasses();
  const fs::path source = GetParam();
  testing::TempDir dir;
  const fs::path exported = dir.path() / "exported.ttf";
  {
    TFontContainer font;
    TOpenTypeImporter importer(font);
    importer.ImportFromFile(source);
    TCustomTTFExportOptions options;
    options.IncludeGlyphNames = gnsProduction;
    options.ExistingFiles = efaOverwrite;
    TOpenTypeExporter exporter(font, options, nullptr);
    exporter.ExportToFile(exported);
  }
  EXPECT_EQ(testing::RunOts(exported), "ots 0");
  const json result = CompareLayout(source, exported, dir.path() / "texts");
  ASSERT_TRUE(result.contains("lines")) << result.dump();
  EXPECT_GT(result["lines"].get<int>(), 600);
  EXPECT_EQ(result["mismatches"], 0) << result["examples"].dump(1);
  EXPECT_EQ(result["structure_count"], 0) << result["structure"].dump(1);
  std::cout << source.filename().string() << ": " << result["lines"] << " lines, " << result["mismatches"]
            << " shaped otherwise\n";
}

INSTANTIATE_TEST_SUITE_P(LatinFonts, LayoutRoundTrip,
                         ::testing::Values("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                                           "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf",
                                           "/usr/share/fonts/truetype/freefont/FreeSerif.ttf",
                                           "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf",
                                           "/usr/share/fonts/truetype/liberation2/LiberationSerif-Regular.ttf",
                                           "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf",
                                           "/usr/share/fonts/truetype/noto/NotoSerif-Regular.ttf"));
INSTANTIATE_TEST_SUITE_P(OtherScriptFonts, LayoutRoundTrip,
                         ::testing::Values("/usr/share/fonts/truetype/noto/NotoSansHebrew-Regular.ttf",
                                           "/usr/share/fonts/truetype/noto/NotoSansArabic-Regular.ttf",
                                           "/usr/share/fonts/truetype/noto/NotoSansThai-Regular.ttf",
                                           "/usr/share/fonts/truetype/noto/NotoSansDevanagari-Regular.ttf"));
// FreeSans reaches glyphs through 'pnum' alone (fit.0 ...); Noto Naskh
// Arabic names glyphs "_1008" and the like.
INSTANTIATE_TEST_SUITE_P(MoreFonts, LayoutRoundTrip,
                         ::testing::Values("/usr/share/fonts/truetype/freefont/FreeSans.ttf",
                                           "/usr/share/fonts/truetype/noto/NotoNaskhArabic-Regular.ttf"));

}  // namespace
}  // namespace glyphtide
