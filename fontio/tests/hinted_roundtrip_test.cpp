// A hinted font imported and exported with the default options keeps its
// hinting: ots-sanitize accepts the file without dropping a table, cvt, fpgm, prep and maxp's
// hinting limits are the source's, and FreeType's bytecode interpreter (no
// autohinter) renders every glyph that came through unchanged
// (data/hinting_oracle.py) to the bitmap and hinted advance of the source
// font, monochrome and grey, at 9, 12 and 16 pixels per em. A composite
// whose points are unchanged but whose members' use-my-metrics flags the
// export set from the advances renders the same bitmap; its hinted advance
// may be its member's. The test prints how many glyphs changed, and why.
#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <filesystem>
#include <iostream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "container/font_container.h"
#include "fontio/open_type_exporter.h"
#include "fontio/opentype_importer.h"
#include "fontio/tests/export_test_support.h"
#include "foundation/file_streams.h"
#include "glyphtide_source_dir.h"
#include "testing/test_support.h"

namespace glyphtide {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

constexpr int kPixelsPerEm[] = {9, 12, 16};
constexpr size_t kShownDifferences = 10;

struct TRenderMode {
  const char* Name;
  FT_Int32 LoadTarget;
  FT_Render_Mode RenderMode;
};

constexpr TRenderMode kRenderModes[] = {
    {"mono", FT_LOAD_TARGET_MONO, FT_RENDER_MODE_MONO},
    {"normal", FT_LOAD_TARGET_NORMAL, FT_RENDER_MODE_NORMAL},
};

// What a rendered glyph is: its bitmap rows, placement and hinted advance.
struct TRendered {
  int Width = 0, Rows = 0, Left = 0, Top = 0;
  long Advance = 0;
  std::vector<uint8_t> Bits;
  bool operator==(const TRendered&) const = default;
  bool SameBitmap(const TRendered& aOther) const {
    return Width == aOther.Width && Rows == aOther.Rows && Left == aOther.Left && Top == aOther.Top &&
           Bits == aOther.Bits;
  }
};

std::string Describe(const TRendered& aGlyph) {
  std::ostringstream text;
  text << aGlyph.Width << "x" << aGlyph.Rows << "+" << aGlyph.Left << "+" << aGlyph.Top << " advance "
       << aGlyph.Advance;
  return text.str();
}

class TFreeTypeFace {
 public:
  TFreeTypeFace(FT_Library aLibrary, const fs::path& aFile) {
    fError = FT_New_Face(aLibrary, aFile.c_str(), 0, &fFace);
  }
  ~TFreeTypeFace() {
    if (fError == 0) FT_Done_Face(fFace);
  }
  TFreeTypeFace(const TFreeTypeFace&) = delete;
  TFreeTypeFace& operator=(const TFreeTypeFace&) = delete;
  bool Opened() const { return fError == 0; }

  // The glyph hinted by the bytecode interpreter and rendered; empty Bits
  // and the error in Advance when FreeType refuses it.
  TRendered Render(int aGlyph, int aPixelsPerEm, const TRenderMode& aMode) {
    TRendered result;
    FT_Error error = FT_Set_Pixel_Sizes(fFace, 0, static_cast<FT_UInt>(aPixelsPerEm));
    if (error == 0) error = FT_Load_Glyph(fFace, static_cast<FT_UInt>(aGlyph), FT_LOAD_NO_AUTOHINT | aMode.LoadTarget);
    if (error == 0) error = FT_Render_Glyph(fFace->glyph, aMode.RenderMode);
    if (error != 0) {
      result.Advance = -error;
      return result;
    }
    const FT_Bitmap& bitmap = fFace->glyph->bitmap;
    result.Width = static_cast<int>(bitmap.width);
    result.Rows = static_cast<int>(bitmap.rows);
    result.Left = fFace->glyph->bitmap_left;
    result.Top = fFace->glyph->bitmap_top;
    result.Advance = fFace->glyph->advance.x;
    const int rowBytes = aMode.RenderMode == FT_RENDER_MODE_MONO ? (result.Width + 7) / 8 : result.Width;
    for (int row = 0; row < result.Rows; ++row) {
      const uint8_t* line = bitmap.buffer + static_cast<ptrdiff_t>(row) * bitmap.pitch;
      result.Bits.insert(result.Bits.end(), line, line + rowBytes);
    }
    return result;
  }

