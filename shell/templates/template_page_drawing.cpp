/*
 * Lays out and draws one template page or guideline underlay. DrawTemplatePage picks the base
 * font, has TemplatePageGeometry turn margins and table size into whole paper units, and hands
 * both to a short-lived painter object. That object draws frame, header, grid and then the cells,
 * passing state along through the QPainter itself: its clip, font and pen carry over from one step
 * to the next, so the order of the steps matters. The instruction page takes none of this path and
 * is delegated at once.
 */
#include "shell/templates/template_page_drawing.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include <QFontMetricsF>

#include "fontdata/color_functions.h"
#include "foundation/exceptions.h"
#include "services/widgets/qt_text.h"
#include "shell/templates/cell_caption.h"
#include "shell/templates/instruction_page.h"
#include "shell/templates/template_base_font.h"

namespace glyphtide {

namespace {

constexpr TColor kBlack = 0;
// The printable area less this much on each side limits a printed page.
constexpr int32_t kPrintableInset = 3 * 20;
// Caption fonts grow until the height of this text exceeds 0.9 of the
// caption band.
constexpr char16_t kCaptionProbe[] = u"GFS!yYW4gv_@";
// Ends the growth of the caption font in very tall bands.
constexpr int32_t kMaxCaptionSize = 1000;
constexpr int32_t kHeaderFontCaptionSize = 7;

int32_t Round(double aValue) { return int32_t(std::lround(aValue)); }

// A margin from the settings; one that is not a number, negative or wider
// than the paper is held to 0 .. aPaperSide.
int32_t MarginUnits(double aInches, int32_t aPaperSide) {
  // Written as a negated comparison so that NaN, for which every comparison is false, also gives
  // 0.
  if (!(aInches > 0)) return 0;
  // The cap is applied before rounding, so a huge or infinite margin never reaches the integer
  // conversion. Half an inch gives 1270.
  return Round(std::min(aInches * kPaperUnitsPerInch, double(aPaperSide)));
}

// The height of one line of the probe text, in paper units.
double ProbeHeight(TTextView aFamily, int32_t aPoints) {
  // Bold, like the caption font itself, so that the measured height is that of the drawn face.
  const QFontMetricsF metrics(PaperFont(aFamily, aPoints, true));
  return metrics.boundingRect(QRectF(0, 0, 1e6, 1e6), Qt::TextSingleLine, QString::fromUtf16(kCaptionProbe)).height();
}

// One guide line of the cells: its share in the template, its fraction of
// the cell height and its settings.
struct TGuideLine {
  int32_t Ratio;
  double Fraction;
  bool Include;
  TColor Color;
  bool Baseline;
};

// Keeps references to the canvas painter, sources, template, geometry and base font, so all of
// them must outlive the object.
class TTemplatePagePainter {
 public:
  TTemplatePagePainter(const TTemplatePageCanvas& aCanvas, const TTemplateDrawingSources& aSources,
                       const TFontTemplate& aTemplate, const TTemplatePageGeometry& aGeometry,
                       const TTemplateBaseFont& aBaseFont, int32_t aPage, int32_t aPageCount, TTemplatePageMode aMode)
      : p(aCanvas.Painter),
        fSources(aSources),
        t(aTemplate),
        g(aGeometry),
        fBaseFont(aBaseFont),
        fPage(aPage),
        fPageCount(aPageCount),
        fMode(aMode) {}

  // The frame comes first because it sets the clip for the rest. The caption font is set after the
  // header, which uses a font of its own, and before the cells, which draw with the font the
  // painter holds.
  void Draw() {
    DrawFrame();
    DrawHeader();
    DrawGrid();
    SetCaptionFont();
    for (int32_t x = 0; x < t.TableColumns; ++x) {
      for (int32_t y = 0; y < t.TableRows; ++y) DrawCell(x, y);
    }
  }

 private:
  struct TCell {
    TPaperRect Rect;
    TText Caption;
  };

  void DrawFrame() {
    p.setBrush(Qt::NoBrush);
    p.setPen(CreateGeometricPenX(kFramePen, kBlack));
    DrawInsideFrame(p, g.Frame());
    // Everything else stays inside the frame's outer edges.
    p.setClipRect(g.Frame().ToQRectF(), Qt::IntersectClip);
    const int32_t left = g.Area.Left, top = g.Area.Top, F = g.HeaderHeight;
    p.setPen(CreateGeometricPenX(kGridPen, kBlack));
    p.drawLine(QLineF(left, top, g.GridRight, top));
    p.setPen(CreateGeometricPenY(kGridPen, kBlack));
    p.drawLine(QLineF(left, top, left, top + F));
    p.drawLine(QLineF(g.GridRight, top, g.GridRight, top + F));
  }

