// The figures of drawn template pages: paper and picture sizes, the frame,
// header, rows, ticks, the signature cell, header texts, guide lines, the
// underlay and the printable-area limit.
#include "shell/templates/template_page_drawing.h"

#include <cmath>

#include <gtest/gtest.h>

#include "outline/drawing/picture_errors.h"
#include "shell/templates/page_picture.h"
#include "shell/templates/template_base_font.h"
#include "shell/templates/tests/template_page_fixtures.h"

namespace glyphtide {
namespace {

using testing::TExpectedGrid;

// An inch is 2540 paper units, so the left margin of 1905 units lands at pixel 225 and the top
// margin of 2540 at pixel 300.
constexpr double k300 = 300.0 / 2540;  // pixels per paper unit at 300 dpi

class TemplatePageTest : public ::testing::Test {
 protected:
  testing::TBuiltInTemplates fBuiltIns;
  testing::TPageInputs fInputs;
};

TEST_F(TemplatePageTest, LetterPicturesHaveThePaperSizeAtTheirResolution) {
  EXPECT_EQ(PagePictureSize(kLetterPaper, 300), QSize(2550, 3300));
  EXPECT_EQ(PagePictureSize(kLetterPaper, 600), QSize(5100, 6600));
  // 29700 x 300 / 2540 is 3507.9, so rounding would give 3508 here.
  EXPECT_EQ(PagePictureSize(QSize(21000, 29700), 300), QSize(2480, 3507));  // A4, truncated
  const QImage page = testing::DrawPageImage(fInputs, fBuiltIns.Get(u"Basic Character Set"), 1, 300);
  EXPECT_EQ(page.size(), QSize(2550, 3300));
  // 300 dots per inch / 0.0254 m = 11811.02, stored as a whole number.
  EXPECT_EQ(page.dotsPerMeterX(), 11811);
  EXPECT_THROW(DrawPagePicture(kLetterPaper, 0, [](const TTemplatePageCanvas&) {}), EInvalidGraphic);
  EXPECT_THROW(DrawPagePicture(kLetterPaper, 40000, [](const TTemplatePageCanvas&) {}), EInvalidGraphic);
}

TEST_F(TemplatePageTest, BasicCharacterSetGeometry) {
  const TFontTemplate& t = fBuiltIns.Get(u"Basic Character Set");
  // The geometry call needs a canvas with a painter, but the size comes from the paper, so an
  // image of one pixel will do.
  QImage none(1, 1, QImage::Format_RGB32);
  QPainter painter(&none);
  const auto g = TemplatePageGeometry(TTemplatePageCanvas{painter, kLetterPaper}, fInputs.Settings, t, 8);
  ASSERT_TRUE(g);
  EXPECT_EQ(g->Frame(), (TPaperRect{1905, 2540, 19685, 25400}));
  EXPECT_EQ(g->HeaderHeight, 1429);
  // The frame is 22860 units high; less the header of 1429 that leaves 21431, and an eleventh of
  // it, truncated, is 1948.
  EXPECT_EQ(g->CellHeight, 1948);
  EXPECT_EQ(int(g->CellHeight * k300), 230);
  EXPECT_EQ(g->TickLength, 71);
  EXPECT_EQ(g->CaptionSize, 8);  // 1700 <= J < 2500: base size + 1 - 1
}

TEST_F(TemplatePageTest, BasicCharacterSetFrameEdgesAndRowsInPixels) {
  const TFontTemplate& t = fBuiltIns.Get(u"Basic Character Set");
  const QImage page = testing::DrawPageImage(fInputs, t, 1, 300);
  const TExpectedGrid grid(t);
  // Left and right outer edges along a row through the middle of the grid,
  // top and bottom along a column left of the captions.
  const int y = int((grid.G + 5.6 * grid.J) * k300), x = int((grid.Left + 0.15 * grid.I) * k300);
  // The frame covers pixels 225 up to but not including 2325 across, and 300 up to but not
  // including 3000 down. Each pair checks the last pixel outside and the first inside, so a shift
  // by one pixel fails.
  EXPECT_FALSE(testing::IsDark(page, 224, y));
  EXPECT_TRUE(testing::IsDark(page, 225, y));
  EXPECT_TRUE(testing::IsDark(page, 2324, y));
  EXPECT_FALSE(testing::IsDark(page, 2325, y));
  EXPECT_FALSE(testing::IsDark(page, x, 299));
  EXPECT_TRUE(testing::IsDark(page, x, 300));
  EXPECT_TRUE(testing::IsDark(page, x, 2999));
  EXPECT_FALSE(testing::IsDark(page, x, 3000));
  EXPECT_FALSE(testing::AnyDark(page, 0, 0, 2550, 300));
  EXPECT_FALSE(testing::AnyDark(page, 0, 3000, 2550, 3300));
  EXPECT_FALSE(testing::AnyDark(page, 0, 0, 225, 3300));
  EXPECT_FALSE(testing::AnyDark(page, 2325, 0, 2550, 3300));
  // The header's bottom line, then 11 rows of 230 pixels.
  std::optional<double> previous = testing::DarkRunCentreInColumn(page, x, (grid.Top + 1429) * k300, 3);
  ASSERT_TRUE(previous);
  EXPECT_NEAR(*previous, 3969 * k300, 1.0);
  // Each line is sought from the one found before, not from the header. A row is really 230.08
  // pixels, and this way the fractions do not add up over the rows. Ten lines part eleven rows;
  // the frame closes the last one.
  for (int row = 1; row <= 10; ++row) {
    const auto line = testing::DarkRunCentreInColumn(page, x, *previous + 230, 3);
    ASSERT_TRUE(line) << row;
    EXPECT_NEAR(*line - *previous, 230, 1.0) << row;
    previous = line;
  }
}

TEST_F(TemplatePageTest, PensAreGeometricWithSquareCapsAndMitreJoins) {
  const testing::TRecording r = testing::RecordPage(fInputs, fBuiltIns.Get(u"Basic Character Set"), 1);
  ASSERT_FALSE(r.Lines.empty());
  for (const testing::TRecordedLine& line : r.Lines) {
    EXPECT_EQ(line.Pen.capStyle(), Qt::SquareCap);
    EXPECT_EQ(line.Pen.joinStyle(), Qt::MiterJoin);
    // A cosmetic pen keeps its width in pixels whatever the scale. These widths are paper units
    // and have to grow with the resolution.
    EXPECT_FALSE(line.Pen.isCosmetic());
  }
  // The frame, pen 30, is drawn inside its rectangle.
  ASSERT_EQ(r.Rects.size(), 1u);
  EXPECT_EQ(r.Rects[0].Pen.widthF(), 30);
  // An inset of half the pen width, 15 units, puts the outer edge of the stroke exactly on the
  // frame's rectangle. The pixel edges at 225 and 300 depend on this.
  EXPECT_EQ(r.Rects[0].Rect, QRectF(1905 + 15, 2540 + 15, 17780 - 30, 22860 - 30));
  EXPECT_EQ(r.Rects[0].Pen.joinStyle(), Qt::MiterJoin);
}

TEST_F(TemplatePageTest, TicksOfSeventyOneUnitsAtBothSidesOfEveryGuideLine) {
  const TFontTemplate& t = fBuiltIns.Get(u"Basic Character Set");
  const testing::TRecording r = testing::RecordPage(fInputs, t, 1);
  const TExpectedGrid grid(t);
  int ticks = 0;
  for (const QLineF& line : r.LinesOfWidth(20)) {
    // The length is compared without its sign, so a tick drawn from right to left counts too.
    if (line.dy() == 0 && std::abs(std::abs(line.dx()) - 71) < 1e-9) ++ticks;
  }
  // Four guide lines, two ticks each, in the 106 ordinary cells and the signature cell.
  EXPECT_EQ(ticks, 107 * 4 * 2);
  // The cap height is a fraction of the row height, rounded to whole units before the top of the
  // grid is added. The expected tick is the left one of the first cell.
  const double cap = grid.G + std::lround(grid.J * t.HeightCap());
  bool found = false;
  for (const QLineF& line : r.LinesOfWidth(20)) {
    found |= line == QLineF(grid.Left, cap, grid.Left + 71, cap);
  }
  EXPECT_TRUE(found);
}

TEST_F(TemplatePageTest, SignatureCellSpansTheLastFourColumnsOfRowEleven) {
  const TFontTemplate& t = fBuiltIns.Get(u"Basic Character Set");
  const TExpectedGrid grid(t);
  const testing::TRecording r = testing::RecordPage(fInputs, t, 1);
  // Eleven column edges enclose ten columns. The signature cell covers columns 6 to 9 counted from
  // 0, so edges 7, 8 and 9 must stop one row early, while 6 and 10 run to the bottom.
  for (int column = 0; column <= 10; ++column) {
    const double x = grid.Left + column * grid.I;
    // No line ends at -1, so an edge without any line fails the comparison below.
    double bottom = -1;
    for (const QLineF& line : r.LinesOfWidth(20)) {
      if (line.dx() == 0 && line.x1() == x && line.y1() == grid.G) bottom = line.y2();
    }
    const bool separator = column == 7 || column == 8 || column == 9;
    EXPECT_EQ(bottom, grid.G + (separator ? 10 : 11) * grid.J) << column;
  }
  // Captions stand in the top fifth of a cell; the band is that strip across all four columns.
  const QRectF band(grid.Left + 6 * grid.I, grid.G + 10 * grid.J, 4 * grid.I, 0.2 * grid.J);
  EXPECT_EQ(r.TextIn(band), "^ (signature)");
  // In pixels: no line between the span's columns in row 11, a line in row 10.
  const QImage page = testing::DrawPageImage(fInputs, t, 1, 300);
  for (const int column : {7, 8, 9}) {
    const int x = int((grid.Left + column * grid.I) * k300);
    const int rowTen = int((grid.G + 9.6 * grid.J) * k300), rowEleven = int((grid.G + 10.6 * grid.J) * k300);
    EXPECT_TRUE(testing::DarkRunCentreInRow(page, rowTen, x, 2)) << column;
    // The rectangle is 9 pixels wide and 40 high around the place of the missing line, so a
    // slightly displaced line would be found too.
    EXPECT_FALSE(testing::AnyDark(page, x - 4, rowEleven - 20, x + 5, rowEleven + 20)) << column;
  }
}

// The frame height of 22860 units is shared out by the two ratios: 1/16 gives 1429, 1/44 gives 520
// and 1/45 gives 508. A header of 508 units is still without texts and logo, and one of 520 has
// its first line, so the last three cases sit close around the limit.
TEST_F(TemplatePageTest, HeaderTextsOnlyAboveFiveMillimetres) {
  // A low header keeps its first line; the second is cut at the header's bottom.
  const struct {
    int32_t TopShare, BottomShare, F;
    int Lines;
  } cases[] = {{1, 15, 1429, 2}, {1, 43, 520, 1}, {1, 44, 508, 0}, {0, 15, 0, 0}};
  for (const auto& c : cases) {
    TFontTemplate t;
    t.SetName(u"Header");
    AssignCharacters(*t.Characters, u"65-90");
    t.PageRatioTopHeader = c.TopShare;
    t.PageRatioHeaderBottom = c.BottomShare;
    const TExpectedGrid grid(t);
    ASSERT_EQ(grid.F, c.F);
    const testing::TRecording r = testing::RecordPage(fInputs, t, 1);
    const QRectF header(grid.Left, grid.Top, grid.Right - grid.Left, grid.F);
    const QString texts = r.TextIn(header);
    if (c.Lines > 0) {
      EXPECT_TRUE(texts.contains("Glyphtide - https://www.quorvane.com")) << c.F << " " << texts.toStdString();
      EXPECT_TRUE(texts.contains("Header (10x11)")) << c.F;
      EXPECT_EQ(texts.contains("Add a personal touch to your computer"), c.Lines > 1) << c.F;
      EXPECT_EQ(texts.contains("Page 1 of 1"), c.Lines > 1) << c.F;
      ASSERT_EQ(r.Pictures.size(), 1u) << c.F;
      EXPECT_TRUE(header.contains(r.Pictures[0].Target)) << c.F;
      EXPECT_EQ(r.Pictures[0].Picture, fInputs.Logo) << c.F;
    } else {
      EXPECT_EQ(texts, "") << c.F;
      EXPECT_TRUE(r.Pictures.empty()) << c.F;
    }
    // The grid and its captions stay; nothing of the header reaches below it.
    EXPECT_EQ(r.TextIn(QRectF(grid.Left + 5 * grid.I, grid.G, grid.I, grid.J * 0.2)), "F") << c.F;
    const QImage page = testing::DrawPageImage(fInputs, t, 1, 300);
    testing::TPageInputs blank;
    blank.Settings.TemplateTitle.clear();
    blank.Settings.TemplateSubtitle.clear();
    // The name is cleared only after the recording and the first picture, which both need it.
    t.SetName(u"");
    const QImage withoutTexts = testing::DrawPageImage(blank, t, 1, 300);
    // The comparison starts two pixels below the grid's top edge, which leaves out the header's
    // bottom line. Title, subtitle and name are empty in the second picture, so any part of them
    // reaching into the grid shows as a difference.
    const int grid300 = int(grid.G * k300) + 2;
    EXPECT_EQ(page.copy(0, grid300, 2550, 3300 - grid300), withoutTexts.copy(0, grid300, 2550, 3300 - grid300)) << c.F;
  }
}

TEST_F(TemplatePageTest, HeaderLabelsTheUnderlayAndPagesOfSeveral) {
  const TFontTemplate& t = fBuiltIns.Get(u"Symbol or Dingbat");
  ASSERT_GT(t.NumPages(), 2);
  const TExpectedGrid grid(t);
  const QRectF header(grid.Left, grid.Top, grid.Right - grid.Left, grid.F);
  EXPECT_TRUE(testing::RecordPage(fInputs, t, 2).TextIn(header).contains(QString("Page 2 of %1").arg(t.NumPages())));
  // The underlay belongs to no single page, so it is drawn as page 0 and carries a label in place
  // of the page count.
  const QString underlay = testing::RecordPage(fInputs, t, 0, tpmGuidelineUnderlay).TextIn(header);
  EXPECT_TRUE(underlay.contains("Guidelines"));
  EXPECT_FALSE(underlay.contains("Page"));
}

// A guide line on the cell's lower edge: with a side caption and no share
// below the descender, the descender's fraction is exactly 1.0.
TEST_F(TemplatePageTest, GuideFractionOfExactlyOneDrawsNoLineOrTicks) {
  TFontTemplate t;
  AssignCharacters(*t.Characters, u"65-90");
  t.CellCaptionPosition = 1;
  t.CellRatioDescenderBottom = 0;
  // The comparison is exact on purpose: the case under test is a fraction equal to 1, not one
  // close to it.
  ASSERT_EQ(t.HeightDescent(), 1.0);
  fInputs.Settings.TemplateGuideLineDescenderInclude = true;
  // The baseline is switched on as a control. It shows that guide lines are drawn in this cell, so
  // the missing descender is due to its fraction.
  fInputs.Settings.TemplateGuideLineBaselineInclude = true;
  const TExpectedGrid grid(t);
  const testing::TRecording r = testing::RecordPage(fInputs, t, 1);
  const double cellBottom = grid.G + grid.J, baseline = grid.G + std::lround(grid.J * t.HeightBaseline());
  // A side caption takes the left fifth of the cell, 356 of 1778 units. The guide line starts
  // after that strip and a tick length further in.
  const double c = grid.Left + std::lround(grid.I * 0.2);
  int atBottom = 0, atBaseline = 0;
  for (const testing::TRecordedLine& line : r.Lines) {
    if (line.Line.dy() != 0 || line.Line.x1() < grid.Left || line.Line.x1() > grid.Left + grid.I) continue;
    // The line between two rows lies at this height as well. It is no shorter than a cell, so the
    // length test keeps it out of the count.
    if (line.Line.y1() == cellBottom && std::abs(line.Line.dx()) < grid.I) ++atBottom;
    if (line.Line.y1() == baseline) ++atBaseline;
  }
  EXPECT_EQ(atBottom, 0);
  EXPECT_EQ(atBaseline, 3);  // two ticks and the line
  bool line = false;
  for (const QLineF& l : r.LinesOfWidth(10)) line |= l == QLineF(c + 71, baseline, grid.Left + grid.I - 71, baseline);
  EXPECT_TRUE(line);
  // The built-in signature template has such a descender too.
  const TFontTemplate& signatures = fBuiltIns.Get(u"Signatures");
  ASSERT_EQ(signatures.HeightDescent(), 1.0);
  const TExpectedGrid sg(signatures);
  for (const testing::TRecordedLine& l : testing::RecordPage(fInputs, signatures, 1).Lines) {
    // Horizontal lines shorter than half a cell are taken as ticks. The remainder by the row
    // height is 0 on a row's edge, in whichever row the tick is.
    if (l.Line.dy() == 0 && std::abs(l.Line.dx()) < sg.I / 2) {
      EXPECT_NE(std::lround(l.Line.y1() - sg.G) % sg.J, 0) << l.Line.y1();
    }
  }
}

TEST_F(TemplatePageTest, GuideLinesInTheirColoursOnlyWhenIncluded) {
  const TFontTemplate& t = fBuiltIns.Get(u"Basic Character Set");
  // With default settings no guide line is included, and pen width 10 does not occur. The later
  // checks can therefore pick out guide lines by that width.
  EXPECT_TRUE(testing::RecordPage(fInputs, t, 1).LinesOfWidth(10).empty());
  fInputs.Settings.TemplateGuideLinexHeightInclude = true;
  // The setting holds blue in the high byte and red in the low one, the reverse of QRgb.
  fInputs.Settings.TemplateGuideLinexHeightColor = 0x00FF0000;  // blue
  const testing::TRecording r = testing::RecordPage(fInputs, t, 1);
  const TExpectedGrid grid(t);
  ASSERT_EQ(r.LinesOfWidth(10).size(), 107u);
  for (const testing::TRecordedLine& line : r.Lines) {
    if (line.Pen.widthF() != 10) continue;
    EXPECT_EQ(line.Pen.color(), QColor(0, 0, 255));
    // Rows repeat every J units, so the remainder is the height within the cell and one expected
    // value fits all 107 lines.
    EXPECT_EQ(std::lround(line.Line.y1() - grid.G) % grid.J, std::lround(grid.J * t.Heightx()));
  }
}

TEST_F(TemplatePageTest, UnderlayHasStrongBaselinesAndNoCaptions) {
  const TFontTemplate& t = fBuiltIns.Get(u"Basic Character Set");
  fInputs.Settings.TemplateGuideLineAscenderInclude = true;  // not drawn in the underlay
  const testing::TRecording r = testing::RecordPage(fInputs, t, 0, tpmGuidelineUnderlay);
  const TExpectedGrid grid(t);
  // Underlay baselines use pen 60, which tells them from guide lines at 10 and from ticks and cell
  // lines at 20.
  const std::vector<QLineF> baselines = r.LinesOfWidth(60);
  // The underlay serves every page: no signature cell, 110 cells.
  ASSERT_EQ(baselines.size(), 110u);
  for (const QLineF& line : baselines) {
    EXPECT_EQ(std::lround(line.y1() - grid.G) % grid.J, std::lround(grid.J * t.HeightBaseline()));
    EXPECT_EQ(line.dy(), 0);
  }
  // The ascender line would have pen 10, so an empty list shows that the underlay ignores the
  // setting made above.
  EXPECT_TRUE(r.LinesOfWidth(10).empty());
  EXPECT_EQ(r.TextIn(QRectF(grid.Left, grid.G, grid.Right, grid.Bottom)), "");
  // Captions are there on the template page.
  EXPECT_EQ(r.TextIn(QRectF(grid.Left, grid.G, grid.I, grid.J)), "");
  EXPECT_EQ(testing::RecordPage(fInputs, t, 1).TextIn(QRectF(grid.Left, grid.G, grid.I, grid.J)), "A");
}

TEST_F(TemplatePageTest, CellsPastTheCharactersAreBlank) {
  TFontTemplate t;
  AssignCharacters(*t.Characters, u"65-76");  // 12 characters, the second row ends after two
  const TExpectedGrid grid(t);
  const testing::TRecording r = testing::RecordPage(fInputs, t, 1);
  const QImage page = testing::DrawPageImage(fInputs, t, 1, 300);
  // Two rows of ten cells are looked at: indexes 0 to 11 hold A to L, and 12 to 19 must be empty.
  for (int index = 0; index < 20; ++index) {
    const int column = index % 10, row = index / 10;
    const QRectF band(grid.Left + column * grid.I, grid.G + row * grid.J, grid.I, 0.2 * grid.J);
    const QString caption = r.TextIn(band).trimmed();
    // The band is drawn in by 4 pixels on each side. The frame's pen of 30 units is 3.5 pixels
    // wide, so neither it nor the thinner cell lines count as ink.
    const bool ink = testing::AnyDark(page, int(band.left() * k300) + 4, int(band.top() * k300) + 4,
                                      int(band.right() * k300) - 4, int(band.bottom() * k300) - 4);
    if (index < 12) {
      EXPECT_EQ(caption, QString(QChar(u'A' + index))) << index;
      EXPECT_TRUE(ink) << index;
    } else {
      EXPECT_EQ(caption, "") << index;
      EXPECT_FALSE(ink) << index;
    }
  }
}

TEST_F(TemplatePageTest, PrintingDirectlyKeepsThePageInsideThePrintableArea) {
  const TFontTemplate& t = fBuiltIns.Get(u"Basic Character Set");
  QImage none(1, 1, QImage::Format_RGB32);
  QPainter painter(&none);
  TTemplatePageCanvas canvas{painter, kLetterPaper, true, {2000, 1000, 19000, 27000}};
  // Each side takes the tighter of the margin and the printable area drawn in by 60 units. Left
  // becomes 2000 + 60 and right 19000 - 60, while top and bottom keep their margins because those
  // lie further in.
  EXPECT_EQ(TemplatePageGeometry(canvas, fInputs.Settings, t, 8)->Area, (TPaperRect{2060, 2540, 18940, 25400}));
  canvas.PrintingDirectly = false;
  EXPECT_EQ(TemplatePageGeometry(canvas, fInputs.Settings, t, 8)->Area, (TPaperRect{1905, 2540, 19685, 25400}));
  // Margins the settings file holds as nonsense stay on the paper.
  fInputs.Settings.TemplatePrintMarginLeft = -3;
  fInputs.Settings.TemplatePrintMarginRight = std::nan("");
  fInputs.Settings.TemplatePrintMarginTop = 1e300;
  // A top margin far beyond the paper leaves no area, so there is no geometry at all.
  EXPECT_FALSE(TemplatePageGeometry(canvas, fInputs.Settings, t, 8));
  fInputs.Settings.TemplatePrintMarginTop = 0;
  // The negative left margin and the NaN on the right both count as 0, so the area spans the full
  // paper width. The bottom margin was not touched and still ends at 25400.
  EXPECT_EQ(TemplatePageGeometry(canvas, fInputs.Settings, t, 8)->Area, (TPaperRect{0, 0, 21590, 25400}));
}

TEST_F(TemplatePageTest, TemplatesWithoutCellsDrawNothing) {
  TFontTemplate t;
  // TExpectedGrid cannot be used with this template, since it divides by the number of columns.
  t.TableColumns = 0;
  const testing::TRecording r = testing::RecordPage(fInputs, t, 1);
  EXPECT_TRUE(r.Lines.empty());
  EXPECT_TRUE(r.Rects.empty());
  EXPECT_TRUE(r.Texts.empty());
}

TEST_F(TemplatePageTest, BaseFontFallsBackToDejaVuSansAtVerdanasSizes) {
  // The test fonts are the DejaVu families alone.
  const TTemplateBaseFont base = TemplateBaseFont();
  EXPECT_EQ(base.Family, u"DejaVu Sans");
  EXPECT_EQ(base.PageSize, 8);
  EXPECT_EQ(base.InstructionSize, 9);
  const testing::TRecording r = testing::RecordPage(fInputs, fBuiltIns.Get(u"Basic Character Set"), 1);
  // Without this check the loop would pass on a page that has no texts.
  ASSERT_FALSE(r.Texts.empty());
  for (const testing::TRecordedText& text : r.Texts) {
    EXPECT_EQ(text.Font.family(), "DejaVu Sans");
    EXPECT_TRUE(text.Font.bold());
  }
}

}  // namespace
}  // namespace glyphtide