 private:
  FT_Face fFace = nullptr;
  FT_Error fError = 0;
};

class TFreeTypeLibrary {
 public:
  TFreeTypeLibrary() { fError = FT_Init_FreeType(&fLibrary); }
  ~TFreeTypeLibrary() {
    if (fError == 0) FT_Done_FreeType(fLibrary);
  }
  TFreeTypeLibrary(const TFreeTypeLibrary&) = delete;
  TFreeTypeLibrary& operator=(const TFreeTypeLibrary&) = delete;
  bool Ready() const { return fError == 0; }
  FT_Library Get() const { return fLibrary; }

 private:
  FT_Library fLibrary = nullptr;
  FT_Error fError = 0;
};

json PairGlyphs(const fs::path& aSource, const fs::path& aExported, const fs::path& aResult) {
  std::string output;
  EXPECT_EQ(testing::RunPython(testing::ReadText(GLYPHTIDE_TEST_DATA + "/hinting_oracle.py"),
                               {aSource.string(), aExported.string(), aResult.string()}, output),
            0)
      << output;
  const std::vector<uint8_t> result = ReadFileBytes(aResult);
  return json::parse(result.begin(), result.end());
}

class HintedRoundTrip : public ::testing::TestWithParam<const char*> {};

TEST_P(HintedRoundTrip, UnchangedGlyphsRenderAsInTheSource) {
  const fs::path source = GetParam();
  testing::TempDir dir;
  const fs::path exported = dir.path() / "exported.ttf";
  {
    TFontContainer font;
    TOpenTypeImporter importer(font);
    importer.ImportFromFile(source);
    TCustomTTFExportOptions options;
    TOpenTypeExporter exporter(font, options, nullptr);
    exporter.ExportToFile(exported);
  }
  EXPECT_EQ(testing::RunOtsSilent(exported), "ots 0");
  const json glyphs = PairGlyphs(source, exported, dir.path() / "pairs.json");
  EXPECT_EQ(glyphs["tables"], json::array());
  EXPECT_EQ(glyphs["maxp"], json::array());
  ASSERT_FALSE(glyphs["pairs"].empty());

  TFreeTypeLibrary library;
  ASSERT_TRUE(library.Ready());
  TFreeTypeFace original(library.Get(), source);
  TFreeTypeFace written(library.Get(), exported);
  ASSERT_TRUE(original.Opened());
  ASSERT_TRUE(written.Opened());
  size_t renders = 0, otherAdvances = 0;
  std::vector<std::string> differences;
  // aFull: the hinted advance counts too.
  auto compare = [&](const json& aPairs, bool aFull) {
    for (const json& pair : aPairs) {
      const int from = pair[0], to = pair[1];
      for (const int size : kPixelsPerEm) {
        for (const TRenderMode& mode : kRenderModes) {
          const TRendered expected = original.Render(from, size, mode);
          const TRendered actual = written.Render(to, size, mode);
          ++renders;
          if (!aFull && expected.SameBitmap(actual)) {
            if (expected.Advance != actual.Advance) ++otherAdvances;
            continue;
          }
          if (expected == actual) continue;
          std::ostringstream what;
          what << "glyph " << from << " (exported " << to << ") " << mode.Name << " " << size
               << " ppem: " << Describe(actual) << ", source " << Describe(expected);
          differences.push_back(what.str());
        }
      }
    }
  };
  compare(glyphs["pairs"], true);
  compare(glyphs["flagged"], false);
  std::string shown;
  for (size_t i = 0; i < std::min(differences.size(), kShownDifferences); ++i) shown += differences[i] + "\n";
  EXPECT_EQ(differences.size(), 0u) << shown;
  std::cout << source.filename().string() << ": " << glyphs["paired"] << " glyphs paired, " << glyphs["pairs"].size()
            << " unchanged, " << glyphs["flagged"].size() << " with other use-my-metrics flags (" << otherAdvances
            << " of their renderings with another advance; " << renders << " renderings compared); changed "
            << glyphs["changed"] << "; for example " << glyphs["examples"] << "\n";
}

INSTANTIATE_TEST_SUITE_P(FourHintedFonts, HintedRoundTrip,
                         ::testing::Values("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                                           "/usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf",
                                           "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf",
                                           "/usr/share/fonts/truetype/liberation2/LiberationMono-Regular.ttf"));

}  // namespace
}  // namespace glyphtide