  void DrawHeader() {
    const int32_t F = g.HeaderHeight;
    // A header under 1000 units high takes one point less, for example 7 instead of 8.
    p.setFont(PaperFont(fBaseFont.Family, fBaseFont.PageSize - (F < 1000 ? 1 : 0), true));
    p.setBrush(Qt::NoBrush);
    // The logo box below is F - 508 units high, so at this limit nothing would be left of it.
    if (F <= kMinHeaderWithTexts) return;
    const TPaperRect& a = g.Area;
    const TPaperRect logo = PaintGraphicEx2(
        p, fSources.CustomLogo, {a.Left + 254, a.Top + 254, a.Right - 254, a.Top + F - 254}, pvaCenter, phaLeft);
    // The texts start 254 units right of the painted logo. Without a logo the returned rectangle
    // is empty at the box's left edge, so they start 508 units into the area.
    TPaperRect text{logo.Right + 254, a.Top + F / 5, a.Right - 254, a.Top + F};
    p.setPen(QPen(Qt::black));
    const TAppSettings& settings = fSources.Settings;
    // The title does not advance, so the template name lands on the same line at the right; that
    // one advances, and subtitle and label share the next line in the same way.
    DrawTextBlock(p, text, settings.TemplateTitle, tbfSingleLineLeft, false);
    DrawTextBlock(p, text, SafeFormat(u"%s (%dx%d)", {t.Name(), t.TableColumns, t.TableRows}), tbfSingleLineRight,
                  true);
    DrawTextBlock(p, text, settings.TemplateSubtitle, tbfSingleLineLeft, false);
    const TText label = fMode == tpmGuidelineUnderlay ? TText(u"Guidelines")
                                                      : SafeFormat(u"%s %d %s %d", {u"Page", fPage, u"of", fPageCount});
    DrawTextBlock(p, text, label, tbfSingleLineRight, true);
  }

  void DrawGrid() {
    const int32_t left = g.Area.Left, G = g.GridTop, I = g.CellWidth, J = g.CellHeight;
    const int32_t columns = t.TableColumns, rows = t.TableRows;
    p.setPen(CreateGeometricPenY(kGridPen, kBlack));
    for (int32_t x = 0; x <= columns; ++x) {
      // Inside the signature span the last row is one wide cell.
      const bool insideSignature = x < columns && t.PartOfSignature(fPage, x, rows - 1) > 0;
      const int32_t bottom = G + (insideSignature ? rows - 1 : rows) * J;
      p.drawLine(QLineF(left + x * I, G, left + x * I, bottom));
    }
    p.setPen(CreateGeometricPenX(kGridPen, kBlack));
    for (int32_t y = 0; y <= rows; ++y) p.drawLine(QLineF(left, G + y * J, g.GridRight, G + y * J));
  }

  void SetCaptionFont() {
    const TText& headerFont = fSources.Settings.TemplateHeaderFont;
    // Only the base font gets the glyph check; a header font from the settings shows its captions
    // unchecked.
    fGlyphCheck = headerFont.empty();
    const TText family = fGlyphCheck ? fBaseFont.Family : headerFont;
    int32_t size = fGlyphCheck ? g.CaptionSize : kHeaderFontCaptionSize;
    // Only bands across the cell, at the top (0) or bottom (2), let the font grow; side bands keep
    // the starting size.
    if (t.CellCaptionPosition == 0 || t.CellCaptionPosition == 2) {
      const double band = g.CellHeight * t.CellRatioCaption / 100;
      const int32_t start = size;
      while (size < kMaxCaptionSize && ProbeHeight(family, size) <= 0.9 * band) ++size;
      // The loop stops at the first size that is too tall, so one step back fits: stopping at 14
      // gives 13. If the starting size is already too tall, it is kept.
      size = std::max(start, size - 1);
    }
    fCaptionFont = PaperFont(family, size, true);
    p.setFont(fCaptionFont);
    p.setBrush(Qt::NoBrush);
  }

