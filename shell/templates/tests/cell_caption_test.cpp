// Captions: the character, the code point where the caption face lacks a
// glyph, symbol templates through Windows-1252, the signature's caption.
#include "shell/templates/cell_caption.h"

#include <gtest/gtest.h>

#include "foundation/value_formatting.h"
#include "shell/templates/paper_canvas.h"
#include "shell/templates/tests/template_page_fixtures.h"

namespace glyphtide {
namespace {

using testing::TExpectedGrid;

class CellCaptionTest : public ::testing::Test {
 protected:
  void TearDown() override { SetNumberDisplayMode(ndmDollarHex); }

  testing::TPageInputs fInputs;
};

TEST_F(CellCaptionTest, CodePointWhereTheCaptionFaceHasNoGlyph) {
  TFontTemplate t;
  AssignCharacters(*t.Characters, u"$4E00,$41,$141,$10330");
  const QFont dejaVu = PaperFont(u"DejaVu Sans", 8, true);
  const struct {
    int32_t Format;
    int32_t Column;
    bool GlyphCheck;
    const char16_t* Caption;
  } cases[] = {
      {1, 0, true, u"$4E00"},       {0, 0, true, u"19968"},  {1, 0, false, u"\u4E00"}, {1, 1, true, u"A"},
      {0, 1, true, u"A"},           {1, 2, true, u"\u0141"}, {1, 3, true, u"$10330"},  {0, 3, true, u"66352"},
      {1, 3, false, u"\U00010330"}, {1, 4, true, u" "},
  };
  for (const auto& c : cases) {
    fInputs.Settings.TemplateCaptionFormat = c.Format;
    ApplyCodepointFormat(fInputs.Settings);
    EXPECT_EQ(CellCaptionText(c.GlyphCheck, dejaVu, t, 1, c.Column, 0), c.Caption) << c.Format << " " << c.Column;
  }
}

TEST_F(CellCaptionTest, TheFaceItselfIsAskedWithoutFallback) {
  // DejaVu Serif lacks the Arabic letter that DejaVu Sans has: a fallback
  // face must not answer for it.
  EXPECT_TRUE(CaptionFaceHasGlyph(PaperFont(u"DejaVu Sans", 8, true), u"\u0628"));
  EXPECT_FALSE(CaptionFaceHasGlyph(PaperFont(u"DejaVu Serif", 8, true), u"\u0628"));
  EXPECT_FALSE(CaptionFaceHasGlyph(PaperFont(u"DejaVu Sans", 8, true), u"\u4E00"));
  // The same for a character outside the first plane (a surrogate pair).
  EXPECT_TRUE(CaptionFaceHasGlyph(PaperFont(u"DejaVu Sans", 8, true), u"\U00010300"));
  EXPECT_FALSE(CaptionFaceHasGlyph(PaperFont(u"DejaVu Serif", 8, true), u"\U00010300"));
}

TEST_F(CellCaptionTest, SymbolTemplatesShowTheirWindows1252Characters) {
  TFontTemplate t;
  t.IsSymbol = true;
  AssignCharacters(*t.Characters, u"$F041,$F080,$F081,$F0E9,$F09F,$41,$100");
  const QFont dejaVu = PaperFont(u"DejaVu Sans", 8, true);
  // Byte 81 is the control character U+0081, which has no glyph.
  const char16_t* captions[] = {u"A", u"\u20AC", u"$81", u"\u00E9", u"\u0178", u"A", u" "};
  for (int32_t column = 0; column < 7; ++column)
    EXPECT_EQ(CellCaptionText(true, dejaVu, t, 1, column, 0), captions[column]) << column;
}

TEST_F(CellCaptionTest, SignatureCaptionBySpanAndCaptionPosition) {
  TFontTemplate t;
  t.SignatureCodepoint = 0x5E;
  const struct {
    int32_t Span, Position;
    const char16_t* Caption;
  } cases[] = {{1, 0, u"^ (s)"},
               {2, 0, u"^ (sig)"},
               {3, 2, u"^ (signature)"},
               {4, 0, u"^ (signature)"},
               {12, 0, u"^ (signature)"},
               {4, 1, u"^"},
               {2, 3, u"^"}};
  for (const auto& c : cases) {
    t.SetSignatureColSpan(c.Span);
    t.CellCaptionPosition = c.Position;
    EXPECT_EQ(SignatureCaptionText(t), c.Caption) << c.Span << " " << c.Position;
  }
  t.IsSymbol = true;
  t.CellCaptionPosition = 0;
  t.SetSignatureColSpan(3);
  t.SignatureCodepoint = 0xF05E;
  EXPECT_EQ(SignatureCaptionText(t), u"^ (signature)");
  t.SignatureCodepoint = 0xF0E9;  // outside F020..F07E: no character
  EXPECT_EQ(SignatureCaptionText(t), u" (signature)");
}

// The drawn captions of U+4E00: the code point in the caption face, or the
// character itself in the header font.
TEST_F(CellCaptionTest, DrawnCaptionsOfACharacterTheBaseFontLacks) {
  TFontTemplate t;
  AssignCharacters(*t.Characters, u"$4E00,$41");
  const TExpectedGrid grid(t);
  const QRectF first(grid.Left, grid.G, grid.I, 0.2 * grid.J), second(grid.Left + grid.I, grid.G, grid.I, 0.2 * grid.J);
  const struct {
    int32_t Format;
    const char16_t* HeaderFont;
    QString Caption;
    QString Family;
  } cases[] = {{1, u"", "$4E00", "DejaVu Sans"},
               {0, u"", "19968", "DejaVu Sans"},
               {1, u"DejaVu Serif", QString(QChar(0x4E00)), "DejaVu Serif"}};
  for (const auto& c : cases) {
    fInputs.Settings.TemplateCaptionFormat = c.Format;
    fInputs.Settings.TemplateHeaderFont = c.HeaderFont;
    ApplyCodepointFormat(fInputs.Settings);
    const testing::TRecording r = testing::RecordPage(fInputs, t, 1);
    EXPECT_EQ(r.TextIn(first), c.Caption) << c.Format;
    EXPECT_EQ(r.TextIn(second), "A") << c.Format;
    for (const testing::TRecordedText& text : r.Texts) {
      if (first.contains(text.Origin)) {
        EXPECT_EQ(text.Font.family(), c.Family);
        EXPECT_TRUE(text.Font.bold());
      }
    }
  }
}

TEST_F(CellCaptionTest, HeaderFontCaptionsAreSevenPointsAndGrowInTallBands) {
  TFontTemplate t;
  AssignCharacters(*t.Characters, u"65-90");
  t.TableRows = 2;  // tall cells: the caption grows to fill its band
  const TExpectedGrid grid(t);
  const auto sizeOfFirst = [&](const testing::TRecording& r) {
    for (const testing::TRecordedText& text : r.Texts) {
      if (QRectF(grid.Left, grid.G, grid.I, grid.J).contains(text.Origin)) return text.Font.pixelSize();
    }
    return -1;
  };
  const int grown = sizeOfFirst(testing::RecordPage(fInputs, t, 1));
  EXPECT_GT(grown, std::lround(9 * kPaperUnitsPerPoint));
  // Side captions keep the starting size: 7 points in the header font.
  t.CellCaptionPosition = 1;
  fInputs.Settings.TemplateHeaderFont = u"DejaVu Serif";
  EXPECT_EQ(sizeOfFirst(testing::RecordPage(fInputs, t, 1)), std::lround(7 * kPaperUnitsPerPoint));
}

}  // namespace
}  // namespace glyphtide
