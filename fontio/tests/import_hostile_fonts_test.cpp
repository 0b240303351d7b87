// Valid but huge fonts (data/make_hostile_fonts.py): a 40-byte cmap that
// maps all 1.1 M code points to one glyph, and composites that fan out to
// 2^30 members. Both import, free, copy and export in linear time (a hang
// fails at the CTest timeout); the exported fonts pass ots-sanitize.
#include <gtest/gtest.h>

#include <filesystem>

#include "container/font_container.h"
#include "fontdata/global_metrics.h"
#include "fontdata/warning_collector.h"
#include "fontio/open_type_exporter.h"
#include "fontio/opentype_importer.h"
#include "fontio/tests/export_test_support.h"
#include "glyphtide_source_dir.h"
#include "outline/outline_base.h"
#include "testing/test_support.h"

namespace glyphtide {
namespace {

namespace fs = std::filesystem;

constexpr int32_t kCodePoints = 0x110000;

class HostileFontTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    fDir = new testing::TempDir;
    std::string output;
    ASSERT_EQ(testing::RunPython(testing::ReadText(GLYPHTIDE_TEST_DATA "/make_hostile_fonts.py"), {fDir->path().string()},
                                 output),
              0)
        << output;
  }
  static void TearDownTestSuite() {
    delete fDir;
    fDir = nullptr;
  }
  static fs::path Font(const char* aName) { return fDir->path() / aName; }

  // Imports aFile into aFont; answers the warnings.
  static std::vector<TText> Import(TFontContainer& aFont, const fs::path& aFile) {
    TWarningCapture warnings;
    TOpenTypeImporter importer(aFont);
    importer.ImportFromFile(aFile);
    return warnings.Warnings();
  }
  static void Export(const TFontContainer& aFont, const fs::path& aFile) {
    TCustomTTFExportOptions options;
    options.IncludeHinting = tsvNever;
    options.ExistingFiles = efaOverwrite;
    TOpenTypeExporter exporter(aFont, options, nullptr);
    exporter.ExportToFile(aFile);
  }

  static testing::TempDir* fDir;
};

testing::TempDir* HostileFontTest::fDir = nullptr;

TEST_F(HostileFontTest, EveryCodePointOfALastResortFontRoundTrips) {
  const fs::path exported = fDir->path() / "last_resort_exported.ttf";
  {
    TFontContainer font;
    Import(font, Font("last_resort.ttf"));
    EXPECT_TRUE(font.GlobalMetrics().LastResort());
    ASSERT_EQ(font.Characters().Count(), kCodePoints);
    EXPECT_EQ(font.Glyph(1)->CodePoints().Count(), kCodePoints);
    EXPECT_EQ(font.GlyphIndexByCodepoint(0x10FFFF), 1);
    Export(font, exported);  // copies the font
    // Characters taken out of a glyph with a million of them.
    font.BeginUpdate();
    font.Glyph(1)->ClearCodePoints();
    font.EndUpdate(false);
    EXPECT_EQ(font.Characters().Count(), 0);
    EXPECT_EQ(font.Glyph(1)->CodePoints().Count(), 0);
  }
  EXPECT_EQ(testing::RunOts(exported), "ots 0");
  const std::string cmap = testing::RunFontTools(exported,
                                                 "from fontTools.ttLib import TTFont\n"
                                                 "t = TTFont(FONT)['cmap'].getcmap(3, 10)\n"
                                                 "print(t.format, len(t.cmap), len(set(t.cmap.values())))\n");
  EXPECT_EQ(cmap, "13 1114112 1\n");
  TFontContainer again;
  Import(again, exported);
  EXPECT_EQ(again.Characters().Count(), kCodePoints);
  EXPECT_TRUE(again.GlobalMetrics().LastResort());
}

// Levels 0 to 16 (glyphs 1 to 17) expand to 4 x 2^(30 - level) points, past
// 65,535; level 17 keeps its 32,768 points, squares 10 wide at 100 moved by
// 0 or 20 on each of its 13 levels.
TEST_F(HostileFontTest, CompositesThatFanOutPastTheirLimitsAreRefused) {
  TFontContainer font;
  const std::vector<TText> warnings = Import(font, Font("fan_out.ttf"));
  int32_t refused = 0;
  for (const TText& warning : warnings)
    refused += warning.find(u"expands to more than 65535 points; its outline is dropped.") != TText::npos;
  EXPECT_EQ(refused, 17);
  EXPECT_EQ(testing::Show(warnings.front()),
            "Composite glyph 1 expands to more than 65535 points; its outline is dropped.");
  for (int32_t glyph = 1; glyph <= 17; ++glyph) EXPECT_TRUE(font.Glyph(glyph)->MainOutline()->IsEmpty()) << glyph;
  const TOutlineBase& kept = *font.Glyph(18)->MainOutline();
  EXPECT_EQ(kept.NumberOfComponentsElements(), 2);
  EXPECT_EQ(kept.NumberOfCompositePoints(), 32768);
  EXPECT_EQ(kept.NumberOfComponentDepth(), 13);
  const TDoubleRect box = kept.BoundingBox();
  EXPECT_EQ(box.Left, 100);
  EXPECT_EQ(box.Right, 370);

  const fs::path exported = fDir->path() / "fan_out_exported.ttf";
  Export(font, exported);
  EXPECT_EQ(testing::RunOts(exported), "ots 0");
}

}  // namespace
}  // namespace glyphtide