  void DrawCell(int32_t x, int32_t y) {
    // Part 0 is the signature's first cell and is drawn across the whole span; later parts are
    // skipped because that cell covers them.
    const int32_t part = t.PartOfSignature(fPage, x, y);
    if (part > 0) return;
    const int32_t left = g.Area.Left + x * g.CellWidth, top = g.GridTop + y * g.CellHeight;
    const int32_t span = part == 0 ? t.SignatureColSpan() : 1;
    TCell cell{{left, top, left + span * g.CellWidth, top + g.CellHeight},
               part == 0 ? SignatureCaptionText(t) : CellCaptionText(fGlyphCheck, fCaptionFont, t, fPage, x, y)};
    // CaptionBand draws its bounding line with the pen set here.
    p.setPen(CreateGeometricPenX(kGridPen, kBlack));
    int32_t c = cell.Rect.Left, e = cell.Rect.Right;
    const std::optional<TPaperRect> band = CaptionBand(cell.Rect, c, e);
    // The underlay keeps the band's line, already drawn by CaptionBand, but not the caption.
    if (band && fMode != tpmGuidelineUnderlay) {
      TPaperRect target = *band;
      p.setPen(QPen(Qt::black));
      DrawTextBlock(p, target, cell.Caption, tbfCentred, false);
    }
    DrawGuideLines(cell.Rect, c, e);
  }

  // Draws the line that bounds the caption band and answers the band; a
  // side band moves the guide lines' span [c, e]. Cells without a band
  // (kNoCaptionBand) answer none and keep the whole cell for the writing.
  std::optional<TPaperRect> CaptionBand(const TPaperRect& aCell, int32_t& c, int32_t& e) {
    const int32_t across = Round(g.CellHeight * t.CellRatioCaption / 100);
    const int32_t side = Round(g.CellWidth * t.CellRatioCaption / 100);
    switch (t.CellCaptionPosition) {
      case TFontTemplate::kNoCaptionBand:
        return std::nullopt;
      case 1:
        c = aCell.Left + side;
        p.drawLine(QLineF(c, aCell.Top, c, aCell.Bottom));
        return TPaperRect{aCell.Left, aCell.Top, c, aCell.Bottom};
      case 2: {
        const int32_t edge = aCell.Bottom - across;
        p.drawLine(QLineF(aCell.Left, edge, aCell.Right, edge));
        // The 10 units are half the grid pen, which keeps the caption centred in the space the
        // line leaves free.
        return TPaperRect{aCell.Left, edge + 10, aCell.Right, aCell.Bottom};
      }
      case 3:
        e = aCell.Right - side;
        p.drawLine(QLineF(e, aCell.Top, e, aCell.Bottom));
        return TPaperRect{e, aCell.Top, aCell.Right, aCell.Bottom};
      // Position 0 and any value not listed above put the band across the top.
      default: {
        const int32_t edge = aCell.Top + across;
        p.drawLine(QLineF(aCell.Left, edge, aCell.Right, edge));
        return TPaperRect{aCell.Left, aCell.Top + 10, aCell.Right, edge};
      }
    }
  }

  void DrawGuideLines(const TPaperRect& aCell, int32_t c, int32_t e) {
    const TAppSettings& s = fSources.Settings;
    const TGuideLine lines[] = {
        {t.CellRatioHeaderAscender, t.HeightCap(), s.TemplateGuideLineAscenderInclude, s.TemplateGuideLineAscenderColor,
         false},
        {t.CellRatioAscenderxHeight, t.Heightx(), s.TemplateGuideLinexHeightInclude, s.TemplateGuideLinexHeightColor,
         false},
        {t.CellRatioxHeightBaseline, t.HeightBaseline(), s.TemplateGuideLineBaselineInclude,
         s.TemplateGuideLineBaselineColor, true},
        {t.CellRatioBaselineDescender, t.HeightDescent(), s.TemplateGuideLineDescenderInclude,
         s.TemplateGuideLineDescenderColor, false},
    };
    const int32_t N = g.TickLength;
    for (const TGuideLine& line : lines) {
      // A line with no share is left out, as is one at the very bottom, where it would fall on the
      // cell's border.
      if (line.Ratio == 0 || line.Fraction == 1.0) continue;
      const int32_t y = aCell.Top + Round(g.CellHeight * line.Fraction);
      p.setPen(CreateGeometricPenX(kGridPen, kBlack));
      p.drawLine(QLineF(c, y, c + N, y));
      p.drawLine(QLineF(e, y, e - N, y));
      // The ticks above are drawn in both modes. Between them a template page shows the lines
      // chosen in the settings, while the underlay shows only the baseline, thick and black,
      // whatever the settings say.
      if (fMode == tpmTemplatePage && line.Include) {
        p.setPen(CreateGeometricPenX(kGuideLinePen, line.Color));
        p.drawLine(QLineF(c + N, y, e - N, y));
      } else if (fMode == tpmGuidelineUnderlay && line.Baseline) {
        p.setPen(CreateGeometricPenX(kUnderlayBaselinePen, kBlack));
        p.drawLine(QLineF(c + N, y, e - N, y));
      }
    }
  }

