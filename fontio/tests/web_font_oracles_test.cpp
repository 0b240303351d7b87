// Our web fonts of real fonts, and of the exporter's font with odd-length
// glyph records and short loca, checked by ots-sanitize, fontTools and
// woff2_decompress.
#include <gtest/gtest.h>

#include <filesystem>

#include "container/font_container.h"
#include "fontio/tests/export_test_font.h"
#include "fontio/tests/web_font_oracles.h"
#include "fontio/tests/woff_test_support.h"
#include "fontio/woff_exporter.h"
#include "foundation/file_streams.h"
#include "testing/test_support.h"

namespace glyphtide {
namespace {

// The parameter is the path of an installed font.
class WebFontOracles : public ::testing::TestWithParam<const char*> {};

TEST_P(WebFontOracles, BothWebFontsRestoreTheFont) {
  testing::TempDir dir;
  const std::filesystem::path font = GetParam();
  // A font that is not installed fails the test instead of being skipped.
  ASSERT_TRUE(std::filesystem::exists(font)) << font;
  // The returned verdict can be dropped, because the checks fail the test themselves.
  testing::CheckWebFontOracles(font, dir.path());
}

INSTANTIATE_TEST_SUITE_P(DebianFonts, WebFontOracles,
                         ::testing::Values("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                                           "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf",
                                           "/usr/share/fonts/truetype/freefont/FreeSans.ttf"));

TEST(WebFontOraclesOfOurs, OddGlyphRecordsAndShortLoca) {
  testing::TScopedTestExportOperations operations;
  TFontContainer font;
  testing::BuildTestSansFont(font);
  // Enough triangles of odd-length records for the transform to pay.
  for (int i = 0; i < 40; ++i) {
    testing::TTestLayer triangle;
    // The coordinates change with i, so glyphs put in the wrong order would show up. Glyph t39 has
    // the points (390, 0), (250, 583) and (539, 0) and the width 559.
    triangle.Contours.push_back({{10.0 * i, 0, true}, {250, 700 - 3.0 * i, false}, {500 + i, 0, true}});
    triangle.AdvanceWidth = 520 + i;
    testing::AddTestGlyph(font, FromUtf8("t" + std::to_string(i)), {0x100 + i}, triangle);
  }
  const testing::Bytes sfnt = testing::ExportedFont(font);
  const testing::Bytes head = testing::TableOf(sfnt, "head");
  // Byte 51 is the low byte of head's indexToLocFormat. Short loca stores half of each offset, so
  // glyph records must start at even offsets.
  ASSERT_EQ(head.at(51), 0) << "short loca";
  testing::TempDir dir;
  WriteFileBytes(dir.path() / "input.ttf", sfnt);
  TWOFFExporter converter;
  converter.LoadTTFFromFile(dir.path() / "input.ttf");
  // This conversion only serves to ask whether glyf was transformed; CheckWebFontOracles converts
  // the file again with its own exporter.
  TMemoryStream woff2;
  converter.SaveWOFFToStreamWoff2(woff2);
  // Without the transform the checks below would compare a mere copy of glyf.
  EXPECT_TRUE(converter.GlyfTransformed());
  testing::CheckWebFontOracles(dir.path() / "input.ttf", dir.path());
}

}  // namespace
}  // namespace glyphtide
