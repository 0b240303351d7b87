// Queries built on the contour geometry: the smoothness of a point,
// containment of one contour in another, the tiny-contour test and the box
// under a skew.
#include "fontdata/font_records.h"
#include "fontdata/matrix.h"
#include "geometry/contour.h"
#include "geometry/contour_visitors.h"
#include "geometry/intersecting.h"
#include "geometry/point_actions.h"

namespace glyphtide {

namespace {

// The points are transformed before the box is taken, because skewing a finished box would give a
// larger one than the skewed curve needs.
TDoubleRect SkewedSegmentBox(const TContourSegment& s, const TCM& aMatrix) {
  const auto t = [&](const TCoordinatePoint& p) { return MatrixTransformCoordinate(aMatrix, p); };
  switch (s.SegmentType) {
    case stPoint:
      return TIntersecting::MakeBoundingBoxFromSinglePoint(t(s.Point1()));
    case stLine:
      return TIntersecting::MakeBoundingBox(t(s.Point1()), t(s.Point2()));
    case stQuadratic:
      return TIntersecting::MakeBoundingBoxFromQuadratic({t(s.Point1()), t(s.Point2()), t(s.Point3())});
    default:
      return TIntersecting::MakeBoundingBoxFromCubic(t(s.Point1()), t(s.Point2()), t(s.Point3()), t(s.Point4()));
  }
}

void AddSkewedBox(TContourSegment& aSegment, void* aData, bool& /*Abort*/) {
  auto& visitor = *static_cast<TContourIterationBoundingSkewed*>(aData);
  const TDoubleRect box = SkewedSegmentBox(aSegment, visitor.fMatrix);
  // The first box is taken as it is; merging it with the initial box could pull in an area the
  // outline never touches.
  visitor.BoundingBox = visitor.SegmentCount == 0 ? box : TIntersecting::MergeBoundingBoxes(visitor.BoundingBox, box);
  ++visitor.SegmentCount;
}

}  // namespace

// Accepts cyclic indexes. Off-curve points, and points of contours with two points or fewer, are
// reported as not smooth.
TPointInfo TContour::GetPointInfo(int32_t aIndex) const {
  const TTrueTypePoint& p = *RealPoint(aIndex);
  TPointInfo info{p.Coordinate, p.OnCurve, false};
  info.IsSmooth =
      Count() > 2 && p.OnCurve &&
      PointSmoothness(RealPoint(aIndex - 1)->Coordinate, p.Coordinate, RealPoint(aIndex + 1)->Coordinate) != 0;
  return info;
}

// Once the outlines are known not to overlap, one point decides for the whole contour. It must not
// be a touching point, since that would lie on the other outline and say nothing about the side;
// if no such point is found, the answer is false.
bool TContour::InContour(const TContour& aContour) const {
  TCoordinateList touching;
  if (OverlapsWithContourInternaly(aContour, false, nullptr, &touching)) return false;
  TCoordinatePoint p;
  return GetPointNotInList(touching, p) && aContour.PointInContourInternally(p, 0);
}

bool TContour::IsTiny() const {
  const TDoubleRect box = CalculateFullBoundingBox();
  // Both spans must be under 0.1, so a flat sliver 10 units wide is not tiny.
  return box.Right - box.Left < 0.1 && box.Bottom - box.Top < 0.1;
}

TDoubleRect TContour::VisualBoundingBoxSkewed(const TSkewRecord& aSkewRecord) const {
  TContourIterationBoundingSkewed visitor(aSkewRecord);
  IterateSegments(AddSkewedBox, &visitor);
  return visitor.BoundingBox;
}

}  // namespace glyphtide
