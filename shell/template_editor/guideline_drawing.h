// The two drawings of the guide-line ratio dialog: a page with its header
// line and a cell with its caption band and guide lines. Each drawing is
// first laid out as a list of items (lines and labels), which the paint
// routine draws and tests read.
#pragma once

#include <cstdint>
#include <vector>

#include <QPainter>
#include <QRect>

#include "foundation/text.h"

namespace glyphtide {

// The values the drawings show, as the dialog's controls hold them.
struct TGuidelineRatios {
  int32_t PageRatioTopHeader = 1;
  int32_t PageRatioHeaderBottom = 15;
  int32_t CellCaptionPosition = 0;  // 0 top, 1 left, 2 bottom, 3 right, 4 none
  double CellRatioCaption = 20.0;
  int32_t CellRatioHeaderAscender = 24;
  int32_t CellRatioAscenderxHeight = 12;
  int32_t CellRatioxHeightBaseline = 20;
  int32_t CellRatioBaselineDescender = 14;
  int32_t CellRatioDescenderBottom = 10;
};

enum class TDrawnKind { dkFrame, dkHorizontalLine, dkVerticalLine, dkLabel };
using enum TDrawnKind;

struct TDrawnItem {
  TDrawnKind Kind = dkFrame;
  // A frame's rectangle; a line's span (Left..Right at Top, or Top..Bottom
  // at Left); a guide line's label: the room above its line, from the line
  // or edge before it down to the line (bottom).
  QRect Rect;
  // A rotated label's centre and angle in degrees (0, 90 or 270).
  QPoint Centre;
  int32_t Angle = 0;
  TText Label;
};

inline constexpr int32_t kDrawingInsetX = 6;
inline constexpr int32_t kDrawingInsetY = 5;

std::vector<TDrawnItem> PageDrawing(const QRect& aPaintBox, const TGuidelineRatios& aRatios);
std::vector<TDrawnItem> CellDrawing(const QRect& aPaintBox, const TGuidelineRatios& aRatios);
// White background, black pen, the items.
void PaintDrawing(QPainter& aPainter, const QRect& aPaintBox, const std::vector<TDrawnItem>& aItems);

}  // namespace glyphtide
