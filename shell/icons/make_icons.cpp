// Build step: draws the program's 26 icons at 16, 24, 32 and 48 pixels, the
// program icon at its sizes and the three step images at 71 x 100 and
// 142 x 200 as PNG files, and writes the Qt resource file that lists them.
//   make_icons <output folder>
// Every icon is drawn on a 48-unit grid scaled to the size; no text, so no
// font or windowing system is needed.
#include <cmath>
#include <cstdio>
#include <functional>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QTextStream>

#include "shell/icons/icon_names.h"

namespace {

using TDraw = std::function<void(QPainter&)>;

const QColor kInk(0x33, 0x3d, 0x4a);
const QColor kBlue(0x2f, 0x6f, 0xc4);
const QColor kGreen(0x2e, 0x9a, 0x4f);
const QColor kRed(0xc8, 0x32, 0x32);
const QColor kPaper(0xfb, 0xfb, 0xf7);
const QColor kYellow(0xe8, 0xb3, 0x30);

// The round cap matters for single points too: drawPoint with this pen gives a round dot as wide
// as the pen, which the question mark, the i and the pencil tip use.
QPen Pen(const QColor& aColor, double aWidth) {
  return QPen(aColor, aWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// The default page is 28 x 40 units and centred on the grid. Its pen and brush stay set on the
// painter, so a caller that draws on must choose its own.
void Page(QPainter& p, QRectF aRect = {10, 4, 28, 40}) {
  p.setPen(Pen(kInk, 2.5));
  p.setBrush(kPaper);
  p.drawRect(aRect);
}

// Lines are 7 units apart: a top of 10 and a count of 4 give 10, 17, 24 and 31.
void Lines(QPainter& p, double aLeft, double aRight, double aTop, int aCount) {
  p.setPen(Pen(kInk, 2.5));
  for (int i = 0; i < aCount; ++i) p.drawLine(QPointF(aLeft, aTop + i * 7), QPointF(aRight, aTop + i * 7));
}

// Points to the left when aTipX is less than aBaseX, otherwise to the right. The height is fixed
// at 10 to 38, with the tip halfway at 24.
void Triangle(QPainter& p, double aTipX, double aBaseX) {
  QPainterPath path;
  path.moveTo(aBaseX, 10);
  path.lineTo(aTipX, 24);
  path.lineTo(aBaseX, 38);
  path.closeSubpath();
  p.setPen(Qt::NoPen);
  p.setBrush(kBlue);
  p.drawPath(path);
}

void Globe(QPainter& p, QRectF aRect) {
  p.setPen(Pen(kBlue, 2.5));
  p.setBrush(QColor(0xd8, 0xe8, 0xfa));
  p.drawEllipse(aRect);
  p.setBrush(Qt::NoBrush);
  const QPointF c = aRect.center();
  // The radius is a quarter of the width, so this ellipse is as high as the globe but half as wide
  // and reads as two meridians.
  p.drawEllipse(c, aRect.width() / 4, aRect.height() / 2);
  p.drawLine(QPointF(aRect.left(), c.y()), QPointF(aRect.right(), c.y()));
  p.drawLine(QPointF(c.x(), aRect.top()), QPointF(c.x(), aRect.bottom()));
}

// aAt is the left end of the tick; the y factors take it down and then above its start. From (28,
// 32) with size 16 it runs to (33.6, 37.6) and ends at (44, 24.8).
void Tick(QPainter& p, QPointF aAt, double aSize) {
  p.setPen(Pen(kGreen, 4));
  p.drawPolyline(QPolygonF{aAt, aAt + QPointF(aSize * 0.35, aSize * 0.35), aAt + QPointF(aSize, -aSize * 0.45)});
}

void Badge(QPainter& p, const QColor& aColor) {
  p.setPen(Qt::NoPen);
  p.setBrush(aColor);
  p.drawRoundedRect(QRectF(4, 4, 40, 40), 9, 9);
}

// The order must be that of kIconNames, since DrawIcon picks the drawing by the same index that
// names the file. Two swapped entries would be saved under each other's names, and the
// static_assert below would not notice, as it compares only the count. Each drawing gets a fresh
// painter, so no pen or brush carries over from one icon to the next.
const TDraw kIcons[] = {
    [](QPainter& p) {  // Settings: a gear
      p.setPen(Qt::NoPen);
      p.setBrush(kInk);
      // Eight teeth, 45 degrees apart. The save and restore keep the turns from adding up. A tooth
      // reaches from 21 to 11 units from the centre, and the disc of radius 14 drawn afterwards
      // hides its inner end.
      for (int i = 0; i < 8; ++i) {
        p.save();
        p.translate(24, 24);
        p.rotate(i * 45);
        p.drawRect(QRectF(-4, -21, 8, 10));
        p.restore();
      }
      p.drawEllipse(QPointF(24, 24), 14, 14);
      p.setBrush(kPaper);
      p.drawEllipse(QPointF(24, 24), 6, 6);
    },
    [](QPainter& p) {  // Help: a question mark in a circle
      p.setPen(Qt::NoPen);
      p.setBrush(kBlue);
      p.drawEllipse(QRectF(4, 4, 40, 40));
      p.setPen(Pen(Qt::white, 5));
      QPainterPath hook;
      // The first curve is the arch from left to right, the second leads back to the middle at
      // (24, 30), above the dot.
      hook.moveTo(17, 19);
      hook.cubicTo(17, 10, 31, 10, 31, 18);
      hook.cubicTo(31, 24, 24, 24, 24, 30);
      p.setBrush(Qt::NoBrush);
      p.drawPath(hook);
      p.drawPoint(QPointF(24, 37));
    },
    [](QPainter& p) {  // Open: a folder
      p.setPen(Pen(QColor(0x9a, 0x6a, 0x10), 2.5));
      p.setBrush(kYellow);
      QPainterPath folder;
      folder.moveTo(4, 12);
      folder.lineTo(18, 12);
      folder.lineTo(22, 16);
      folder.lineTo(44, 16);
      folder.lineTo(44, 40);
      folder.lineTo(4, 40);
      folder.closeSubpath();
      p.drawPath(folder);
      p.drawLine(QPointF(4, 22), QPointF(44, 22));
    },
    [](QPainter& p) {  // Key-Primary: a key
      p.setPen(Pen(kYellow.darker(140), 5));
      p.setBrush(Qt::NoBrush);
      p.drawEllipse(QPointF(14, 24), 8, 8);
      // The shaft starts at 22, the right edge of the ring (14 + 8); the two short lines below it
      // are the bit.
      p.drawLine(QPointF(22, 24), QPointF(44, 24));
      p.drawLine(QPointF(36, 24), QPointF(36, 32));
      p.drawLine(QPointF(42, 24), QPointF(42, 30));
    },
    [](QPainter& p) { Globe(p, QRectF(5, 5, 38, 38)); },  // Internet
    [](QPainter& p) {                                     // Logo-QV-2
      Badge(p, QColor(0x1d, 0x8a, 0x8a));
      p.setPen(Pen(Qt::white, 4.5));
      p.setBrush(Qt::NoBrush);
      p.drawEllipse(QPointF(21, 22), 10, 10);
      p.drawLine(QPointF(27, 28), QPointF(36, 37));
    },
    [](QPainter& p) {  // Logo-Typeloom
      Badge(p, QColor(0x6a, 0x3d, 0xa8));
      p.setPen(Pen(Qt::white, 5));
      p.drawLine(QPointF(13, 14), QPointF(35, 14));
      p.drawLine(QPointF(24, 14), QPointF(24, 36));
    },
    [](QPainter& p) {  // Document-PDF
      Page(p);
      p.setPen(Qt::NoPen);
      p.setBrush(kRed);
      // The band starts at 6, left of the page's edge at 10, so it sticks out. The two lines drawn
      // next, at 11 and 18, stay above it.
      p.drawRect(QRectF(6, 26, 30, 12));
      Lines(p, 15, 33, 11, 2);
    },
    [](QPainter& p) {  // Templates-Edit: a grid page and a pencil
      Page(p, QRectF(6, 4, 28, 40));
      p.setPen(Pen(kBlue, 1.5));
      // The page of 28 x 40 is cut into 4 columns of 7 and 5 rows of 8, so only the inner lines
      // are drawn: 3 upright at 13, 20 and 27, and 4 across from 12 to 36.
      for (int i = 1; i < 4; ++i) p.drawLine(QPointF(6 + i * 7, 4), QPointF(6 + i * 7, 44));
      for (int i = 1; i < 5; ++i) p.drawLine(QPointF(6, 4 + i * 8), QPointF(34, 4 + i * 8));
      p.setPen(Pen(kYellow.darker(130), 6));
      p.drawLine(QPointF(42, 14), QPointF(26, 38));
      p.setPen(Pen(kInk, 3));
      p.drawPoint(QPointF(25, 40));
    },
    [](QPainter& p) {  // Template: a grid page
      Page(p);
      p.setPen(Pen(kBlue, 1.5));
      // The same grid as in Templates-Edit, but from the default page's left edge at 10.
      for (int i = 1; i < 4; ++i) p.drawLine(QPointF(10 + i * 7, 4), QPointF(10 + i * 7, 44));
      for (int i = 1; i < 5; ++i) p.drawLine(QPointF(10, 4 + i * 8), QPointF(38, 4 + i * 8));
    },
    [](QPainter& p) {  // Table-Of-Contents-Tick
      Lines(p, 6, 30, 10, 4);
      Tick(p, QPointF(28, 32), 16);
    },
    [](QPainter& p) {  // Table-Of-Contents-Next
      Lines(p, 6, 30, 10, 4);
      p.setPen(Pen(kGreen, 4));
      p.drawLine(QPointF(28, 34), QPointF(44, 34));
      p.drawPolyline(QPolygonF{QPointF(38, 27), QPointF(44, 34), QPointF(38, 41)});
    },
    [](QPainter& p) {  // Print: a printer
      // Drawn first, so that the printer's body, which starts at 18, covers the lower end of the
      // sheet. The sheet coming out is drawn last and lies over the body.
      Page(p, QRectF(14, 4, 20, 16));
      p.setPen(Pen(kInk, 2.5));
      p.setBrush(QColor(0x9a, 0xa4, 0xb0));
      p.drawRoundedRect(QRectF(4, 18, 40, 18), 4, 4);
      p.setBrush(kPaper);
      p.drawRect(QRectF(14, 30, 20, 14));
    },
    [](QPainter& p) {  // About: an i in a circle
      p.setPen(Qt::NoPen);
      p.setBrush(kBlue);
      p.drawEllipse(QRectF(4, 4, 40, 40));
      p.setPen(Pen(Qt::white, 5));
      p.drawPoint(QPointF(24, 14));
      p.drawLine(QPointF(24, 22), QPointF(24, 35));
    },
    [](QPainter& p) {  // mm-First
      // The tip at 14 leaves one unit to the bar, which ends at 13. mm-Last is the mirror image,
      // with its tip at 34 and its bar from 35.
      Triangle(p, 14, 38);
      p.fillRect(QRectF(8, 10, 5, 28), kBlue);
    },
    [](QPainter& p) { Triangle(p, 12, 36); },  // mm-Back
    [](QPainter& p) { Triangle(p, 36, 12); },  // mm-Forward
    [](QPainter& p) {                          // mm-Last
      Triangle(p, 34, 10);
      p.fillRect(QRectF(35, 10, 5, 28), kBlue);
    },
    [](QPainter& p) {  // View-Page-Width
      Page(p, QRectF(8, 6, 32, 36));
      p.setPen(Pen(kBlue, 3));
      p.drawLine(QPointF(13, 24), QPointF(35, 24));
      p.drawPolyline(QPolygonF{QPointF(18, 19), QPointF(13, 24), QPointF(18, 29)});
      p.drawPolyline(QPolygonF{QPointF(30, 19), QPointF(35, 24), QPointF(30, 29)});
    },
    [](QPainter& p) {  // View-Fit-To-Window
      p.setPen(Pen(kInk, 2.5));
      p.setBrush(kPaper);
      p.drawRect(QRectF(6, 6, 36, 36));
      p.setPen(Pen(kBlue, 3.5));
      // Four corner brackets, clockwise from the top left.
      p.drawPolyline(QPolygonF{QPointF(12, 20), QPointF(12, 12), QPointF(20, 12)});
      p.drawPolyline(QPolygonF{QPointF(28, 12), QPointF(36, 12), QPointF(36, 20)});
      p.drawPolyline(QPolygonF{QPointF(36, 28), QPointF(36, 36), QPointF(28, 36)});
      p.drawPolyline(QPolygonF{QPointF(20, 36), QPointF(12, 36), QPointF(12, 28)});
    },
    [](QPainter& p) {  // Copy: two pages
      Page(p, QRectF(6, 4, 24, 30));
      // The second page is filled, so it hides the part of the first that it overlaps.
      Page(p, QRectF(18, 14, 24, 30));
    },
    [](QPainter& p) {  // Rotate: a round arrow
      p.setPen(Pen(kBlue, 4.5));
      p.setBrush(Qt::NoBrush);
      // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock. The arc
      // starts at the top (90) and runs 270 degrees by the left and the bottom to the right side,
      // so the upper right quarter stays open and the arrowhead at the top points into it.
      p.drawArc(QRectF(8, 8, 32, 32), 90 * 16, 270 * 16);
      p.drawPolyline(QPolygonF{QPointF(17, 3), QPointF(24, 8), QPointF(17, 14)});
    },
    [](QPainter& p) {  // Font-Validation-2: a letter A with a tick
      p.setPen(Pen(kInk, 5));
      p.drawPolyline(QPolygonF{QPointF(6, 40), QPointF(18, 6), QPointF(30, 40)});
      p.drawLine(QPointF(11, 28), QPointF(25, 28));
      Tick(p, QPointF(26, 34), 18);
    },
    [](QPainter&) {},  // Blank
    [](QPainter& p) {  // Internet-View: a globe under a lens
      Globe(p, QRectF(4, 4, 30, 30));
      p.setPen(Pen(kInk, 3.5));
      // Partly transparent white, so that the globe still shows through the lens.
      p.setBrush(QColor(255, 255, 255, 120));
      p.drawEllipse(QPointF(30, 30), 9, 9);
      p.setPen(Pen(kInk, 6));
      // Starts just outside the rim: at 45 degrees a radius of 9 reaches about 6.4 units from the
      // centre at (30, 30).
      p.drawLine(QPointF(37, 37), QPointF(44, 44));
    },
    [](QPainter& p) {  // Swatches
      p.setPen(Pen(kInk, 2));
      p.setBrush(kRed);
      p.drawRect(QRectF(4, 4, 20, 20));
      p.setBrush(kGreen);
      p.drawRect(QRectF(24, 14, 20, 20));
      p.setBrush(kBlue);
      p.drawRect(QRectF(12, 24, 20, 20));
    },
};
static_assert(std::size(kIcons) == glyphtide::kIconCount);

QImage DrawIcon(int aIndex, int aSize) {
  QImage image(aSize, aSize, QImage::Format_ARGB32_Premultiplied);
  // A new QImage has undefined pixels, so it must be cleared before drawing. For Blank this is the
  // whole picture.
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  // Maps the 48 units to the size asked for. At 16 pixels a unit is a third of a pixel, so a pen
  // of 2.5 comes out about 0.8 pixels wide.
  painter.scale(aSize / 48.0, aSize / 48.0);
  kIcons[aIndex](painter);
  return image;
}

// The program icon: a sheet with a handwritten stroke and a pen, on a
// 48-unit grid.
QImage DrawProgramIcon(int aSize) {
  // Painted from back to front: the blue tile, the sheet, the stroke and the pen, each over the
  // one before.
  QImage image(aSize, aSize, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.scale(aSize / 48.0, aSize / 48.0);
  p.setPen(Qt::NoPen);
  p.setBrush(kBlue);
  p.drawRoundedRect(QRectF(2, 2, 44, 44), 9, 9);
  p.setPen(Pen(kInk, 1.5));
  p.setBrush(kPaper);
  p.drawRect(QRectF(10, 7, 24, 34));
  p.setPen(Pen(kRed, 3.5));
  p.setBrush(Qt::NoBrush);
  QPainterPath stroke;  // a cursive "g"
  stroke.moveTo(26, 17);
  stroke.cubicTo(18, 12, 13, 22, 19, 25);
  // Ends at (26, 17), where the first curve began, which closes the bowl; the line and the last
  // curve form the tail.
  stroke.cubicTo(23, 27, 26, 22, 26, 17);
  stroke.lineTo(25, 32);
  stroke.cubicTo(24, 38, 15, 37, 15, 33);
  p.drawPath(stroke);
  p.save();
  // The pen is drawn upright around the origin, and these two calls place it. The turn of 35
  // degrees clockwise brings the nib's tip from (0, 12) to about (29, 36) on the grid, low on the
  // sheet.
  p.translate(36, 26);
  p.rotate(35);
  p.setPen(Pen(kInk, 1));
  p.setBrush(kYellow);
  p.drawRect(QRectF(-2.5, -16, 5, 22));
  QPainterPath nib;
  // The nib starts at y = 6, where the barrel ends (-16 + 22), and is as wide as the barrel.
  nib.moveTo(-2.5, 6);
  nib.lineTo(0, 12);
  nib.lineTo(2.5, 6);
  nib.closeSubpath();
  p.setBrush(kInk);
  p.drawPath(nib);
  p.restore();
  return image;
}

// A template sheet on a 71 x 100 grid: the frame and its cells, empty
// (step 1), written (step 2) or turned into glyphs beside the sheet (step 3).
// The band above the sheet stays empty for the step's hint.
QImage DrawStepImage(int aStep, bool aLarge) {
  // The large picture is exactly twice the small one, so one scale fits both directions and the
  // drawing below knows only the 71 x 100 grid.
  const int width = aLarge ? 142 : 71;
  const int height = aLarge ? 200 : 100;
  QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.scale(width / 71.0, height / 100.0);
  // The grid is 100 units high, so percent and units are the same here: 20 for the band and 2 of
  // space give 22.
  constexpr double top = glyphtide::kStepHintBandPercent + 2;
  // The sheet of step 3 is smaller, 46 x 54 units instead of 55 x 62, which makes room for the
  // glyph at its right.
  const QRectF sheet = aStep == 3 ? QRectF(4, top, 46, 76 - top) : QRectF(8, top, 55, 84 - top);
  p.setPen(Pen(kInk, 1.5));
  p.setBrush(kPaper);
  p.drawRect(sheet);
  const int columns = 4;
  const int rows = 5;
  // The cells leave 4 units free at the left, right and bottom and 12 at the top. On the larger
  // sheet a cell is 47 / 4 = 11.75 wide and 46 / 5 = 9.2 high.
  const double cellWidth = (sheet.width() - 8) / columns;
  const double cellHeight = (sheet.height() - 16) / rows;
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < columns; ++column) {
      const QRectF cell(sheet.left() + 4 + column * cellWidth, sheet.top() + 12 + row * cellHeight, cellWidth,
                        cellHeight);
      p.setPen(Pen(kInk.lighter(180), 0.8));
      p.setBrush(Qt::NoBrush);
      p.drawRect(cell);
      // The sheet of step 1 is still empty: the frame of the cell is drawn, the letter is not.
      if (aStep == 1) continue;
      p.setPen(Pen(kBlue, 1.4));
      const QPointF c = cell.center();
      QPainterPath letter;  // a small written loop with a tail
      // All points are fractions of the cell, so the letter shrinks along with the smaller cells
      // of step 3.
      letter.moveTo(c + QPointF(cellWidth * 0.2, -cellHeight * 0.15));
      letter.cubicTo(c + QPointF(-cellWidth * 0.35, -cellHeight * 0.35),
                     c + QPointF(-cellWidth * 0.3, cellHeight * 0.3), c + QPointF(cellWidth * 0.1, cellHeight * 0.2));
      letter.lineTo(c + QPointF(cellWidth * 0.25, cellHeight * 0.3));
      p.drawPath(letter);
    }
  }
  p.setPen(Pen(kInk, 1.2));
  // A heading line, halfway down the 12 units left free above the cells.
  p.drawLine(QPointF(sheet.left() + 6, sheet.top() + 6), QPointF(sheet.right() - 6, sheet.top() + 6));
  if (aStep == 3) {
    p.setPen(Qt::NoPen);
    p.setBrush(kRed);
    // A filled "d" beside the sheet: the bowl less its counter, joined
    // with the stem (an even-odd fill would cut the stem out of the bowl).
    QPainterPath bowl, counter, stem;
    // Bowl and stem both end at x = 66. The counter ends at 61, before the stem starts at 62, so
    // the union does not fill any of it.
    bowl.addEllipse(QRectF(48, 56, 18, 20));
    counter.addEllipse(QRectF(53, 61, 8, 10));
    stem.addRect(QRectF(62, 50, 4, 26));
    p.drawPath(bowl.subtracted(counter).united(stem));
  }
  p.setPen(Qt::NoPen);
  // A dot at the bottom left tells the steps apart by colour.
  p.setBrush(aStep == 1 ? kBlue : aStep == 2 ? kGreen : kRed);
  p.drawEllipse(QRectF(2, 84, 14, 14));
  return image;
}

}  // namespace

// Returns 2 for wrong usage and 1 as soon as the folder, the list or a picture cannot be written.
// A picture enters the list only after it was saved.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_icons <output folder>\n");
    return 2;
  }
  const QDir out(QString::fromLocal8Bit(argv[1]));
  QFile qrc(out.filePath("icons.qrc"));
  // The order counts: the folder must exist before the list can be opened in it.
  if (!out.mkpath(".") || !qrc.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
    std::fprintf(stderr, "cannot write to %s\n", argv[1]);
    return 1;
  }
  // Declared after the file and so destroyed before it, which writes the buffered text out while
  // the file is still open.
  QTextStream list(&qrc);
  // The paths listed are relative to this file and follow the prefix, so the program finds a
  // picture as :/icons/16/Settings.png.
  list << "<!DOCTYPE RCC><RCC version=\"1.0\">\n<qresource prefix=\"/icons\">\n";
  for (const int size : glyphtide::kIconSizes) {
    // QImage::save makes no folders, so each is made before its first picture.
    out.mkpath(QString::number(size));
    for (int index = 0; index < glyphtide::kIconCount; ++index) {
      // The name depends on the size as well: index 15 becomes 32/mm-Backwards.png, but
      // mm-Back.png in the other folders.
      const QString file = QString("%1/%2.png").arg(size).arg(glyphtide::IconName(index, size));
      if (!DrawIcon(index, size).save(out.filePath(file), "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
        return 1;
      }
      list << "  <file>" << file << "</file>\n";
    }
  }
  for (const int size : glyphtide::kProgramIconSizes) {
    // A folder of its own keeps the program icon apart from the icon lists, which share the sizes
    // 16 to 48.
    const QString file = QString("app/%1/%2.png").arg(size).arg(glyphtide::kProgramIconName);
    out.mkpath(QString("app/%1").arg(size));
    if (!DrawProgramIcon(size).save(out.filePath(file), "PNG")) {
      std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
      return 1;
    }
    list << "  <file>" << file << "</file>\n";
  }
  out.mkpath("steps");
  for (int step = 1; step <= glyphtide::kStepCount; ++step) {
    for (const bool large : {false, true}) {
      // The small picture has an s added: step1s.png is 71 x 100 and step1.png is 142 x 200.
      const QString file = QString("steps/step%1%2.png").arg(step).arg(large ? "" : "s");
      if (!DrawStepImage(step, large).save(out.filePath(file), "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
        return 1;
      }
      list << "  <file>" << file << "</file>\n";
    }
  }
  list << "</qresource>\n</RCC>\n";
  return 0;
}
