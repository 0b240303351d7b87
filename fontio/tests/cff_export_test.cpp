// CFF outlines through the font import and export: a CFF font keeps its
// charset names; DejaVu Sans and Liberation Sans written as CFF-flavoured
// OpenType pass ots-sanitize, fontTools reads our DICT values and widths,
// FreeType draws every glyph as it draws the TrueType export, and the
// import reads back the contours that were written.
#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_DRIVER_H
#include FT_MODULE_H
#include FT_OUTLINE_H
#include FT_BBOX_H

#include <algorithm>

#include "container/font_container.h"
#include "container/glyph_layers.h"
#include "fontio/open_type_exporter.h"
#include "fontio/opentype_importer.h"
#include "fontio/tests/export_test_support.h"
#include "foundation/rounding.h"
#include "outline/outline_base.h"
#include "outline/outline_element.h"
#include "testing/sfnt_test_support.h"
#include "testing/test_support.h"

namespace glyphtide {
namespace {

namespace fs = std::filesystem;

const fs::path kFreeSansOtf = "/usr/share/fonts/opentype/freefont/FreeSans.otf";

TEST(CFFImport, CharsetNamesWhenPostHasNone) {
  ASSERT_TRUE(fs::exists(kFreeSansOtf));
  const std::string post = testing::RunFontTools(kFreeSansOtf, "from fontTools.ttLib import TTFont\n"
                                                               "f = TTFont(FONT)\n"
                                                               "print(f['post'].formatType)\n"
                                                               "print(' '.join(f.getGlyphOrder()))\n");
  const std::vector<std::string> lines = testing::SplitLines(post);
  ASSERT_EQ(lines.size(), 2u) << post;
  EXPECT_EQ(lines[0], "3.0");  // no names in post
  TFontContainer font;
  TOpenTypeImporter importer(font);
  importer.SetFixGlyphNames(fgnAuto);  // a CFF font is never named automatically
  importer.ImportFromFile(kFreeSansOtf);
  EXPECT_TRUE(importer.FontWasCFF());
  std::string names;
  for (TGlyphContainer* glyph : font) names += (names.empty() ? "" : " ") + ToUtf8(glyph->Name());
  EXPECT_EQ(names, lines[1]);
  TGlyphContainer* a = nullptr;
  ASSERT_TRUE(font.GlyphByName(u"a", a));
  EXPECT_GT(a->Layers()->MainOutline()->NumberOfContours(), 0);
}

struct TExported {
  fs::path Otf, Ttf;
  std::unique_ptr<TFontContainer> Source = std::make_unique<TFontContainer>();
  std::unique_ptr<TFontContainer> WrittenCopy = std::make_unique<TFontContainer>();
};

void Export(TFontContainer& aFont, const fs::path& aFile, bool aAsCFF, TFontContainer* aWorkingCopy) {
  TCustomTTFExportOptions options;
  options.ExportAsCFF = aAsCFF;
  options.IncludeGlyphNames = gnsProduction;
  options.IncludeHinting = tsvNever;
  options.ExistingFiles = efaOverwrite;
  TOpenTypeExporter exporter(aFont, options, nullptr);
  exporter.ExportToFile(aFile);
  if (aWorkingCopy != nullptr) aWorkingCopy->AssignTL14(exporter.WorkingCopy());
}

class CFFExport : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    fExported.Otf = fDir.path() / "font.otf";
    fExported.Ttf = fDir.path() / "font.ttf";
    TOpenTypeImporter importer(*fExported.Source);
    importer.ImportFromFile(GetParam());
    Export(*fExported.Source, fExported.Otf, true, fExported.WrittenCopy.get());
    Export(*fExported.Source, fExported.Ttf, false, nullptr);
  }
  testing::TempDir fDir;
  TExported fExported;
};

TEST_P(CFFExport, OtsAcceptsTheFont) { EXPECT_EQ(testing::RunOts(fExported.Otf), "ots 0"); }

