// The engine's page analysis, run as the template-to-font thread runs it,
// on pages drawn here: the four built-in templates at 300 and 600 dpi. It
// must find the frame and every cell where they were drawn, cut every cell
// of an empty page clean (no grid line, caption or tick inside), and give
// each written cell's ink to the cell's own code point, on its baseline.
#include <cmath>
#include <cstring>
#include <optional>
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
  // The caption position the template is given; -1 keeps its own.
  int32_t CaptionPosition = -1;
};

void PrintTo(const TOracleCase& aCase, std::ostream* aStream) {
  *aStream << ToUtf8(aCase.Template) << " page " << aCase.Page << " at " << aCase.Dpi << " dpi";
  if (aCase.CaptionPosition >= 0) *aStream << ", caption position " << aCase.CaptionPosition;
}

class PageAnalysisOracleTest : public ::testing::TestWithParam<TOracleCase> {
 protected:
  void SetUp() override {
    if (GetParam().CaptionPosition >= 0)
      fBuiltIns.Get(GetParam().Template).CellCaptionPosition = GetParam().CaptionPosition;
  }
  const TFontTemplate& Template() const { return fBuiltIns.Get(GetParam().Template); }
  double Scale() const { return GetParam().Dpi / 2540.0; }

  // Runs the thread's page stage over the page.
  TFrameRecord Analyse(const QImage& aPage, TAnalysisRun& aRun, TGlyphCollector& aGlyphs) const {
    TTemplatePageStage stage(aGlyphs, stNone, 100.0);
    stage.TraceThreads = 1;
    stage.ProcessPage(aRun, ToBitmap32(aPage));
    return stage.LastFrame();
  }

