// A painter whose coordinates are paper units (hundredths of a millimetre,
// origin at the paper's top left), with the pens, fonts, text blocks and
// pictures the template pages are drawn with. The painter's device may be
// anything: a recorded page, a printer or a picture, each scaled to it.
#pragma once

#include <cstdint>

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPen>
#include <QSize>

#include "fontdata/color_functions.h"
#include "foundation/text.h"

namespace glyphtide {

// Paper units per inch and per typographic point.
inline constexpr int32_t kPaperUnitsPerInch = 2540;
inline constexpr double kPaperUnitsPerPoint = 2540.0 / 72.0;
// The screen resolution pictures are shown at.
inline constexpr double kScreenPictureDpi = 96.0;

// Letter paper, 8.5 x 11 inches.
inline constexpr QSize kLetterPaper(21590, 27940);

// A rectangle by its four edges, right and bottom exclusive, as the page
// layout computes it.
struct TPaperRect {
  int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
  int32_t Width() const { return Right - Left; }
  int32_t Height() const { return Bottom - Top; }
  QRectF ToQRectF() const { return QRectF(Left, Top, Width(), Height()); }
  bool operator==(const TPaperRect&) const = default;
};

// Where a page is drawn.
struct TTemplatePageCanvas {
  explicit TTemplatePageCanvas(QPainter& aPainter, QSize aPaperSize = kLetterPaper, bool aPrintingDirectly = false,
                               TPaperRect aPrintableArea = {})
      : Painter(aPainter), PaperSize(aPaperSize), PrintingDirectly(aPrintingDirectly), PrintableArea(aPrintableArea) {}

  QPainter& Painter;
  QSize PaperSize = kLetterPaper;
  // Printing straight to a printer: the printable area limits the page.
  bool PrintingDirectly = false;
  // The printer's printable area in paper units; empty means the whole paper.
  TPaperRect PrintableArea;

  TPaperRect PaperBounds() const { return {0, 0, PaperSize.width(), PaperSize.height()}; }
  TPaperRect PrinterPageBounds() const {
    return PrintableArea.Width() > 0 && PrintableArea.Height() > 0 ? PrintableArea : PaperBounds();
  }
};

// Geometric pens: solid, square end caps, mitred joins, aWidth paper units
// wide, in aColor (system colours resolved). The painter scales the width
// with the page, so the horizontal and the vertical variant are the same pen.
QPen CreateGeometricPenX(int32_t aWidth, TColor aColor);
QPen CreateGeometricPenY(int32_t aWidth, TColor aColor);

// Draws aRect's outline with the pen inside the rectangle, as closed
// figures are drawn: the stroke's outer edges are aRect's edges.
void DrawInsideFrame(QPainter& aPainter, const TPaperRect& aRect);

// The family at aPoints typographic points, sized in paper units.
QFont PaperFont(TTextView aFamily, double aPoints, bool aBold);
// The height of one line of text in the font, in paper units.
int32_t TextHeight(const QFont& aFont);

// Flags of DrawTextBlock.
enum TTextBlockFlags : int32_t {
  tbfSingleLineLeft,   // single line, left aligned, top
  tbfSingleLineRight,  // single line, right aligned, top
  tbfWordWrap,         // word-wrapped, left aligned, top
  tbfCentred,          // single line, centred both ways
};

// Draws aText into aRect with the painter's font; with aAdvance the
// rectangle's top moves down by the text's height.
void DrawTextBlock(QPainter& aPainter, TPaperRect& aRect, TTextView aText, TTextBlockFlags aFlags, bool aAdvance);

enum TPictureVAlign { pvaTop, pvaCenter, pvaBottom };
enum TPictureHAlign { phaLeft, phaCenter, phaRight };

// Paints aPicture into aRect at its screen size in paper units (its pixels
// at kScreenPictureDpi), shrunk
// proportionally when it does not fit, placed by the alignments. Returns the
// rectangle painted; an empty picture paints nothing and returns an empty
// rectangle at aRect's top left.
TPaperRect PaintGraphicEx2(QPainter& aPainter, const QImage& aPicture, const TPaperRect& aRect, TPictureVAlign aVAlign,
                           TPictureHAlign aHAlign);

}  // namespace glyphtide
