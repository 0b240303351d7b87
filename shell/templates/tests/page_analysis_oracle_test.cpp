// The engine's page analysis, run as the template-to-font thread runs it,
// on pages drawn here: the four built-in templates at 300 and 600 dpi. It
// must find the frame and every cell where they were drawn, cut every cell
// of an empty page clean (no grid line, caption or tick inside), and give
// each written cell's ink to the cell's own code point, on its baseline.
#include <cmath>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>
#include <QPainter>

#include "handwriting/page_analysis.h"
#include "handwriting/page_cells.h"
#include "handwriting/template_page_stage.h"
#include "shell/templates/tests/template_page_fixtures.h"

namespace glyphtide {
namespace {

using testing::TExpectedGrid;

// Where the analysis may put a point: within this many pixels of the drawing.
constexpr double kTolerance = 2.0;
// The analysis's cell area is the frame pulled in by this share at the sides.
constexpr double kSideInset = 0.001;

TBitmap32 ToBitmap32(const QImage& aPage) {
  const QImage rgb = aPage.convertToFormat(QImage::Format_RGB32);
  TBitmap32 page(rgb.width(), rgb.height());
  for (int y = 0; y < rgb.height(); ++y) std::memcpy(page.ScanLine(y), rgb.constScanLine(y), size_t(rgb.width()) * 4);
  return page;
}

bool HasInk(const TBitmap32& aCell) {
  for (int32_t y = 0; y < aCell.Height(); ++y) {
    for (int32_t x = 0; x < aCell.Width(); ++x) {
      if (PixelLuminance(aCell.Pixel(x, y)) < 128) return true;
    }
  }
  return false;
}

class TAnalysisRun : public IGenerationRun {
 public:
  TAnalysisRun(const TFontTemplate& aTemplate, int32_t aPage) : fTemplate(aTemplate), fPage(aPage) {}

  bool Stopped() const override { return !Errors.empty(); }
  void ReportError(int32_t aCode, int32_t, TTextView aMessage) override {
    Errors.push_back(std::to_string(aCode) + " " + ToUtf8(aMessage));
  }
  void ReportProgress(TTextView, int32_t) override {}
  void ShowCellContent(const TBitmap32& aCell) override {
    ++Cells;
    if (HasInk(aCell)) ++InkedCells;
  }
  int32_t ProgressPosition() const override { return 0; }
  int32_t Threshold() const override { return fThreshold; }
  void SetThreshold(int32_t aThreshold) override { fThreshold = aThreshold; }
  int32_t CurrentPageIndex() const override { return fPage; }
  const TFontTemplate& Template() const override { return fTemplate; }
  void CellPause() override {}

  std::vector<std::string> Errors;
  int32_t Cells = 0;
  int32_t InkedCells = 0;

 private:
  const TFontTemplate& fTemplate;
  int32_t fPage;
  int32_t fThreshold = -1;
};

struct TGlyph {
  int32_t Codepoint;
  TDoubleRect Box;
};

class TGlyphCollector : public ICellGlyphTarget {
 public:
  void AddCellGlyph(int32_t aCodepoint, std::unique_ptr<TOutlineContours> aContours) override {
    Glyphs.push_back({aCodepoint, aContours->CalculateContourVisualBoundings()});
  }
  std::vector<TGlyph> Glyphs;
};

struct TOracleCase {
  const char16_t* Template;
  int32_t Page;
  int32_t Dpi;
};

class PageAnalysisOracleTest : public ::testing::TestWithParam<TOracleCase> {
 protected:
  const TFontTemplate& Template() const { return fBuiltIns.Get(GetParam().Template); }
  double Scale() const { return GetParam().Dpi / 2540.0; }

  // Runs the thread's page stage over the page.
  TFrameRecord Analyse(const QImage& aPage, TAnalysisRun& aRun, TGlyphCollector& aGlyphs) const {
    TTemplatePageStage stage(aGlyphs, stNone, 100.0);
    stage.TraceThreads = 1;
    stage.ProcessPage(aRun, ToBitmap32(aPage));
    return stage.LastFrame();
  }

  // Cell (column, row)'s left edge and top in the analysis: its cell area
  // at the grid fractions.
  TCoordinatePoint AnalysedCorner(const TFrameRecord& aFrame, int32_t aColumn, int32_t aRow) const {
    const auto p = MapCellPoint(aFrame, double(aColumn) / Template().TableColumns, double(aRow) / Template().TableRows);
    EXPECT_TRUE(p);
    return p.value_or(TCoordinatePoint{});
  }

  // The same corner where it was drawn, moved as the cell area moves it
  // inward from the frame's sides.
  TCoordinatePoint DrawnCorner(const TExpectedGrid& aGrid, int32_t aColumn, int32_t aRow) const {
    const double k = Scale(), frameLeft = aGrid.Left * k, frameWidth = Template().TableColumns * aGrid.I * k;
    const double share = double(aColumn) / Template().TableColumns;
    return {frameLeft + frameWidth * (kSideInset + (1 - 2 * kSideInset) * share), (aGrid.G + aRow * aGrid.J) * k};
  }

