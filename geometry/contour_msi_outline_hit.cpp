// Whether a point lies on the outline of a working contour: the hit test of
// the plain contour its real points make. The segments are cut as a plain
// contour cuts them; segments whose control box is far from the point are
// passed over.
#include <algorithm>
#include <vector>

#include "geometry/contour_msi.h"
#include "geometry/contour_msi_probe_pieces.h"
#include "geometry/intersecting.h"
#include "geometry/outline_hits.h"

namespace glyphtide {

namespace {

// Far beyond the rounding of curve points, which stay within the control
// box but for a few units in the last place.
constexpr double kBoxSlack = 1e-3;

struct TOutlinePoint {
  TCoordinatePoint Coordinate;
  bool OnCurve;
};

// Cuts the real points of a working contour as a plain contour cuts them.
class TOutlineCutter {
 public:
  TOutlineCutter(const std::vector<TOutlinePoint>& aPoints, bool aQuadratic)
      : fPoints(aPoints), fQuadratic(aQuadratic) {}

  // The segment starting at point aIndex; the number of points it advances.
  int32_t Cut(int32_t aIndex, TContourSegment& s) const {
    const TOutlinePoint* p[4] = {&At(aIndex), &At(aIndex + 1), &At(aIndex + 2), &At(aIndex + 3)};
    if (p[0]->OnCurve) {
      s.fPoint1 = p[0]->Coordinate;
      s.fPoint2 = p[1]->Coordinate;
      if (p[1]->OnCurve) return Finish(s, stLine, 1);
      if (p[2]->OnCurve && fQuadratic) {
        s.fPoint3 = p[2]->Coordinate;
        return Finish(s, stQuadratic, 2);
      }
      if (fQuadratic) {
        s.fPoint3 = CoordinateMidPoint(p[1]->Coordinate, p[2]->Coordinate);
        return Finish(s, stQuadratic, 1);
      }
      if (!p[2]->OnCurve && p[3]->OnCurve) {
        s.fPoint3 = p[2]->Coordinate;
        s.fPoint4 = p[3]->Coordinate;
        return Finish(s, stCubic, 3);
      }
      return 1;
    }
    if (!fQuadratic || p[1]->OnCurve) return 1;
    s.fPoint1 = CoordinateMidPoint(p[0]->Coordinate, p[1]->Coordinate);
    s.fPoint2 = p[1]->Coordinate;
    if (p[2]->OnCurve) {
      s.fPoint3 = p[2]->Coordinate;
      return Finish(s, stQuadratic, 2);
    }
    s.fPoint3 = CoordinateMidPoint(p[1]->Coordinate, p[2]->Coordinate);
    return Finish(s, stQuadratic, 1);
  }

 private:
  const TOutlinePoint& At(int32_t aIndex) const { return fPoints[static_cast<size_t>(aIndex) % fPoints.size()]; }
  static int32_t Finish(TContourSegment& s, TSegmentType aType, int32_t aAdvance) {
    s.SegmentType = aType;
    return aAdvance;
  }

  const std::vector<TOutlinePoint>& fPoints;
  bool fQuadratic;
};

void BoxOf(TOutlinePieces::TPiece& aPiece) {
  const TContourSegment& s = aPiece.Segment;
  const TCoordinatePoint points[4] = {s.fPoint1, s.fPoint2, s.fPoint3, s.fPoint4};
  const int n = s.SegmentType == stLine ? 2 : s.SegmentType == stQuadratic ? 3 : 4;
  double left = points[0].X, right = left, bottom = points[0].Y, top = bottom;
  for (int k = 1; k < n; ++k) {
    left = std::min(left, points[k].X);
    right = std::max(right, points[k].X);
    bottom = std::min(bottom, points[k].Y);
    top = std::max(top, points[k].Y);
  }
  aPiece.Left = left;
  aPiece.Right = right;
  aPiece.Bottom = bottom;
  aPiece.Top = top;
}

}  // namespace

bool TContourMSI::PointOnOutline(const TCoordinatePoint& aPoint, double aMargin) const {
  return OutlinePieces().Hit(aPoint, aMargin);
}

void TOutlinePieces::Build(const TContourMSI& aContour) {
  thread_local std::vector<TOutlinePoint> points;
  points.clear();
  Pieces.clear();
  Box = {};
  for (const TTrueTypePointMSI* point : aContour) {
    if (point->IsVirtual()) continue;
    Box = points.empty() ? TIntersecting::MakeBoundingBoxFromSinglePoint(point->Coordinate)
                         : TIntersecting::MergeBoundingBoxAndPoint(Box, point->Coordinate);
    points.push_back({point->Coordinate, point->OnCurve});
  }
  Enough = points.size() > 1;
  if (!Enough) return;
  const TOutlineCutter cutter(points, aContour.BezierCurve() == bcQuadraticTTF);
  const int32_t n = static_cast<int32_t>(points.size());
  int32_t i = 0;
  while (i < n) {
    TPiece piece;
    i += cutter.Cut(i, piece.Segment);
    if (piece.Segment.SegmentType == stUndefined) continue;
    BoxOf(piece);
    Pieces.push_back(piece);
  }
}

// Pieces whose control box, widened by the margin, leaves the point out
// are passed over: no line or curve of theirs comes within the margin.
// Non-finite values and a negative margin are left to the exact test.
bool TOutlinePieces::Hit(const TCoordinatePoint& aPoint, double aMargin) const {
  if (!Enough) return false;
  if (!TIntersecting::PointInRect(TIntersecting::BoundingBoxAddMargin(Box, aMargin), aPoint)) return false;
  const double reach = aMargin + kBoxSlack;
  const bool skips = aMargin >= 0;
  for (const TPiece& piece : Pieces) {
    const bool far = skips && (aPoint.X < piece.Left - reach || aPoint.X > piece.Right + reach ||
                               aPoint.Y < piece.Bottom - reach || aPoint.Y > piece.Top + reach);
    if (!far && SegmentPassesNear(piece.Segment, aPoint, aMargin)) return true;
  }
  return false;
}

}  // namespace glyphtide
