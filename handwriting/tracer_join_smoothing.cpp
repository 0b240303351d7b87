// The last shaping of the fitted contours, after their redundant points
// are gone: joins that turn less than a corner made smooth.
#include <vector>

#include "geometry/join_smoothing.h"
#include "handwriting/bitmap_to_contours.h"
#include "handwriting/tracer_tolerance.h"

namespace glyphtide {

namespace {

void SmoothContourJoins(TContour& aContour, const TJoinLimits& aLimits) {
  std::vector<TOutlinePoint> points;
  points.reserve(size_t(aContour.Count()));
  for (const TTrueTypePoint* p : aContour) points.push_back({p->Coordinate, p->OnCurve});
  if (SmoothJoins(points, aLimits) == 0) return;
  aContour.Clear();
  for (const TOutlinePoint& p : points) aContour.AddNewCoordinatePoint(p.At, p.OnCurve);
}

}  // namespace

void TBitmapToContours::SmoothFittedJoins() {
  // The outline may move as far as the fitting lets it stray, which grows
  // with the picture's height.
  TJoinLimits limits;
  limits.MaxDeviation *= TracerToleranceScale(fSourceHeight);
  for (int32_t i = 0; i < fContours->Count(); ++i) SmoothContourJoins(*fContours->Items(i), limits);
}

}  // namespace glyphtide