  // A black block on the cell's baseline guide, in the middle of its
  // writing area (right of a left caption, left of a right one).
  void WriteCell(QPainter& aPainter, const TExpectedGrid& aGrid, int32_t aColumn, int32_t aRow, int32_t aSpan) const {
    const TFontTemplate& t = Template();
    double left = aGrid.Left + aColumn * aGrid.I, right = left + aSpan * aGrid.I;
    if (t.CellCaptionPosition == 1) left += aGrid.I * t.CellRatioCaption / 100;
    if (t.CellCaptionPosition == 3) right -= aGrid.I * t.CellRatioCaption / 100;
    const double top = aGrid.G + aRow * aGrid.J, baseline = top + std::lround(aGrid.J * t.HeightBaseline());
    const double centre = (left + right) / 2, half = aGrid.I * 0.12;
    aPainter.fillRect(QRectF(centre - half, baseline - 0.2 * aGrid.J, 2 * half, 0.2 * aGrid.J), Qt::black);
  }

  testing::TBuiltInTemplates fBuiltIns;
  testing::TPageInputs fInputs;
};

TEST_P(PageAnalysisOracleTest, FindsTheFrameAndEveryCellWhereTheyWereDrawn) {
  const TFontTemplate& t = Template();
  const int32_t page = GetParam().Page;
  ASSERT_LE(page, t.NumPages());
  const TExpectedGrid grid(t);
  const QImage drawn = testing::DrawPageImage(fInputs, t, page, GetParam().Dpi);
  TAnalysisRun run(t, page);
  TGlyphCollector glyphs;
  const TFrameRecord frame = Analyse(drawn, run, glyphs);
  ASSERT_TRUE(run.Errors.empty()) << run.Errors.front();
  ASSERT_TRUE(frame.Valid);
  EXPECT_LT(frame.Skew, 0.05);
  for (int32_t row = 0; row <= t.TableRows; ++row) {
    for (int32_t column = 0; column <= t.TableColumns; ++column) {
      const TCoordinatePoint found = AnalysedCorner(frame, column, row), expected = DrawnCorner(grid, column, row);
      EXPECT_NEAR(found.X, expected.X, kTolerance) << column << ", " << row;
      EXPECT_NEAR(found.Y, expected.Y, kTolerance) << column << ", " << row;
    }
  }
  // Every cell of the empty page was cut, and none holds anything drawn.
  int32_t cells = t.TableColumns * t.TableRows;
  for (int32_t column = 0; column < t.TableColumns; ++column)
    cells -= t.PartOfSignature(page, column, t.TableRows - 1) > 0;
  EXPECT_EQ(run.Cells, cells);
  EXPECT_EQ(run.InkedCells, 0);
  EXPECT_TRUE(glyphs.Glyphs.empty());
}

TEST_P(PageAnalysisOracleTest, WrittenCellsGiveTheirOwnCodePointsOnTheirBaselines) {
  const TFontTemplate& t = Template();
  const int32_t page = GetParam().Page;
  const TExpectedGrid grid(t);
  QImage written = testing::DrawPageImage(fInputs, t, page, GetParam().Dpi);
  std::vector<int32_t> expected;
  {
    QPainter painter(&written);
    painter.scale(Scale(), Scale());
    for (int32_t row = 0; row < t.TableRows; ++row) {
      for (int32_t column = 0; column < t.TableColumns; ++column) {
        const int32_t part = t.PartOfSignature(page, column, row);
        if (part > 0) continue;
        WriteCell(painter, grid, column, row, part == 0 ? t.SignatureColSpan() : 1);
        const int32_t codepoint = part == 0 ? t.SignatureCodepoint : t.GetCellCodepoint(page, column, row);
        if (codepoint >= 0) expected.push_back(codepoint);
      }
    }
  }
  TAnalysisRun run(t, page);
  TGlyphCollector glyphs;
  Analyse(written, run, glyphs);
  ASSERT_TRUE(run.Errors.empty()) << run.Errors.front();
  std::vector<int32_t> found;
  for (const TGlyph& glyph : glyphs.Glyphs) found.push_back(glyph.Codepoint);
  EXPECT_EQ(found, expected);
  // The block's lower edge is the baseline (y = 0), within the tolerance.
  const double blockPixels = 0.2 * grid.J * Scale();
  for (const TGlyph& glyph : glyphs.Glyphs) {
    const double low = std::min(glyph.Box.Top, glyph.Box.Bottom), high = std::max(glyph.Box.Top, glyph.Box.Bottom);
    const double onBaseline = std::min(std::abs(low), std::abs(high));
    EXPECT_LE(onBaseline, (high - low) * kTolerance / blockPixels) << glyph.Codepoint;
  }
}

INSTANTIATE_TEST_SUITE_P(
    BuiltIns, PageAnalysisOracleTest,
    ::testing::Values(TOracleCase{u"Basic and Extended Characters", 1, 300},
                      TOracleCase{u"Basic and Extended Characters", 2, 300},
                      TOracleCase{u"Basic and Extended Characters", 1, 600},
                      TOracleCase{u"Basic Character Set", 1, 300}, TOracleCase{u"Basic Character Set", 1, 600},
                      TOracleCase{u"Signatures", 1, 300}, TOracleCase{u"Signatures", 1, 600},
                      TOracleCase{u"Symbol or Dingbat", 1, 300}, TOracleCase{u"Symbol or Dingbat", 4, 300},
                      TOracleCase{u"Symbol or Dingbat", 4, 600}),
    [](const ::testing::TestParamInfo<TOracleCase>& aInfo) {
      std::string name;
      for (const char16_t* c = aInfo.param.Template; *c; ++c) {
        if ((*c >= u'A' && *c <= u'Z') || (*c >= u'a' && *c <= u'z')) name += char(*c);
      }
      return name + "Page" + std::to_string(aInfo.param.Page) + "At" + std::to_string(aInfo.param.Dpi);
    });

}  // namespace
}  // namespace glyphtide
