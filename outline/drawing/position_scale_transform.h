// Where and how large an outline is drawn: the design-space layer to draw,
// the canvas point of the glyph origin and pixels per font unit.
#pragma once

#include "fontdata/coordinate_point.h"
#include "fontdata/int_geometry.h"
#include "fontdata/matrix.h"

namespace glyphtide {

class TBaseLayer;

struct TOutlinePositionScaleTransformData {
  const TBaseLayer* Layer = nullptr;  // not owned
  TPointF Origin;
  double Scale = 1;

  // Font unit (x, y) to canvas (Origin.X + Scale x, Origin.Y - Scale y).
  TCM Matrix() const;
};

// A font-unit point through such a matrix, as a canvas point.
TPointF MapCoordinateToCanvas(const TCM& aMatrix, const TCoordinatePoint& aPoint);

}  // namespace glyphtide
