/*
 * Fills the cells of an already rendered template page with glyph outlines from a font file,
 * giving tests a page that looks written on. The page geometry supplies the cell positions, the
 * template says what belongs in each cell, and each text is turned into a path and filled in
 * black. The result is the number of cells that received ink.
 */
#include "shell/main_window/tests/written_template_cells.h"

#include <cmath>
#include <stdexcept>

#include <QPainter>
#include <QPainterPath>
#include <QRawFont>

#include "services/widgets/qt_text.h"
#include "shell/templates/template_base_font.h"
#include "shell/templates/template_page_drawing.h"

namespace glyphtide::testing {

namespace {

// DejaVu Sans' cap height in em.
constexpr double kCapHeightPerEm = 1493.0 / 2048.0;

// aText's outline set with aFont, its origin on the baseline.
QPainterPath TextPath(const QRawFont& aFont, const QString& aText) {
  // One glyph per character at its plain advance, without kerning or ligatures.
  const QList<quint32> glyphs = aFont.glyphIndexesForString(aText);
  const QList<QPointF> advances = aFont.advancesForGlyphIndexes(glyphs);
  QPainterPath path;
  QPointF pen;
  for (qsizetype i = 0; i < glyphs.size(); ++i) {
    path.addPath(aFont.pathForGlyph(glyphs[i]).translated(pen));
    pen += advances[i];
  }
  return path;
}

}  // namespace

int32_t WriteTemplateCells(QImage& aPage, QSize aPaperSize, const TAppSettings& aSettings,
                           const TFontTemplate& aTemplate, int32_t aPageNumber, TTextView aSignatureWord,
                           const char* aHandFontFile) {
  QPainter painter(&aPage);
  painter.setRenderHint(QPainter::Antialiasing);
  // Paper units stretched over the picture, as the pages are rendered.
  painter.scale(double(aPage.width()) / aPaperSize.width(), double(aPage.height()) / aPaperSize.height());
  const TTemplatePageCanvas canvas(painter, aPaperSize);
  const auto g = TemplatePageGeometry(canvas, aSettings, aTemplate, TemplateBaseFont().PageSize);
  if (!g) return 0;
  const TFontTemplate& t = aTemplate;
  // Both heights are fractions of the cell measured down from its top. Baseline 0.7 and cap height
  // 0.3 in a cell 100 high give capitals of 40, and so a font size of 40 / 0.729, about 54.9.
  const double capHeight = (t.HeightBaseline() - t.HeightCap()) * g->CellHeight;
  const QRawFont font(QString(aHandFontFile), capHeight / kCapHeightPerEm);
  if (!font.isValid()) throw std::runtime_error(std::string("cannot read ") + aHandFontFile);
  int32_t written = 0;
  for (int32_t x = 0; x < t.TableColumns; ++x) {
    for (int32_t y = 0; y < t.TableRows; ++y) {
      const int32_t part = t.PartOfSignature(aPageNumber, x, y);
      // Part 0 starts the signature and gets the whole word; the higher parts are cells that word
      // already spans.
      if (part > 0) continue;
      const int32_t codepoint = t.GetCellCodepoint(aPageNumber, x, y);
      if (part < 0 && codepoint < 0) continue;
      const QString text =
          part == 0 ? ToQString(aSignatureWord) : QString::fromUcs4(reinterpret_cast<const char32_t*>(&codepoint), 1);
      const QPainterPath path = TextPath(font, text);
      const QRectF ink = path.boundingRect();
      // A character without an outline, such as a space, is neither drawn nor counted.
      if (ink.width() <= 0) continue;
      const double left = g->Area.Left + x * g->CellWidth, top = g->GridTop + y * g->CellHeight;
      double c = left, e = left + (part == 0 ? t.SignatureColSpan() : 1) * g->CellWidth;
      // A caption at the side narrows the space for writing. With a cell 200 wide and a ratio of
      // 25, a left caption takes 50 and moves the centre from 100 to 125.
      if (t.CellCaptionPosition == 1) c += std::lround(g->CellWidth * t.CellRatioCaption / 100);
      if (t.CellCaptionPosition == 3) e -= std::lround(g->CellWidth * t.CellRatioCaption / 100);
      const double baseline = top + std::lround(g->CellHeight * t.HeightBaseline());
      // Centres the ink itself, not the advance width, so uneven side bearings do not shift the
      // glyph.
      painter.fillPath(path.translated((c + e) / 2 - ink.center().x(), baseline), Qt::black);
      ++written;
    }
  }
  return written;
}

}  // namespace glyphtide::testing
