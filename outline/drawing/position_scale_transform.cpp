/*
 * Maps font units, y upwards, to canvas points, y downwards: with Origin (2, 98) and Scale 0.1,
 * the point (100, 200) lands on (12, 78).
 */
#include "outline/drawing/position_scale_transform.h"

namespace glyphtide {

TCM TOutlinePositionScaleTransformData::Matrix() const {
  TCM m;
  MatrixSetIdentity(m);
  MatrixTranslate(m, Origin.X, Origin.Y);
  MatrixScale(m, Scale, -Scale);
  return m;
}

TPointF MapCoordinateToCanvas(const TCM& aMatrix, const TCoordinatePoint& aPoint) {
  const TCoordinatePoint p = MatrixTransformCoordinate(aMatrix, aPoint);
  return {static_cast<float>(p.X), static_cast<float>(p.Y)};
}

}  // namespace glyphtide
