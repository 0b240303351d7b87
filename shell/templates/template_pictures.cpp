/*
 * Supplies the logo and the illustration as QImages, painted from plain lines and curves in pixel
 * coordinates. The two built-in pictures are each drawn on first request and kept for the life of
 * the program. LoadCustomLogo decodes a user's file and turns to the built-in logo at each point
 * where that yields no picture, so its callers need no error path for a missing or unreadable
 * file.
 */
#include "shell/templates/template_pictures.h"

#include <filesystem>
#include <new>
#include <system_error>

#include <QPainter>
#include <QPainterPath>

#include "foundation/exceptions.h"
#include "foundation/text_paths.h"
#include "handwriting/wic_image.h"
#include "shell/picture_saving.h"

namespace glyphtide {

namespace {

const QColor kLogoBlue(0x2f, 0x6f, 0xc4);
const QColor kLogoInk(0x33, 0x3d, 0x4a);
const QColor kGuideGrey(0xb0, 0xb8, 0xc4);
const QColor kGood(0x2e, 0x9a, 0x4f);
const QColor kBad(0xc8, 0x32, 0x32);

QPen RoundPen(const QColor& aColor, double aWidth) {
  return QPen(aColor, aWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

QImage WhitePicture(int aWidth, int aHeight) {
  QImage picture(aWidth, aHeight, QImage::Format_RGB32);
  // A new QImage has undefined pixels, so it must be filled before anything is painted on it.
  picture.fill(Qt::white);
  return picture;
}

// A handwritten "g" in a rounded square, then a written wave on guide lines.
QImage DrawBuiltInLogo() {
  QImage picture = WhitePicture(320, 100);
  QPainter p(&picture);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(kLogoBlue);
  p.drawRoundedRect(QRectF(6, 6, 88, 88), 18, 18);
  QPainterPath g;
  g.moveTo(64, 34);
  g.cubicTo(54, 22, 28, 28, 30, 48);
  g.cubicTo(32, 66, 58, 64, 64, 46);
  g.lineTo(64, 70);
  g.cubicTo(64, 86, 40, 88, 32, 76);
  p.setPen(RoundPen(Qt::white, 8));
  // The blue brush of the square is still set; without this the open path of the letter would be
  // filled with it.
  p.setBrush(Qt::NoBrush);
  p.drawPath(g);
  p.setPen(RoundPen(kGuideGrey, 2));
  // The wave below starts and dips back to y = 74, the lowest of these guide lines.
  for (const double y : {30.0, 50.0, 74.0}) p.drawLine(QPointF(110, y), QPointF(312, y));
  QPainterPath wave;
  wave.moveTo(116, 74);
  wave.cubicTo(130, 20, 146, 20, 150, 74);
  wave.cubicTo(158, 40, 176, 40, 182, 74);
  wave.cubicTo(192, 44, 210, 44, 214, 74);
  wave.cubicTo(222, 10, 240, 10, 244, 74);
  wave.cubicTo(254, 44, 272, 44, 276, 74);
  wave.cubicTo(284, 50, 300, 50, 306, 62);
  p.setPen(RoundPen(kLogoInk, 5));
  p.drawPath(wave);
  return picture;
}

// One cell of the illustration: frame, caption band with a printed "A",
// the four guide ticks, and the stroke written into it.
void DrawIllustrationCell(QPainter& p, const QRectF& aCell, const QPainterPath& aWriting, bool aProper) {
  p.setPen(QPen(Qt::black, 2, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
  p.setBrush(Qt::NoBrush);
  p.drawRect(aCell);
  const double band = aCell.top() + aCell.height() * 0.2;
  p.drawLine(QPointF(aCell.left(), band), QPointF(aCell.right(), band));
  // The printed letter is sized from the band's height alone: a cell 150 high has a band of 30, so
  // the letter is 15 wide and 18 high.
  const double cx = aCell.center().x(), h = band - aCell.top();
  QPainterPath printed;
  printed.moveTo(cx - h * 0.25, band - h * 0.2);
  printed.lineTo(cx, aCell.top() + h * 0.2);
  printed.lineTo(cx + h * 0.25, band - h * 0.2);
  printed.moveTo(cx - h * 0.15, band - h * 0.4);
  printed.lineTo(cx + h * 0.15, band - h * 0.4);
  p.setPen(QPen(Qt::black, 2));
  p.drawPath(printed);
  // The shares 0.38 and 0.7 must match the top and bottom of the proper letter in
  // DrawInstructionIllustration, or it would miss its ticks.
  for (const double share : {0.38, 0.5, 0.7, 0.84}) {
    const double y = aCell.top() + aCell.height() * share;
    p.drawLine(QPointF(aCell.left(), y), QPointF(aCell.left() + 8, y));
    p.drawLine(QPointF(aCell.right() - 8, y), QPointF(aCell.right(), y));
  }
  p.setPen(RoundPen(kLogoBlue, 5));
  p.drawPath(aWriting);
  // A tick under the proper cell, a cross under the other.
  const QPointF mark(cx, aCell.bottom() + 22);
  // For a cell ending at y = 160 the mark is centred at 182 and reaches down to 192, which the
  // picture's height of 200 has to hold.
  p.setPen(RoundPen(aProper ? kGood : kBad, 5));
  if (aProper) {
    p.drawLine(mark + QPointF(-12, 0), mark + QPointF(-3, 9));
    p.drawLine(mark + QPointF(-3, 9), mark + QPointF(14, -10));
  } else {
    p.drawLine(mark + QPointF(-10, -10), mark + QPointF(10, 10));
    p.drawLine(mark + QPointF(-10, 10), mark + QPointF(10, -10));
  }
}

QPainterPath WrittenA(const QRectF& aCell, double aTop, double aBottom, double aWidth) {
  const double cx = aCell.center().x();
  QPainterPath a;
  a.moveTo(cx - aWidth / 2, aBottom);
  a.lineTo(cx, aTop);
  a.lineTo(cx + aWidth / 2, aBottom);
  // The crossbar lies 1.4 / 2.4, about 58 percent, of the way down: between 67 and 115 that is y =
  // 95. At half the letter's width it ends just short of the legs.
  a.moveTo(cx - aWidth / 4, (aTop + aBottom * 1.4) / 2.4);
  a.lineTo(cx + aWidth / 4, (aTop + aBottom * 1.4) / 2.4);
  return a;
}

QImage DrawInstructionIllustration() {
  QImage picture = WhitePicture(420, 200);
  QPainter p(&picture);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF proper(20, 10, 150, 150), improper(250, 10, 150, 150);
  // Cap height at 0.38 and baseline at 0.7 of the cell, as on the template.
  DrawIllustrationCell(p, proper, WrittenA(proper, 10 + 150 * 0.38, 10 + 150 * 0.7, 70), true);
  // This letter runs from y = 28, inside the caption band, to 166, below the cell's edge at 160,
  // and at 170 wide it passes each side by 10.
  DrawIllustrationCell(p, improper, WrittenA(improper, 10 + 150 * 0.12, 10 + 150 * 1.04, 170), false);
  return picture;
}

}  // namespace

const QImage& BuiltInLogo() {
  // A local static is initialised once, even with several threads calling, and the returned
  // reference stays valid until the program ends.
  static const QImage logo = DrawBuiltInLogo();
  return logo;
}

const QImage& InstructionIllustration() {
  static const QImage illustration = DrawInstructionIllustration();
  return illustration;
}

QImage LoadCustomLogo(TTextView aLogoFileName) {
  if (aLogoFileName.empty()) return BuiltInLogo();
  try {
    const std::filesystem::path file = ToPath(aLogoFileName);
    std::error_code error;
    // With the error code a failed query answers false instead of throwing, so it counts as a
    // missing file.
    if (!std::filesystem::is_regular_file(file, error)) return BuiltInLogo();
    TWICImageEx picture;
    picture.LoadFromFile(file);
    TBitmap32 frame;
    // Only the first frame of a file with several is used.
    picture.GetPageFrame(frame, 0);
    if (frame.Empty()) return BuiltInLogo();
    return Bitmap32ToImage(frame);
  } catch (const Exception&) {
  } catch (const std::bad_alloc&) {
  }
  // Reached after either caught exception; other kinds pass through to the caller.
  return BuiltInLogo();
}

}  // namespace glyphtide
