// CPAL's 16-bit counts on export: a palette of more than 65,535 colours,
// or palettes whose colour records pass 65,535 together, stop the export
// with an error that says so; nothing is cut silently and no file is left.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "container/font_container.h"
#include "container/font_palette.h"
#include "fontio/open_type_exporter.h"
#include "fontio/opentype_importer.h"
#include "fontio/tests/export_test_support.h"
#include "foundation/file_streams.h"
#include "foundation/streams.h"
#include "glyphtide_source_dir.h"
#include "testing/test_support.h"

namespace glyphtide {
namespace {

namespace fs = std::filesystem;

constexpr char kPaletteFont[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

class PaletteLimits : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::vector<uint8_t> bytes = ReadFileBytes(fs::path(GLYPHTIDE_TEST_DATA) / "colour_fixture.py");
    std::string output;
    const std::string argv = "import sys\nsys.argv = ['', r'''" + std::string(kPaletteFont) + "''', r'''" +
                             (fDir.path() / "colour.ttf").string() + "''']\n";
    ASSERT_EQ(testing::RunPython(argv + std::string(bytes.begin(), bytes.end()), output), 0) << output;
    TOpenTypeImporter(fFont).ImportFromFile(fDir.path() / "colour.ttf");
    ASSERT_GE(fFont.Palettes().Count(), 1);
  }

  // The export's error text, "" when it went through.
  std::string ExportError() {
    TCustomTTFExportOptions options;
    options.ExistingFiles = efaOverwrite;
    options.ColorFormat = cfCOLR;
    try {
      TOpenTypeExporter(fFont, options, nullptr).ExportToFile(fExported);
    } catch (const Exception& e) {
      return ToUtf8(e.Message());
    }
    return "";
  }

  testing::TempDir fDir;
  fs::path fExported = fDir.path() / "exported.ttf";
  TFontContainer fFont;
};

TEST_F(PaletteLimits, APaletteOfMoreThan65535ColoursIsRefused) {
  // Layer entries stay inside the palette: only its size is at fault.
  TFontPalette& first = fFont.Palettes().Items(0);
  while (first.Count() < 65536) first.Add(0xFF102030u);
  for (int32_t p = fFont.Palettes().Count() - 1; p > 0; --p) fFont.Palettes().Delete(p);
  EXPECT_EQ(ExportError(), "CPAL. Palette 0 has 65536 colours; a CPAL palette holds at most 65535 colours.");
  EXPECT_FALSE(fs::exists(fExported));
}

TEST_F(PaletteLimits, ColourRecordsBeyond65535TogetherAreRefused) {
  TFontPalette& first = fFont.Palettes().Items(0);
  while (first.Count() < 40000) first.Add(0xFF102030u);
  while (fFont.Palettes().Count() > 2) fFont.Palettes().Delete(fFont.Palettes().Count() - 1);
  ASSERT_EQ(fFont.Palettes().Count(), 2);
  EXPECT_EQ(ExportError(),
            "CPAL. 2 palettes of 40000 colours make 80000 colour records; a CPAL table holds at most 65535.");
  EXPECT_FALSE(fs::exists(fExported));
  // The largest palette CPAL holds goes through.
  while (first.Count() > 32767) first.Delete(first.Count() - 1);
  EXPECT_EQ(ExportError(), "");
  EXPECT_EQ(testing::RunOts(fExported), "ots 0");
}

}  // namespace
}  // namespace glyphtide
