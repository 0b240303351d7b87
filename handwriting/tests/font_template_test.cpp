/*
 * Checks a single template without any storage: its defaults, its page arithmetic, the cells of
 * the signature, the guide line heights, the name and Clear. Most tests fill a table of cases and
 * compare the getters with figures worked out by hand. Grid, character list and signature code
 * point together decide the page count, and the same figures reappear in the cell lookup, the
 * signature span and the title. A signature takes up extra cells only when its code point is set
 * and is not among the characters.
 */
#include "handwriting/font_template.h"

#include "foundation/value_formatting.h"

#include "testing/test_support.h"

namespace glyphtide {
namespace {

using testing::Show;

// A template of aCount characters U+1000, U+1001, ...
std::unique_ptr<TFontTemplate> GridTemplate(int32_t aColumns, int32_t aRows, int32_t aCount) {
  auto t = std::make_unique<TFontTemplate>();
  t->TableColumns = aColumns;
  t->TableRows = aRows;
  // The list starts in hexadecimal and ends in decimal: 110 characters give $1000-4205. A count of
  // 0 skips the call, because the range would end before it starts.
  if (aCount > 0) AssignCharacters(*t->Characters, u"$1000-" + IntToDisplayStr(0x1000 + aCount - 1));
  return t;
}

// The later tests build on these values, above all the 10 x 11 grid, the span of 4 and the caption
// of 20 at the top.
TEST(FontTemplate, StartsWithItsDefaults) {
  TFontTemplate t;
  EXPECT_EQ(t.TableColumns, 10);
  EXPECT_EQ(t.TableRows, 11);
  EXPECT_EQ(t.Version, 1);
  EXPECT_EQ(t.SignatureColSpan(), 4);
  EXPECT_TRUE(t.SignatureOnFirstPage);
  EXPECT_EQ(t.ulCodePageRange1, 1u);
  EXPECT_TRUE(t.AutoCalcUnicodeRanges && t.AutoCalcCodePageRanges);
  EXPECT_EQ(t.CellRatioTotal(), 80);
  EXPECT_EQ(t.PageRatioTotal(), 16);
  EXPECT_DOUBLE_EQ(t.PageHeader(), 1.0 / 16);
  EXPECT_DOUBLE_EQ(t.CellRatioCaptionTop(), 20.0);
  EXPECT_EQ(t.NumPages(), 1);
  EXPECT_FALSE(t.Signature());
}

// Pages are the needed cells divided by the grid's cells, rounded up, and at least 1. The symbol
// case needs 221 + 3 = 224 cells, which fill four pages of 8 x 7 = 56 exactly.
TEST(FontTemplate, CountsPagesWithTheSignatureSpan) {
  const struct {
    int32_t Columns, Rows, Count, SignatureCodepoint, Span, Pages;
  } cases[] = {
      {10, 11, 110, 0x20, 4, 2},                          // 110 + 4 cells
      {10, 11, 110, 0, 4, 1},                             // no signature
      {10, 11, 106, 0x20, 4, 1},                          // exactly one page
      {10, 11, 107, 0x20, 4, 2},   {10, 11, 0, 0, 4, 1},  // empty
      {8, 7, 221, 0xF05E, 3, 4},                          // the symbol template
      {10, 11, 110, 0x1000, 4, 1},                        // the signature is one of the characters
  };
  for (const auto& c : cases) {
    auto t = GridTemplate(c.Columns, c.Rows, c.Count);
    t->SignatureCodepoint = c.SignatureCodepoint;
    t->SetSignatureColSpan(c.Span);
    EXPECT_EQ(t->NumPages(), c.Pages) << c.Columns << "x" << c.Rows << " " << c.Count << " sig "
                                      << c.SignatureCodepoint;
  }
  // Without columns a page has no cells to divide by; the count still has to be 1.
  auto empty = GridTemplate(0, 11, 20);
  EXPECT_EQ(empty->NumPages(), 1);
}

// The span read back lies between 1 and the number of columns, whatever was set.
TEST(FontTemplate, ClampsTheSignatureSpan) {
  const struct {
    int32_t Columns, Stored, Effective;
  } cases[] = {{8, 12, 8}, {8, 0, 1}, {8, -3, 1}, {8, 3, 3}, {8, 8, 8}};
  for (const auto& c : cases) {
    TFontTemplate t;
    t.TableColumns = c.Columns;
    t.SetSignatureColSpan(c.Stored);
    EXPECT_EQ(t.SignatureColSpan(), c.Effective) << c.Stored;
  }
}

// With the signature on page 1, four of its 110 cells are taken, so page 2 starts at character 106
// and ends with 109 in column 3. With the signature on the last page, page 1 holds all 110 and
// page 2 has none. The lookup does not look at the span itself: page 1, column 9, row 10 still
// answers 109, so a caller has to ask PartOfSignature as well.
TEST(FontTemplate, MapsCellsToCodepointsAroundTheSignature) {
  auto t = GridTemplate(10, 11, 110);
  t->SignatureCodepoint = 0x20;
  const struct {
    bool FirstPage;
    int32_t Page, Column, Row, Index;  // index into the characters, -1: none
  } cases[] = {
      {true, 1, 0, 0, 0},   {true, 1, 9, 10, 109},  {true, 2, 0, 0, 106}, {true, 2, 3, 0, 109}, {true, 2, 4, 0, -1},
      {false, 2, 0, 0, -1}, {false, 1, 9, 10, 109}, {true, 0, 0, 0, -1},  {true, 1, -1, 0, -1},
  };
  for (const auto& c : cases) {
    t->SignatureOnFirstPage = c.FirstPage;
    const int32_t expected = c.Index < 0 ? -1 : 0x1000 + c.Index;
    EXPECT_EQ(t->GetCellCodepoint(c.Page, c.Column, c.Row), expected)
        << c.FirstPage << " page " << c.Page << " (" << c.Column << ", " << c.Row << ")";
  }
}

// The span fills the last columns of the bottom row: 10 - 4 = 6 is part 0 and column 9 is part 3.
// Outside it, or on another page, the answer is -1.
TEST(FontTemplate, FindsTheSignatureSpanInTheLastRowOfItsPage) {
  auto t = GridTemplate(10, 11, 110);
  t->SignatureCodepoint = 0x20;
  const struct {
    bool FirstPage;
    int32_t Page, Column, Row, Part;
  } cases[] = {
      {true, 1, 6, 10, 0},  {true, 1, 9, 10, 3},  {true, 1, 5, 10, -1},  {true, 1, 6, 9, -1},
      {true, 2, 6, 10, -1}, {false, 2, 6, 10, 0}, {false, 1, 9, 10, -1},
  };
  for (const auto& c : cases) {
    t->SignatureOnFirstPage = c.FirstPage;
    EXPECT_EQ(t->PartOfSignature(c.Page, c.Column, c.Row), c.Part)
        << c.FirstPage << " page " << c.Page << " (" << c.Column << ", " << c.Row << ")";
  }
  t->SignatureCodepoint = 0x1005;  // one of the characters: no span
  EXPECT_EQ(t->PartOfSignature(1, 9, 10), -1);
}

// The default shares put the lines at 24, 36, 56 and 70 of 80, so h is 0.30, 0.45, 0.70 and 0.875.
// A caption of 20 makes c = 0.2: at the top the first line moves to 0.2 + 0.30 * 0.8 = 0.44, at
// the bottom to 0.24.
TEST(FontTemplate, PlacesTheGuideLinesAroundTheCaption) {
  const struct {
    int32_t Position;
    double Caption, Cap, X, Baseline, Descent;
  } cases[] = {
      {0, 20, 0.44, 0.56, 0.76, 0.90},   // top: h' = c + h (1 - c)
      {2, 20, 0.24, 0.36, 0.56, 0.70},   // bottom: h' = h (1 - c)
      {1, 20, 0.30, 0.45, 0.70, 0.875},  // side captions leave h
      {3, 7, 0.30, 0.45, 0.70, 0.875},  {0, 0, 0.30, 0.45, 0.70, 0.875},
  };
  for (const auto& c : cases) {
    TFontTemplate t;
    t.CellCaptionPosition = c.Position;
    t.CellRatioCaption = c.Caption;
    EXPECT_NEAR(t.HeightCap(), c.Cap, 1e-12) << c.Position;
    EXPECT_NEAR(t.Heightx(), c.X, 1e-12) << c.Position;
    EXPECT_NEAR(t.HeightBaseline(), c.Baseline, 1e-12) << c.Position;
    EXPECT_NEAR(t.HeightDescent(), c.Descent, 1e-12) << c.Position;
  }
  // With all shares 0 the total is given as 1, which keeps the division defined. What remains of
  // the height is the default caption's 0.2 at the top.
  TFontTemplate zero;
  zero.CellRatioHeaderAscender = zero.CellRatioAscenderxHeight = zero.CellRatioxHeightBaseline = 0;
  zero.CellRatioBaselineDescender = zero.CellRatioDescenderBottom = 0;
  EXPECT_EQ(zero.CellRatioTotal(), 1);
  EXPECT_NEAR(zero.HeightDescent(), 0.2, 1e-12);
}

// A name keeps at most 32 UTF-16 units. Trimming also has to follow the cut: in the third case
// unit 32 is a space, which leaves 31. In the last case the cut would split the surrogate pair, so
// the whole character goes.
TEST(FontTemplate, CutsAndTrimsTheName) {
  const struct {
    TText Name, Expected;
  } cases[] = {
      {u"  My template  ", u"My template"},
      {u"abcdefghijklmnopqrstuvwxyz0123456789ABCD", u"abcdefghijklmnopqrstuvwxyz012345"},
      {u"abcdefghijklmnopqrstuvwxyz01234 6789", u"abcdefghijklmnopqrstuvwxyz01234"},
      {u"\tName\r\n", u"Name"},
      {TText(31, u'a') + u"\U0001F600", TText(31, u'a')},  // no half surrogate pair
  };
  for (const auto& c : cases) {
    TFontTemplate t;
    t.SetName(c.Name);
    EXPECT_EQ(Show(t.Name()), Show(c.Expected));
  }
}

TEST(FontTemplate, TitleNamesGridAndPages) {
  auto t = GridTemplate(10, 11, 110);
  t->SetName(u"Mine");
  EXPECT_EQ(Show(t->Title()), "Mine (10x11) 1 page");
  // The signature raises the need to 114 cells, so the title changes to two pages and to the
  // plural.
  t->SignatureCodepoint = 0x20;
  EXPECT_EQ(Show(t->Title()), "Mine (10x11) 2 pages");
}

TEST(FontTemplate, ClearKeepsNameGridAndOldCaptionShare) {
  auto t = GridTemplate(6, 5, 3);
  t->SetName(u"Kept");
  // This share survives Clear, while CellRatioCaption below goes back to its default of 20.
  t->CellRatioTopHeader_Old = 9;
  t->Basic = t->ReadOnly = t->IsSymbol = true;
  t->SignatureCodepoint = 0x20;
  t->CellRatioCaption = 3;
  t->Clear();
  EXPECT_EQ(Show(t->Name()), "Kept");
  EXPECT_EQ(t->TableColumns, 6);
  EXPECT_EQ(t->TableRows, 5);
  EXPECT_EQ(t->CellRatioTopHeader_Old, 9);
  EXPECT_FALSE(t->Basic || t->ReadOnly || t->IsSymbol);
  EXPECT_EQ(CharacterCount(*t->Characters), 0);
  EXPECT_EQ(t->SignatureCodepoint, 0);
  EXPECT_EQ(t->CellRatioCaption, 20.0);
}

}  // namespace
}  // namespace glyphtide
