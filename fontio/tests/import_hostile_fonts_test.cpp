// Valid but huge fonts (data/make_hostile_fonts.py): a 40-byte cmap that
// maps all 1.1 M code points to one glyph, and composites that fan out to
// 2^30 members. Both import, free, copy and export in linear time (a hang
// fails at the CTest timeout); the exported fonts pass ots-sanitize. With
// smaller import limits each reaches the limit and is cut there.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "container/font_container.h"
#include "fontdata/global_metrics.h"
#include "fontdata/warning_collector.h"
#include "fontio/import_limits.h"
#include "fontio/open_type_exporter.h"
#include "fontio/opentype_importer.h"
#include "fontio/tests/export_test_support.h"
#include "foundation/text.h"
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
    ASSERT_EQ(testing::RunPython(testing::ReadText(GLYPHTIDE_TEST_DATA + "/make_hostile_fonts.py"), {fDir->path().string()},
                                 output),
              0)
        << output;
  }
  static void TearDownTestSuite() {
    delete fDir;
    fDir = nullptr;
  }
  static fs::path Font(const char* aName) { return fDir->path() / aName; }

  // Imports aFile into aFont with aLimits; answers the warnings.
  static std::vector<TText> Import(TFontContainer& aFont, const fs::path& aFile, const TImportLimits& aLimits = {}) {
    TWarningCapture warnings;
    TOpenTypeImporter importer(aFont);
    importer.SetLimits(aLimits);
    importer.ImportFromFile(aFile);
    return warnings.Warnings();
  }
  static int32_t CountContaining(const std::vector<TText>& aWarnings, TTextView aPart) {
    return static_cast<int32_t>(
        std::count_if(aWarnings.begin(), aWarnings.end(), [&](const TText& w) { return w.find(aPart) != TText::npos; }));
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

// Smaller limits than the program's, as the fuzz targets set: the lowest
// code points are kept, the cmap subtable is read only so far.
TEST_F(HostileFontTest, ACharacterLimitKeepsTheLowestCodePoints) {
  struct TCase {
    int32_t Max;
    int32_t Kept;
  };
  for (const TCase& c : {TCase{1, 1}, TCase{1000, 1000}, TCase{kCodePoints - 1, kCodePoints - 1}}) {
    SCOPED_TRACE(c.Max);
    TImportLimits limits;
    limits.MaxCharacters = c.Max;
    TFontContainer font;
    const std::vector<TText> warnings = Import(font, Font("last_resort.ttf"), limits);
    EXPECT_EQ(font.Characters().Count(), c.Kept);
    EXPECT_EQ(font.GlyphIndexByCodepoint(c.Kept - 1), 1);
    EXPECT_EQ(font.GlyphIndexByCodepoint(c.Kept), -1);
    EXPECT_EQ(CountContaining(warnings, TText(u"[cmap encoding format 13] More than ") + IntToText(c.Max) +
                                            u" mappings; the rest are ignored."),
              1);
  }
}

// Level L of the fan-out expands to 2^(32 - L) points and 2^(31 - L) - 2
// members; glyph L + 1 holds it. The points are tested first.
TEST_F(HostileFontTest, CompositeLimitsOfTheCallerRefuseWhatExpandsPastThem) {
  struct TCase {
    int64_t Points, Members;
    int32_t PointsRefused, MembersRefused;
  };
  for (const TCase& c : {TCase{4096, 0xFFFF, 20, 0}, TCase{0xFFFF, 1024, 17, 4}, TCase{16, 2, 28, 1}}) {
    SCOPED_TRACE(::testing::Message() << c.Points << " points, " << c.Members << " members");
    TImportLimits limits;
    limits.Composites = {c.Points, c.Members};
    TFontContainer font;
    const std::vector<TText> warnings = Import(font, Font("fan_out.ttf"), limits);
    EXPECT_EQ(CountContaining(warnings, TText(u"expands to more than ") + IntToText(c.Points) +
                                            u" points; its outline is dropped."),
              c.PointsRefused);
    EXPECT_EQ(CountContaining(warnings, TText(u"expands to more than ") + IntToText(c.Members) +
                                            u" members; its outline is dropped."),
              c.MembersRefused);
    const int32_t refused = c.PointsRefused + c.MembersRefused;
    for (int32_t glyph = 1; glyph <= refused; ++glyph) EXPECT_TRUE(font.Glyph(glyph)->MainOutline()->IsEmpty()) << glyph;
    const TOutlineBase& kept = *font.Glyph(refused + 1)->MainOutline();
    EXPECT_EQ(kept.NumberOfCompositePoints(), int64_t{1} << (32 - refused));
    EXPECT_LE(kept.NumberOfCompositePoints(), c.Points);
  }
}

TEST_F(HostileFontTest, AFontWithMoreGlyphsThanTheLimitIsRefused) {
  TImportLimits limits;
  limits.MaxGlyphs = 31;  // the fan-out has 32
  TFontContainer refused;
  try {
    Import(refused, Font("fan_out.ttf"), limits);
    ADD_FAILURE() << "imported";
  } catch (const FontException& e) {
    EXPECT_EQ(testing::Show(e.Message()), "The font has 32 glyphs, more than the 31 this import takes.");
  }
  limits.MaxGlyphs = 32;
  TFontContainer taken;
  Import(taken, Font("fan_out.ttf"), limits);
  EXPECT_EQ(taken.Count(), 32);
}

}  // namespace
}  // namespace glyphtide
