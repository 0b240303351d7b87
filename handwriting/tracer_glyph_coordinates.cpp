// The last steps of a run: clean-up of the fitted contours and their
// placement in glyph coordinates (scaled, y up, at the glyph position).
#include "handwriting/bitmap_to_contours.h"

namespace glyphtide {

namespace {

// Shared by both axes: an origin is split into a column and a row, and each part then picks one
// edge or the middle of the reference box.
enum class TOriginPart { opStart, opMid, opEnd };

TOriginPart OriginColumn(TBitmapPositionOrigin aOrigin) {
  switch (aOrigin) {
    case bpoLeftTop:
    case bpoLeftMid:
    case bpoLeftBottom:
      return TOriginPart::opStart;
    case bpoMidTop:
    case bpoMidMid:
    case bpoMidBottom:
      return TOriginPart::opMid;
    default:
      return TOriginPart::opEnd;
  }
}

// opStart is the upper edge, opEnd the lower edge.
TOriginPart OriginRow(TBitmapPositionOrigin aOrigin) {
  switch (aOrigin) {
    case bpoLeftTop:
    case bpoMidTop:
    case bpoRightTop:
      return TOriginPart::opStart;
    case bpoLeftMid:
    case bpoMidMid:
    case bpoRightMid:
      return TOriginPart::opMid;
    default:
      return TOriginPart::opEnd;
  }
}

// In y-up terms: Top is the lower edge, Bottom the upper one.
TCoordinatePoint ReferencePoint(const TDoubleRect& R, TBitmapPositionOrigin aOrigin) {
  TCoordinatePoint reference;
  switch (OriginColumn(aOrigin)) {
    case TOriginPart::opStart:
      reference.X = R.Left;
      break;
    case TOriginPart::opMid:
      reference.X = (R.Left + R.Right) / 2;
      break;
    case TOriginPart::opEnd:
      reference.X = R.Right;
      break;
  }
  switch (OriginRow(aOrigin)) {
    case TOriginPart::opStart:
      reference.Y = R.Bottom;
      break;
    case TOriginPart::opMid:
      reference.Y = (R.Top + R.Bottom) / 2;
      break;
    case TOriginPart::opEnd:
      reference.Y = R.Top;
      break;
  }
  return reference;
}

}  // namespace

void TBitmapToContours::CleanUpContours() { fContours->RemoveRedundantPoints(true, true, 0, 0); }

// Scales, measures, then flips and moves the points in place, so a second call would transform
// them again.
void TBitmapToContours::CalculateGlyphCoordinates() {
  const double m = FMultiplier;
  for (int32_t c = 0; c < fContours->Count(); ++c) {
    for (TTrueTypePoint* point : *fContours->Items(c)) {
      point->Coordinate.X *= m;
      point->Coordinate.Y *= m;
    }
  }
  // Measured after scaling but before the flip, so the stored rectangle stays in scaled, y-down
  // coordinates without the glyph position.
  FCountoursBoundingRectangle = fContours->CalculateContourVisualBoundings();
  const double height = fSourceHeight * m;
  TDoubleRect R;
  if (FBitmapPositionType == bptImage) {
    // In image mode the reference depends only on the source size and not on the contours: a width
    // of 11 with m = 2 gives a right edge of 20.
    R = {0, 0, (fSourceWidth - 1) * m, (fSourceHeight - 1) * m};
  } else {
    const TDoubleRect& box = FCountoursBoundingRectangle;
    // The flip swaps the vertical edges, which keeps Top the smaller value. With height 20, a box
    // from Top 2 to Bottom 12 becomes Top 8, Bottom 18.
    R = {box.Left, height - box.Bottom, box.Right, height - box.Top};
  }
  const TCoordinatePoint reference = ReferencePoint(R, FBitmapPositionOrigin);
  for (int32_t c = 0; c < fContours->Count(); ++c) {
    for (TTrueTypePoint* point : *fContours->Items(c)) {
      point->Coordinate.X = FGlyphPosition.X + point->Coordinate.X - reference.X;
      // In that example a bottom origin gives reference.Y = 8, and a point at y = 12 becomes 20 -
      // 12 - 8 = 0, exactly at FGlyphPosition.Y.
      point->Coordinate.Y = FGlyphPosition.Y + (height - point->Coordinate.Y) - reference.Y;
    }
  }
}

}  // namespace glyphtide