  // The page point of the analysis for frame fractions (fx across, fy down
  // the cell grid): the cell area is the frame pulled in at the sides, so
  // fx is moved onto it first.
  TCoordinatePoint Analysed(const TFrameRecord& aFrame, double fx, double fy) const {
    const auto p = MapCellPoint(aFrame, (fx - kSideInset) / (1 - 2 * kSideInset), fy);
    EXPECT_TRUE(p);
    return p.value_or(TCoordinatePoint{});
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

  // The row lines, measured down a column of each cell left of its caption.
  void CheckRowLines(const QImage& aPage, const TFrameRecord& aFrame, const TExpectedGrid& aGrid) const {
    const TFontTemplate& t = Template();
    const double k = Scale();
    const int32_t page = GetParam().Page;
    for (int32_t column = 0; column < t.TableColumns; ++column) {
      // Not across the signature's caption, which runs over its span.
      if (t.PartOfSignature(page, column, t.TableRows - 1) > 0) continue;
      const double fx = (column + 0.15) / t.TableColumns;
      for (int32_t row = 0; row <= t.TableRows; ++row) {
        const TCoordinatePoint at = Analysed(aFrame, fx, double(row) / t.TableRows);
        const int x = int(std::lround(at.X));
        const auto run = testing::DarkRunCentreInColumn(aPage, x, at.Y, 8);
        ASSERT_TRUE(run) << column << ", " << row;
        double drawn = *run;
        if (row == t.TableRows) {  // the frame's bottom side: its outer edge
          int y = int(std::lround(*run));
          while (testing::IsDark(aPage, x, y + 1)) ++y;
          drawn = y;
        }
        EXPECT_NEAR(at.Y, drawn, kTolerance) << "row line " << row << " at column " << column;
        // The drawing's own figures agree.
        if (row < t.TableRows) EXPECT_NEAR(*run, (aGrid.G + row * aGrid.J) * k, 1.0) << row;
      }
    }
  }

  // The column lines, measured across each cell row below its guide lines'
  // ticks; inside the signature span the last row has none.
  void CheckColumnLines(const QImage& aPage, const TFrameRecord& aFrame, const TExpectedGrid& aGrid) const {
    const TFontTemplate& t = Template();
    const double k = Scale();
    const int32_t page = GetParam().Page;
    for (int32_t row = 0; row < t.TableRows; ++row) {
      const double fy = (row + 0.62) / t.TableRows;
      for (int32_t column = 0; column <= t.TableColumns; ++column) {
        const TCoordinatePoint at = Analysed(aFrame, double(column) / t.TableColumns, fy);
        const int y = int(std::lround(at.Y));
        const auto run = testing::DarkRunCentreInRow(aPage, y, at.X, 8);
        if (column < t.TableColumns && t.PartOfSignature(page, column, row) > 0) {
          EXPECT_FALSE(run) << "a separator in the signature span at column " << column;
          continue;
        }
        ASSERT_TRUE(run) << column << ", " << row;
        double drawn = *run;
        if (column == 0 || column == t.TableColumns) {  // the frame's sides: their outer edges
          int x = int(std::lround(*run));
          while (testing::IsDark(aPage, x + (column == 0 ? -1 : 1), y)) x += column == 0 ? -1 : 1;
          drawn = x;
        } else {
          EXPECT_NEAR(*run, (aGrid.Left + column * aGrid.I) * k, 1.0) << column;
        }
        EXPECT_NEAR(at.X, drawn, kTolerance) << "column line " << column << " in row " << row;
      }
    }
  }

  // Each guide line's left tick, measured down its middle, lies where the
  // analysis puts the guide (the baseline glyphs are placed on).
  void CheckGuideTicks(const QImage& aPage, const TFrameRecord& aFrame, const TExpectedGrid& aGrid) const {
    const TFontTemplate& t = Template();
    const double k = Scale();
    const int32_t N = int32_t(std::lround((aGrid.Right - aGrid.Left) * 0.004));
    const struct {
      int32_t Ratio;
      double Fraction;
    } guides[] = {{t.CellRatioHeaderAscender, t.HeightCap()},
                  {t.CellRatioAscenderxHeight, t.Heightx()},
                  {t.CellRatioxHeightBaseline, t.HeightBaseline()},
                  {t.CellRatioBaselineDescender, t.HeightDescent()}};
    const int32_t side = t.CellCaptionPosition == 1 ? int32_t(std::lround(aGrid.I * t.CellRatioCaption / 100)) : 0;
    int checked = 0;
    for (int32_t row = 0; row < t.TableRows; ++row) {
      for (int32_t column = side > 0 ? 0 : 1; column < t.TableColumns; ++column) {
        if (t.PartOfSignature(GetParam().Page, column, row) > 0) continue;
        const double c = aGrid.Left + column * aGrid.I + side;
        const int x = int(std::lround((c + N / 2.0) * k));
        for (const auto& guide : guides) {
          if (guide.Ratio == 0 || guide.Fraction == 1.0) continue;
          const TCoordinatePoint at =
              Analysed(aFrame, (c - aGrid.Left) / (aGrid.I * t.TableColumns), (row + guide.Fraction) / t.TableRows);
          const auto run = testing::DarkRunCentreInColumn(aPage, x, at.Y, 6);
          ASSERT_TRUE(run) << column << ", " << row << " at " << guide.Fraction;
          EXPECT_NEAR(at.Y, *run, kTolerance) << column << ", " << row << " at " << guide.Fraction;
          ++checked;
        }
      }
    }
    EXPECT_GT(checked, 0);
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
  CheckRowLines(drawn, frame, grid);
  CheckColumnLines(drawn, frame, grid);
  CheckGuideTicks(drawn, frame, grid);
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
                      TOracleCase{u"Symbol or Dingbat", 4, 600},
                      // Cells without a caption band: the whole cell is for writing.
                      TOracleCase{u"Basic Character Set", 1, 300, TFontTemplate::kNoCaptionBand},
                      TOracleCase{u"Signatures", 1, 300, TFontTemplate::kNoCaptionBand}),
    [](const ::testing::TestParamInfo<TOracleCase>& aInfo) {
      std::string name;
      for (const char16_t* c = aInfo.param.Template; *c; ++c) {
        if ((*c >= u'A' && *c <= u'Z') || (*c >= u'a' && *c <= u'z')) name += char(*c);
      }
      name += "Page" + std::to_string(aInfo.param.Page) + "At" + std::to_string(aInfo.param.Dpi);
      if (aInfo.param.CaptionPosition >= 0) name += "Caption" + std::to_string(aInfo.param.CaptionPosition);
      return name;
    });

}  // namespace
}  // namespace glyphtide