  QPainter& p;
  const TTemplateDrawingSources& fSources;
  const TFontTemplate& t;
  const TTemplatePageGeometry& g;
  const TTemplateBaseFont& fBaseFont;
  int32_t fPage;
  int32_t fPageCount;
  TTemplatePageMode fMode;
  // SetCaptionFont fills this and the font below; DrawCell needs both to choose the caption text.
  bool fGlyphCheck = true;
  QFont fCaptionFont;
};

}  // namespace

std::optional<TTemplatePageGeometry> TemplatePageGeometry(const TTemplatePageCanvas& aCanvas,
                                                          const TAppSettings& aSettings, const TFontTemplate& aTemplate,
                                                          int32_t aBaseSize) {
  TTemplatePageGeometry g;
  const TPaperRect paper = aCanvas.PaperBounds();
  TPaperRect& a = g.Area;
  a = {paper.Left + MarginUnits(aSettings.TemplatePrintMarginLeft, paper.Width()),
       paper.Top + MarginUnits(aSettings.TemplatePrintMarginTop, paper.Height()),
       paper.Right - MarginUnits(aSettings.TemplatePrintMarginRight, paper.Width()),
       paper.Bottom - MarginUnits(aSettings.TemplatePrintMarginBottom, paper.Height())};
  // The tighter of margin and printable area wins on each side: with no margin and a printable
  // left edge at 600, the area starts at 660.
  if (aCanvas.PrintingDirectly) {
    const TPaperRect printable = aCanvas.PrinterPageBounds();
    a.Left = std::max(a.Left, printable.Left + kPrintableInset);
    a.Top = std::max(a.Top, printable.Top + kPrintableInset);
    a.Right = std::min(a.Right, printable.Right - kPrintableInset);
    a.Bottom = std::min(a.Bottom, printable.Bottom - kPrintableInset);
  }
  const int32_t columns = aTemplate.TableColumns, rows = aTemplate.TableRows;
  // Must come before the divisions below. Margins that meet or overlap also end here, as they
  // leave no width or height.
  if (columns <= 0 || rows <= 0 || a.Width() <= 0 || a.Height() <= 0) return std::nullopt;
  g.HeaderHeight = Round(a.Height() * aTemplate.PageHeader());
  // Division drops the remainder: 19050 units in 7 columns give 2721 each, and GridRight ends 3
  // units short of the area. The frame follows GridRight, so it still closes on the last column.
  g.CellWidth = a.Width() / columns;
  g.CellHeight = (a.Height() - g.HeaderHeight) / rows;
  // With a base size of 8 this gives 9 points for cells from 2500 units high, 8 from 1700 and 7
  // below that.
  g.CaptionSize = aBaseSize + 1 - (g.CellHeight < 2500 ? 1 : 0) - (g.CellHeight < 1700 ? 1 : 0);
  g.TickLength = Round(a.Width() * 0.004);
  g.GridTop = a.Top + g.HeaderHeight;
  g.GridRight = a.Left + columns * g.CellWidth;
  return g;
}

void DrawTemplatePage(const TTemplatePageCanvas& aCanvas, const TTemplateDrawingSources& aSources,
                      const TFontTemplate& aTemplate, int32_t aPageNumber, int32_t aPageCount,
                      TTemplatePageMode aMode) {
  if (aMode == tpmInstructionPage) return DrawInstructionPage(aCanvas, true);
  const TTemplateBaseFont base = TemplateBaseFont();
  const auto geometry = TemplatePageGeometry(aCanvas, aSources.Settings, aTemplate, base.PageSize);
  if (!geometry) return;
  QPainter& painter = aCanvas.Painter;
  // The matching restore undoes the clip, pens, brush and font that the drawing leaves set.
  painter.save();
  painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
  TTemplatePagePainter(aCanvas, aSources, aTemplate, *geometry, base, aPageNumber, aPageCount, aMode).Draw();
  painter.restore();
}

}  // namespace glyphtide
