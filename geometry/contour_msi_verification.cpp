#include "geometry/contour_msi_verification.h"

#include <cmath>
#include <cstdlib>

#include "geometry/bezier.h"
#include "geometry/contour_msi_list.h"

namespace glyphtide {

namespace {

// How far beside an edge the two sides are probed, in font units.
constexpr double kProbeOffset = 0.25;

bool Filled(int32_t aWinding, TMSIOperation aOperation) {
  switch (aOperation) {
    case opIntersection:
      return std::abs(aWinding) >= 2;
    case opExclusion:
      return std::abs(aWinding) == 1;
    default:
      return aWinding != 0;
  }
}

// The middle of the segment and its direction there; false for a piece
// too short to probe.
bool MiddleOf(const TContourSegment& aSegment, TCoordinatePoint& aPoint, TCoordinatePoint& aTangent) {
  switch (aSegment.SegmentType) {
    case stLine: {
      const TLineDouble line = aSegment.ToLine();
      aPoint = CoordinateMidPoint(line[0], line[1]);
      aTangent = line[1] - line[0];
      break;
    }
    case stQuadratic: {
      const TBezierQuadratic curve = aSegment.ToBezierRecQuadratic();
      aPoint = QuadraticPointAt(curve, 0.5);
      aTangent = curve.PointC - curve.PointA;
      break;
    }
    case stCubic: {
      const TBezierCubic curve = aSegment.ToBezierRecCubic();
      aPoint = CubicPointAt(curve, 0.5);
      aTangent = (curve.PointD + curve.PointC) - (curve.PointB + curve.PointA);
      break;
    }
    default:
      return false;
  }
  return std::hypot(aTangent.X, aTangent.Y) > 4 * kProbeOffset;
}

}  // namespace

bool ResultBoundsSourceFill(const TOutlineContours& aResult, const TContourMSIList& aSource, TMSIOperation aOperation) {
  bool result = true;
  for (int32_t c = 0; c < aResult.Count() && result; ++c) {
    const TContour& contour = *aResult.Items(c);
    if (contour.Count() < 3) continue;
    contour.IterateSegments(
        [&](TContourSegment& aSegment, void*, bool& Abort) {
          TCoordinatePoint middle, tangent;
          if (!MiddleOf(aSegment, middle, tangent)) return;
          const double length = std::hypot(tangent.X, tangent.Y);
          const TCoordinatePoint normal{-tangent.Y / length * kProbeOffset, tangent.X / length * kProbeOffset};
          const bool left = Filled(aSource.GetLocationUnitedDirection(middle + normal), aOperation);
          const bool right = Filled(aSource.GetLocationUnitedDirection(middle - normal), aOperation);
          if (left == right) {
            result = false;
            Abort = true;
          }
        },
        nullptr);
  }
  return result;
}

}  // namespace glyphtide
