#include "geometry/contour_msi_verification.h"

#include <cmath>
#include <cstdlib>
#include <map>

#include "geometry/bezier.h"
#include "geometry/contour_msi.h"
#include "geometry/contour_msi_list.h"
#include "geometry/contour_msi_probe_pieces.h"

namespace glyphtide {

namespace {

// How far beside an edge the two sides are probed, in font units.
constexpr double kProbeOffset = 0.25;
constexpr double kNearProbeOffset = 0.04;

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

// The middle and chord of the working contour's piece that starts at the
// on-curve point aIndex; false for an off-curve point or a short piece.
bool PieceMiddle(TContourMSI& aContour, int32_t aIndex, TCoordinatePoint& aPoint, TCoordinatePoint& aChord) {
  const TTrueTypePointMSI* p[4] = {aContour.RealPoint(aIndex), aContour.RealPoint(aIndex + 1),
                                   aContour.RealPoint(aIndex + 2), aContour.RealPoint(aIndex + 3)};
  if (!p[0]->OnCurve) return false;
  if (p[1]->OnCurve) {
    aPoint = CoordinateMidPoint(p[0]->Coordinate, p[1]->Coordinate);
    aChord = p[1]->Coordinate - p[0]->Coordinate;
  } else if (p[2]->OnCurve || aContour.BezierCurve() != bcCubicCFF) {
    aPoint = QuadraticPointAt(p[0]->Coordinate, p[1]->Coordinate, p[2]->Coordinate, 0.5);
    aChord = p[2]->Coordinate - p[0]->Coordinate;
  } else {
    aPoint = CubicPointAt(TBezierCubic{p[0]->Coordinate, p[1]->Coordinate, p[2]->Coordinate, p[3]->Coordinate}, 0.5);
    aChord = p[3]->Coordinate - p[0]->Coordinate;
  }
  return std::hypot(aChord.X, aChord.Y) > 4 * kProbeOffset;
}

// Whether the fill differs on the two sides of aPoint across aTangent. A
// thin sliver, where two outlines cross at a shallow angle, is probed again
// closer to the edge.
bool SeparatesFill(const TContourMSIList& aSource, TMSIOperation aOperation, const TCoordinatePoint& aPoint,
                   const TCoordinatePoint& aTangent) {
  const double length = std::hypot(aTangent.X, aTangent.Y);
  for (const double offset : {kProbeOffset, kNearProbeOffset}) {
    const TCoordinatePoint normal{-aTangent.Y / length * offset, aTangent.X / length * offset};
    const bool left = Filled(aSource.GetLocationUnitedDirection(aPoint + normal), aOperation);
    const bool right = Filled(aSource.GetLocationUnitedDirection(aPoint - normal), aOperation);
    if (left != right) return true;
  }
  return false;
}

}  // namespace

bool FilledInside(TContourMSI& aContour, const TContourMSIList& aSource, TMSIOperation aOperation, int32_t& aWinding) {
  aWinding = 0;
  const TContourDirection direction = aContour.ContourDirection();
  if (direction != cdClockwise && direction != cdCounterClockwise) return false;
  // Clockwise contours (y up) hold their inside on the right.
  const double side = direction == cdClockwise ? 1 : -1;
  const TProbeScope scope;
  std::map<int32_t, int32_t> votes;
  for (int32_t i = 0; i < aContour.Count(); ++i) {
    TCoordinatePoint middle, chord;
    if (!PieceMiddle(aContour, i, middle, chord)) continue;
    const double scale = side * kProbeOffset / std::hypot(chord.X, chord.Y);
    ++votes[aSource.GetLocationUnitedDirection(middle + TCoordinatePoint{chord.Y * scale, -chord.X * scale})];
  }
  int32_t best = 0;
  for (const auto& [winding, count] : votes)
    if (count > best) {
      best = count;
      aWinding = winding;
    }
  return best > 0 && Filled(aWinding, aOperation);
}

bool ResultBoundsSourceFill(const TOutlineContours& aResult, const TContourMSIList& aSource, TMSIOperation aOperation) {
  const TProbeScope scope;
  bool result = true;
  for (int32_t c = 0; c < aResult.Count() && result; ++c) {
    const TContour& contour = *aResult.Items(c);
    if (contour.Count() < 3) continue;
    contour.IterateSegments(
        [&](TContourSegment& aSegment, void*, bool& Abort) {
          TCoordinatePoint middle, tangent;
          if (!MiddleOf(aSegment, middle, tangent)) return;
          if (!SeparatesFill(aSource, aOperation, middle, tangent)) {
            result = false;
            Abort = true;
          }
        },
        nullptr);
  }
  return result;
}

}  // namespace glyphtide