TEST_P(CFFExport, FontToolsReadsOurValues) {
  const std::string output = testing::RunFontTools(fExported.Otf, R"(
from fontTools.ttLib import TTFont
from fontTools.misc.psCharStrings import T2WidthExtractor
f = TTFont(FONT)
print(f.sfntVersion == 'OTTO', hex(f['maxp'].tableVersion), 'glyf' in f)
top = f['CFF '].cff.topDictIndex[0]
head = f['head']
print(top.FontBBox == [head.xMin, head.yMin, head.xMax, head.yMax], top.FontMatrix[0] * head.unitsPerEm)
priv = top.Private
print(priv.defaultWidthX)
bad = []
for name in f.getGlyphOrder():
    cs = top.CharStrings[name]
    ext = T2WidthExtractor(getattr(priv, 'Subrs', []), top.GlobalSubrs, priv.nominalWidthX, priv.defaultWidthX)
    ext.execute(cs)
    if ext.width != f['hmtx'][name][0]:
        bad.append('%s %s %s' % (name, ext.width, f['hmtx'][name][0]))
print('widths', len(bad), bad[:5])
)");
  const std::vector<std::string> lines = testing::SplitLines(output);
  ASSERT_EQ(lines.size(), 4u) << output;
  EXPECT_EQ(lines[0], "True 0x5000 False");
  EXPECT_EQ(lines[1].substr(0, 5), "True ");
  EXPECT_NEAR(std::stod(lines[1].substr(5)), 1.0, 1e-5) << lines[1];
  EXPECT_EQ(lines[2], "200");
  EXPECT_EQ(lines[3], "widths 0 []");
}

// The coverage of a glyph at 64 ppem, placed in font space.
struct TCoverage {
  int Left = 0, Top = 0, Width = 0, Height = 0;
  std::vector<uint8_t> Pixels;
  int At(int x, int y) const {
    const int cx = x - Left, cy = Top - y;
    if (cx < 0 || cy < 0 || cx >= Width || cy >= Height) return 0;
    return Pixels[size_t(cy) * size_t(Width) + size_t(cx)];
  }
};

class TFace {
 public:
  TFace(FT_Library aLibrary, const fs::path& aFile) {
    EXPECT_EQ(FT_New_Face(aLibrary, aFile.c_str(), 0, &fFace), 0) << aFile;
    if (fFace != nullptr) FT_Set_Pixel_Sizes(fFace, 0, 64);
  }
  ~TFace() {
    if (fFace != nullptr) FT_Done_Face(fFace);
  }
  long Count() const { return fFace != nullptr ? fFace->num_glyphs : 0; }
  TCoverage Render(unsigned aGlyph) const {
    TCoverage coverage;
    if (FT_Load_Glyph(fFace, aGlyph, FT_LOAD_NO_HINTING) != 0) return coverage;
    const FT_GlyphSlot slot = fFace->glyph;
    // TrueType places an outline by its hmtx bearing, CFF by its points:
    // both start at their ink's left edge here.
    if (slot->format == FT_GLYPH_FORMAT_OUTLINE) {
      FT_BBox box;
      FT_Outline_Get_BBox(&slot->outline, &box);
      FT_Outline_Translate(&slot->outline, -box.xMin, 0);
    }
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return coverage;
    coverage.Left = slot->bitmap_left;
    coverage.Top = slot->bitmap_top;
    coverage.Width = static_cast<int>(slot->bitmap.width);
    coverage.Height = static_cast<int>(slot->bitmap.rows);
    for (int y = 0; y < coverage.Height; ++y)
      for (int x = 0; x < coverage.Width; ++x)
        coverage.Pixels.push_back(slot->bitmap.buffer[y * slot->bitmap.pitch + x]);
    return coverage;
  }

 private:
  FT_Face fFace = nullptr;
};

// The intersection and the union of two coverages (per pixel the smaller
// and the larger value): an edge on a half pixel that one rasteriser
// rounds up and the other down costs a little, not the whole pixel row.
std::pair<double, double> Overlap(const TCoverage& a, const TCoverage& b) {
  const int left = std::min(a.Left, b.Left), right = std::max(a.Left + a.Width, b.Left + b.Width);
  const int top = std::max(a.Top, b.Top), bottom = std::min(a.Top - a.Height, b.Top - b.Height);
  double both = 0, either = 0;
  for (int y = top; y > bottom; --y)
    for (int x = left; x < right; ++x) {
      const int inA = a.At(x, y), inB = b.At(x, y);
      both += std::min(inA, inB);
      either += std::max(inA, inB);
    }
  return {both, either};
}

