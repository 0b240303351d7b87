// The Type 2 interpreter on hand-made programs and the CFF reader on small
// assembled fonts: contours, widths, hint masks, the operand limit, the
// transient array, accented composites, several fonts, the FontMatrix.
#include <gtest/gtest.h>

#include "fontdata/font_exception.h"
#include "outline/outline_base.h"
#include "outline/outline_element.h"
#include "tables/cff/cff_font.h"
#include "tables/cff/tests/cff_test_support.h"
#include "testing/sfnt_test_support.h"
#include "tables/cmap_table.h"
#include "testing/test_support.h"

namespace glyphtide {
namespace {

using testing::Type2;

struct TDrawn {
  std::unique_ptr<TOutlineBase> Outline = std::make_unique<TOutlineBase>();
  std::string Text;  // "x,y,o ..." per contour, contours split by " | "
};

std::string ContoursText(const TOutlineBase& aOutline) {
  std::string text;
  for (int32_t e = 0; e < aOutline.Elements().Count(); ++e) {
    const TOutlinePath* path = aOutline.Elements()[e]->AsPath();
    if (path == nullptr) continue;
    if (!text.empty()) text += " | ";
    const TContour& contour = path->Contour();
    for (int32_t i = 0; i < contour.Count(); ++i) {
      const TTrueTypePoint& p = *contour.Items(i);
      char buffer[64];
      std::snprintf(buffer, sizeof buffer, "%s%g,%g%s", i ? " " : "", p.Coordinate.X, p.Coordinate.Y,
                    p.OnCurve ? "" : "*");
      text += buffer;
    }
  }
  return text;
}

// Loads a font of the fixture with aUnitsPerEm and draws glyph aGlyph.
TDrawn DrawGlyph(const testing::TCFFFixture& aFixture, int32_t aGlyph = 0, int32_t aUnitsPerEm = 1000) {
  const TCFFBytes bytes = testing::BuildCFF(aFixture);
  TCFFFont font;
  font.SetUnitsPerEm(aUnitsPerEm);
  font.LoadFromStream(TFontReader(bytes.data(), bytes.size()));
  TDrawn drawn;
  font.GetItem(0).GetGlyphOutline(aGlyph, nullptr, *drawn.Outline);
  drawn.Text = ContoursText(*drawn.Outline);
  return drawn;
}

std::string Draw(const std::string& aProgram) {
  testing::TCFFFixture fixture;
  fixture.CharStrings = {Type2(aProgram)};
  return DrawGlyph(fixture).Text;
}

TEST(CFFInterpreter, DrawsClosedContoursOfOnCurvePoints) {
  EXPECT_EQ(Draw("100 0 rmoveto 50 hlineto 0 50 rlineto endchar"), "100,0 150,0 150,50");
  // Back at the start: the last point goes.
  EXPECT_EQ(Draw("0 0 rmoveto 10 hlineto 10 vlineto -10 hlineto endchar"), "0,0 10,0 10,10 0,10");
  EXPECT_EQ(Draw("10 10 rmoveto 20 30 40 50 60 70 rrcurveto endchar"), "10,10 30,40* 70,90* 130,160");
  EXPECT_EQ(Draw("10 hmoveto 20 hlineto 30 vmoveto 5 vlineto endchar"), "10,0 30,0 | 30,30 30,35");
}

TEST(CFFInterpreter, LeadingWidthsAreDropped) {
  const std::pair<const char*, const char*> cases[] = {
      {"500 100 0 rmoveto 10 hlineto endchar", "100,0 110,0"},
      {"100 hmoveto 10 vlineto endchar", "100,0 100,10"},
      {"500 100 hmoveto 10 vlineto endchar", "100,0 100,10"},
      {"500 100 vmoveto 10 hlineto endchar", "0,100 10,100"},
      {"500 endchar", ""}};
  for (const auto& [program, expected] : cases) EXPECT_EQ(Draw(program), expected) << program;
  EXPECT_THROW(Draw("1 2 3 hmoveto endchar"), FontException);
}

TEST(CFFInterpreter, HintMasksAreSteppedOver) {
  // 3 stem pairs: one mask byte (0x20 would be an operand if read as such).
  EXPECT_EQ(Draw("0 10 20 10 40 10 hstem hintmask #20 5 5 rmoveto 10 hlineto endchar"), "5,5 15,5");
  // 9 pairs: two bytes; a later mask keeps the length the first one fixed.
  const std::string nine = "0 1 2 1 4 1 6 1 8 1 10 1 12 1 14 1 16 1 hstemhm ";
  EXPECT_EQ(Draw(nine + "hintmask #2020 5 5 rmoveto 2 4 hstem hintmask #2020 10 hlineto endchar"), "5,5 15,5");
  // Implicit vertical stems before the first mask count too.
  EXPECT_EQ(Draw("0 10 hstem 0 1 2 1 4 1 6 1 8 1 10 1 12 1 14 1 hintmask #2020 5 5 rmoveto 1 hlineto endchar"),
            "5,5 6,5");
}

TEST(CFFInterpreter, FortyEightOperandsAtMost) {
  std::string program = "0 0 rmoveto";
  for (int i = 0; i < 48; ++i) program += " 1";
  EXPECT_FALSE(Draw(program + " rrcurveto endchar").empty());
  try {
    Draw(program + " 1 rrcurveto endchar");
    FAIL() << "49 operands taken";
  } catch (const FontException& e) {
    EXPECT_EQ(testing::Show(e.Message()), "Stack overflow");
  }
}

TEST(CFFInterpreter, PutAndGetUseTheTransientArray) {
  // 7 put at 3, read back as the hmoveto's dx.
  EXPECT_EQ(Draw("7 3 put 3 get hmoveto 1 hlineto endchar"), "7,0 8,0");
  EXPECT_THROW(Draw("7 40 put endchar"), FontException);
  EXPECT_THROW(Draw("7 -1 put endchar"), FontException);
  EXPECT_THROW(Draw("33 get hmoveto endchar"), FontException);
}

TEST(CFFInterpreter, EndcharEndsTheGlyphInsideASubroutine) {
  testing::TCFFFixture fixture;
  // Local subr 0 (bias 107): a line and endchar; what follows the call is never run.
  fixture.LocalSubrs = {Type2("20 hlineto endchar")};
  fixture.CharStrings = {Type2("10 10 rmoveto -107 callsubr 999 vlineto endchar")};
  EXPECT_EQ(DrawGlyph(fixture).Text, "10,10 30,10");
  // Without endchar the open contour is still closed and transformed.
  fixture.TopDict = testing::Dict("0.001 0 0 0.001 0 0 op:12.7");
  fixture.CharStrings = {Type2("10 10 rmoveto 5 hlineto")};
  EXPECT_EQ(DrawGlyph(fixture, 0, 2000).Text, "20,20 30,20");
}

TEST(CFFInterpreter, AccentedCompositesNameTheirStandardCodes) {
  testing::TCFFFixture fixture;
  fixture.CharStrings = {Type2("0 0 65 193 endchar")};
  const TCFFBytes bytes = testing::BuildCFF(fixture);
  TCFFFont font;
  font.LoadFromStream(TFontReader(bytes.data(), bytes.size()));
  TOutlineBase outline;
  EXPECT_THROW(font.GetItem(0).GetGlyphOutline(0, nullptr, outline), FontException);
  TTableCmap cmap;
  cmap.InitializeNumGlyphs(5);
  cmap.AddNewPlatform(3, 1);
  cmap.AddCharacterEx(3, 'A', true);
  cmap.AddCharacterEx(4, 0x60, true);  // grave, standard code 193
  TOutlineBase composite;
  font.GetItem(0).GetGlyphOutline(0, &cmap, composite);
  ASSERT_EQ(composite.Elements().Count(), 2);
  const TCompositeMember& base = composite.Elements()[0]->AsComponent()->Component();
  const TCompositeMember& accent = composite.Elements()[1]->AsComponent()->Component();
  EXPECT_EQ(base.GlyphIndexOrg, 3);
  EXPECT_EQ(accent.GlyphIndexOrg, 4);
  EXPECT_EQ(accent.offsetX, 0);
  EXPECT_EQ(accent.offsetY, 0);
}

TEST(CFFReader, TheFirstOfTwoFontsIsRead) {
  testing::TCFFFixture fixture;
  fixture.Names = {"First", "Second"};
  const TCFFBytes bytes = testing::BuildCFF(fixture);
  TCFFFont font;
  font.LoadFromStream(TFontReader(bytes.data(), bytes.size()));
  ASSERT_EQ(font.GetCount(), 1);
  EXPECT_EQ(testing::Show(font.GetItem(0).Name()), "First");
}

TEST(CFFReader, FontMatrixMapsToFontUnits) {
  testing::TCFFFixture fixture;
  fixture.TopDict = testing::Dict("0.001 0 0 0.001 0 0 op:12.7");
  fixture.CharStrings = {Type2("100 50 rmoveto 10 hlineto endchar")};
  EXPECT_EQ(DrawGlyph(fixture, 0, 1000).Text, "100,50 110,50");
  EXPECT_EQ(DrawGlyph(fixture, 0, 2048).Text, "204.8,102.4 225.28,102.4");
  fixture.TopDict = {};
  EXPECT_EQ(DrawGlyph(fixture, 0, 2048).Text, "100,50 110,50");  // no FontMatrix: identity
}

TEST(CFFReader, CharsetNamesGlyphs) {
  testing::TCFFFixture fixture;
  fixture.CharStrings = {{14}, {14}, {14}, {14}};
  fixture.Strings = {"a.alt"};
  // Format 1: SIDs 34 ("A") and 35, then the new string 391.
  fixture.Tail = {1, 0, 34, 1, 1, 0x87, 0};
  fixture.TopDict = testing::Long(0);
  fixture.TopDict.push_back(15);
  fixture.TopDict = testing::Long(static_cast<int32_t>(testing::TailOffsetOf(fixture)));
  fixture.TopDict.push_back(15);
  const TCFFBytes bytes = testing::BuildCFF(fixture);
  TCFFFont font;
  font.LoadFromStream(TFontReader(bytes.data(), bytes.size()));
  const TCFFCharset& charset = font.GetItem(0).CharSet();
  ASSERT_EQ(charset.GetCount(), 4);
  EXPECT_EQ(testing::Show(charset.GetGlyphName(1)), "A");
  EXPECT_EQ(testing::Show(charset.GetGlyphName(2)), "B");
  EXPECT_EQ(testing::Show(charset.GetGlyphName(3)), "a.alt");
  EXPECT_EQ(charset.GetGlyphName(4), u"");
}

}  // namespace
}  // namespace glyphtide