TEST_P(CFFExport, FreeTypeDrawsTheSameGlyphs) {
  FT_Library library = nullptr;
  ASSERT_EQ(FT_Init_FreeType(&library), 0);
  // The CFF driver darkens stems by default; the TrueType one does not.
  FT_Bool noDarkening = 1;
  ASSERT_EQ(FT_Property_Set(library, "cff", "no-stem-darkening", &noDarkening), 0);
  {
    const TFace otf(library, fExported.Otf), ttf(library, fExported.Ttf);
    ASSERT_EQ(otf.Count(), ttf.Count());
    ASSERT_GT(otf.Count(), 100);
    // Charstrings hold integer coordinates: the cubic control points of a
    // converted quadratic curve move by up to half a unit, so edge pixels
    // differ a little: the whole font agrees to 0.99, each glyph to 0.9
    // (the tiny dots of U+25CC lose most, 0.92 in Liberation Sans).
    double both = 0, either = 0;
    std::string below;
    for (long g = 0; g < otf.Count(); ++g) {
      const TCoverage a = otf.Render(unsigned(g)), b = ttf.Render(unsigned(g));
      const auto [common, all] = Overlap(a, b);
      both += common;
      either += all;
      const double iou = all == 0 ? 1.0 : common / all;
      if (iou < 0.9) below += " " + std::to_string(g) + ":" + std::to_string(iou);
    }
    EXPECT_GE(both / either, 0.99);
    EXPECT_EQ(below, "");
  }
  FT_Done_FreeType(library);
}

// "x,y,o" of every point of the glyph's contours, each started at an
// on-curve point, rounded, repeated points dropped.
std::string Contours(const TOutlineBase& aOutline) {
  std::string text;
  for (int32_t e = 0; e < aOutline.Elements().Count(); ++e) {
    const TOutlinePath* path = aOutline.Elements()[e]->AsPath();
    if (path == nullptr || path->Contour().Count() == 0) continue;
    TContour contour(bcCubicCFF);
    contour.Assign(path->Contour());
    contour.StartWithON();
    std::string previous;
    std::vector<std::string> points;
    text += "|";
    for (int32_t i = 0; i < contour.Count(); ++i) {
      const TTrueTypePoint& p = *contour.Items(i);
      const std::string point = std::to_string(RoundToInt(p.Coordinate.X)) + "," +
                                std::to_string(RoundToInt(p.Coordinate.Y)) + (p.OnCurve ? "" : "*") + " ";
      if (point != previous) points.push_back(point);
      previous = point;
    }
    // A contour back at its start does not repeat it.
    if (points.size() > 1 && points.back() == points.front()) points.pop_back();
    for (const std::string& point : points) text += point;
  }
  return text;
}

TEST_P(CFFExport, ReimportGivesTheWrittenContours) {
  TFontContainer reread;
  TOpenTypeImporter importer(reread);
  importer.SetFixGlyphNames(fgnAuto);  // the names the font carries
  importer.ImportFromFile(fExported.Otf);
  const TFontContainer& written = *fExported.WrittenCopy;
  ASSERT_EQ(reread.Count(), written.Count());
  // The names the font carries, as fontTools reads them.
  std::string names;
  for (TGlyphContainer* glyph : written) names += ToUtf8(glyph->Name()) + " ";
  EXPECT_EQ(testing::RunFontTools(fExported.Otf, "from fontTools.ttLib import TTFont\n"
                                                 "print(' '.join(TTFont(FONT).getGlyphOrder()) + ' ')\n"),
            names + "\n");
  int differing = 0;
  for (int32_t i = 0; i < written.Count(); ++i) {
    const std::string expected = Contours(*written.Glyph(i)->Layers()->MainOutline());
    const std::string actual = Contours(*reread.Glyph(i)->Layers()->MainOutline());
    EXPECT_EQ(actual, expected) << ToUtf8(written.Glyph(i)->Name());
    EXPECT_EQ(ToUtf8(reread.Glyph(i)->Name()), ToUtf8(written.Glyph(i)->Name()));
    if (actual != expected && ++differing > 5) break;
  }
}

INSTANTIATE_TEST_SUITE_P(TwoFamilies, CFFExport,
                         ::testing::Values("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                                           "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf"),
                         [](const auto& aInfo) {
                           return std::string(aInfo.index == 0 ? "DejaVuSans" : "LiberationSans");
                         });

}  // namespace
}  // namespace glyphtide
