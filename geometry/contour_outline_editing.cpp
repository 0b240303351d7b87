// Hit tests on the outline of a contour and the edits at a position on it:
// cutting the segment under the position, and dragging that segment so
// that it passes through another position.
#include <algorithm>
#include <cmath>
#include <optional>

#include "geometry/contour.h"
#include "geometry/contour_visitors.h"
#include "geometry/intersecting.h"
#include "geometry/outline_hits.h"

namespace glyphtide {

namespace {

// Drag factors grow as 1/t near the ends of a segment; the parameter is
// kept this far from them so that new points stay finite.
constexpr double kMinDragT = 0.02;

struct TOutlineHit {
  TCoordinatePoint Nearest;
  double T = 0;
};

std::optional<TOutlineHit> NearestOnSegment(const TContourSegment& s, const TCoordinatePoint& aPoint, double aMargin) {
  switch (s.SegmentType) {
    case stLine: {
      const TNearestPointOnLineResult r = TIntersecting::FindNearestPointOnLine(s.ToLine(), aPoint, aMargin, {});
      if (r.Found) return TOutlineHit{r.PointOnCurve, 0};
      break;
    }
    case stQuadratic: {
      const TNearestPointOnBezierQuadraticResult r =
          TIntersecting::FindNearestPointOnBezierMargin(s.ToBezierRecQuadratic(), aPoint, 0, 1, aMargin, {});
      if (r.Found) return TOutlineHit{r.PointOnCurve, r.TPossible};
      break;
    }
    case stCubic: {
      const TNearestPointOnBezierCubicResult r =
          TIntersecting::FindNearestPointOnBezierCubicMargin(s.ToBezierRecCubic(), aPoint, 0, 1, aMargin, {});
      if (r.Found) return TOutlineHit{r.PointOnCurve, r.T};
      break;
    }
    default:
      break;
  }
  return std::nullopt;
}

TCoordinatePoint Clamped(const TCoordinatePoint& aPoint) { return ClampCoordinateToFontRange(aPoint); }

// Works on one hit segment for one edit. New points go in behind FirstIndex, which therefore stays
// usable during the insertions, while the indices after it shift; the cuts hold the old points by
// pointer for that reason.
class TOutlineEditor {
 public:
  TOutlineEditor(TContour& aContour, TContourIterationPointOnOutline& aVisitor)
      : fContour(aContour), fVisitor(aVisitor) {}

  void Cut(const TContourSegment& s, const TOutlineHit& aHit) {
    switch (s.SegmentType) {
      case stLine:
        fVisitor.PointIndex = fContour.IndexOf(Insert(s, 1, aHit.Nearest, true));
        break;
      case stQuadratic:
        CutQuadratic(s, aHit.T);
        break;
      case stCubic:
        CutCubic(s, aHit.T);
        break;
      default:
        break;
    }
  }

  // The cubic forms shift control points by multiples of D. The quadratic forms ignore D and aim
  // at PointEnd itself.
  void Drag(const TContourSegment& s, const TOutlineHit& aHit) {
    const TCoordinatePoint D = fVisitor.PointEnd - fVisitor.Point;
    switch (s.SegmentType) {
      case stLine: {
        // The share of the line's length before the hit: 30 units along a line of 100 give 0.3.
        const double t = DragT(TIntersecting::DistanceBetweenPoints(s.Point1(), aHit.Nearest) /
                               TIntersecting::DistanceBetweenPoints(s.Point1(), s.Point2()));
        DragLine(s, aHit.Nearest, t, D);
        break;
      }
      case stQuadratic:
        DragQuadratic(s, DragT(aHit.T));
        break;
      case stCubic:
        DragCubic(s, DragT(aHit.T), D);
        break;
      default:
        break;
    }
  }

 private:
  // std::clamp would let NaN through, so a value that is not finite becomes the middle first.
  // Otherwise 0.001 becomes 0.02 and 1 becomes 0.98, which holds the factor 0.6 / t to 30.
  static double DragT(double aT) {
    if (!std::isfinite(aT)) return 0.5;
    return std::clamp(aT, kMinDragT, 1 - kMinDragT);
  }

  // k counts from the segment's first point. Inserting again at the same k pushes the earlier
  // point back, so the cuts insert at 1 from their last point to their first.
  TTrueTypePoint* Insert(const TContourSegment& s, int32_t k, const TCoordinatePoint& aPoint, bool aOnCurve) {
    return fContour.InsertNewCoordinatePoint(s.FirstIndex + k, aPoint, aOnCurve);
  }
  TTrueTypePoint* PointAt(const TContourSegment& s, int32_t k) const { return fContour.RealPoint(s.FirstIndex + k); }

  // The split holds start, control, cut, control and end at 0 to 4. For (0,0), (50,100), (100,0)
  // and t = 0.5 these are (0,0), (25,50), (50,50), (75,50) and (100,0).
  void CutQuadratic(const TContourSegment& s, double t) {
    const TQuadraticSplit split = SplitQuadratic(s.ToBezierRecQuadratic(), t);
    // Fetched before the insertions shift the indices. A virtual end is not removed, but the split
    // still gives it a real on-curve point, so that the curve beyond it does not change when this
    // control goes.
    TTrueTypePoint* start = s.FirstPointVirtual() ? nullptr : PointAt(s, 0);
    TTrueTypePoint* control = PointAt(s, 1);
    TTrueTypePoint* end = s.LastPointVirtual() ? nullptr : PointAt(s, 2);
    Insert(s, 1, Clamped(split[4]), true);
    if (!TIntersecting::QuadraticControlOnEnd(QuadraticSplitRight(split))) Insert(s, 1, Clamped(split[3]), false);
    TTrueTypePoint* middle = Insert(s, 1, split[2], true);
    if (!TIntersecting::QuadraticControlOnEnd(QuadraticSplitLeft(split))) Insert(s, 1, Clamped(split[1]), false);
    Insert(s, 1, Clamped(split[0]), true);
    for (TTrueTypePoint* p : {start, control, end})
      if (p) fContour.Remove(p);
    fVisitor.PointIndex = fContour.IndexOf(middle);
  }

  void CutCubic(const TContourSegment& s, double t) {
    TTrueTypePoint* old[4];
    for (int32_t k = 0; k < 4; ++k) old[k] = PointAt(s, k);
    const TBezierCubic cubic = {old[0]->Coordinate, old[1]->Coordinate, old[2]->Coordinate, old[3]->Coordinate};
    const TCubicSplit split = SplitCubic(cubic, t);
    Insert(s, 1, Clamped(split[6]), true);
    // The two controls of a half stay or go together, since a single off-curve point would not
    // make a cubic segment.
    if (!TIntersecting::CubicControlsOnEnds(CubicSplitRight(split))) {
      Insert(s, 1, Clamped(split[5]), false);
      Insert(s, 1, Clamped(split[4]), false);
    }
    TTrueTypePoint* middle = Insert(s, 1, Clamped(split[3]), true);
    if (!TIntersecting::CubicControlsOnEnds(CubicSplitLeft(split))) {
      Insert(s, 1, Clamped(split[2]), false);
      Insert(s, 1, Clamped(split[1]), false);
    }
    Insert(s, 1, Clamped(split[0]), true);
    for (TTrueTypePoint* p : old) fContour.Remove(p);
    fVisitor.PointIndex = fContour.IndexOf(middle);
  }

  // The control point of the quadratic from aP1 to aP2 that passes through
  // PointEnd at t.
  TCoordinatePoint QuadraticControlThrough(const TCoordinatePoint& aP1, const TCoordinatePoint& aP2, double t) const {
    // The curve at t is s * C + (1 - s) * control, with C between the ends; the last line solves
    // this for the control. From (0,0) to (100,0) with PointEnd (50,20) and t = 0.5, s is 0.5, C
    // is (50,0), r is 1 and the control is (50,40). At t = 0 or 1, r would be 0, which DragT
    // prevents.
    const double s = t * t + (1 - t) * (1 - t);
    const double u = (1 - t) * (1 - t) / s;
    const double r = std::fabs((s - 1) / s);
    const TCoordinatePoint C = u * aP1 + (1 - u) * aP2;
    return fVisitor.PointEnd + (fVisitor.PointEnd - C) * (1 / r);
  }

  // The line becomes a curve of the contour's own kind. The cubic controls start halfway between
  // the hit and each end, and the second goes in at 2 because the first already stands at 1.
  void DragLine(const TContourSegment& s, const TCoordinatePoint& aNearest, double t, const TCoordinatePoint& D) {
    const TCoordinatePoint P1 = s.Point1(), P2 = s.LastPoint();
    if (fContour.BezierCurve() == bcCubicCFF) {
      const TCoordinatePoint c1 = CoordinateMidPoint(P1, aNearest) + (0.6 / t) * D;
      const TCoordinatePoint c2 = CoordinateMidPoint(aNearest, P2) + (0.6 / (1 - t)) * D;
      Insert(s, 1, Clamped(c1), false);
      Insert(s, 2, Clamped(c2), false);
    } else {
      Insert(s, 1, Clamped(QuadraticControlThrough(P1, P2, t)), false);
    }
  }

  // A virtual end lies midway between two controls and would move along with this one. Storing it
  // as a real point at its former place keeps the neighbouring segment still.
  void DragQuadratic(const TContourSegment& s, double t) {
    TTrueTypePoint* control = PointAt(s, 1);
    control->Coordinate = Clamped(QuadraticControlThrough(s.Point1(), s.LastPoint(), t));
    if (s.FirstPointVirtual()) fContour.InsertNewCoordinatePointBefore(control, Clamped(s.Point1()), true);
    if (s.LastPointVirtual()) fContour.InsertNewCoordinatePointAfter(control, Clamped(s.LastPoint()), true);
  }

  // The control nearer the hit moves further: at t = 0.25 the shifts are 2.4 * D and 0.8 * D. At
  // 0.5 both are 1.2 * D, which moves the middle of the curve by 0.9 * D.
  void DragCubic(const TContourSegment& s, double t, const TCoordinatePoint& D) {
    TTrueTypePoint* c1 = PointAt(s, 1);
    TTrueTypePoint* c2 = PointAt(s, 2);
    c1->Coordinate = Clamped(c1->Coordinate + (0.6 / t) * D);
    c2->Coordinate = Clamped(c2->Coordinate + (0.6 / (1 - t)) * D);
  }

  TContour& fContour;
  TContourIterationPointOnOutline& fVisitor;
};

struct TOutlineWalk {
  TContourIterationPointOnOutline* Visitor;
  TContour* Contour;  // only for the edits
};

// Segments without extent give no hit; Drag divides by a line's length.
std::optional<TOutlineHit> HitOnSegment(const TContourSegment& aSegment, const TCoordinatePoint& aPoint,
                                        double aMargin) {
  if (aSegment.SegmentType == stPoint || aSegment.SameLocation()) return std::nullopt;
  return NearestOnSegment(aSegment, aPoint, aMargin);
}

// The first segment in walk order within the margin wins, even if a later one is nearer. Abort is
// set because an edit changes the very points the walk runs over.
void VisitOutline(TContourSegment& aSegment, void* aData, bool& Abort) {
  auto& walk = *static_cast<TOutlineWalk*>(aData);
  TContourIterationPointOnOutline& visitor = *walk.Visitor;
  const std::optional<TOutlineHit> hit = HitOnSegment(aSegment, visitor.Point, visitor.Margin);
  if (!hit) return;
  visitor.Found = true;
  Abort = true;
  if (!walk.Contour) return;
  TOutlineEditor editor(*walk.Contour, visitor);
  if (visitor.Process)
    editor.Cut(aSegment, *hit);
  else if (visitor.ProcessMove)
    editor.Drag(aSegment, *hit);
}

bool NearBox(const TContour& aContour, const TCoordinatePoint& aPoint, double aMargin) {
  return TIntersecting::PointInRect(TIntersecting::BoundingBoxAddMargin(aContour.CalculateFullBoundingBox(), aMargin),
                                    aPoint);
}

}  // namespace

bool SegmentPassesNear(const TContourSegment& aSegment, const TCoordinatePoint& aPoint, double aMargin) {
  return HitOnSegment(aSegment, aPoint, aMargin).has_value();
}

bool TContour::PointOnOutline(const TCoordinatePoint& aPoint, double aMargin) const {
  if (Count() <= 1 || !NearBox(*this, aPoint, aMargin)) return false;
  TContourIterationPointOnOutline visitor;
  visitor.Point = aPoint;
  visitor.Margin = aMargin;
  TOutlineWalk walk{&visitor, nullptr};
  IterateSegments(VisitOutline, &walk);
  return visitor.Found;
}

bool TContour::SplitContourSegmentAtPos(const TCoordinatePoint& aPos, double aMargin, int32_t& aPointIndex) {
  // A negative margin skips the box test and reaches the segment searches unchanged.
  if (Count() < 2 || (aMargin >= 0 && !NearBox(*this, aPos, aMargin))) return false;
  TContourIterationPointOnOutline visitor;
  visitor.Point = aPos;
  visitor.Margin = aMargin;
  visitor.Process = true;
  TOutlineWalk walk{&visitor, this};
  IterateSegments(VisitOutline, &walk);
  // Without a hit the caller's aPointIndex keeps its value.
  if (visitor.Found) aPointIndex = visitor.PointIndex;
  return visitor.Found;
}

bool TContour::PerformSegmentMove(const TCoordinatePoint& aPosStart, const TCoordinatePoint& aPosEnd, double aMargin) {
  // Refused before any change, as the target flows into the new control coordinates.
  if (!std::isfinite(aPosEnd.X) || !std::isfinite(aPosEnd.Y)) return false;
  if (Count() < 2 || (aMargin >= 0 && !NearBox(*this, aPosStart, aMargin))) return false;
  TContourIterationPointOnOutline visitor;
  visitor.Point = aPosStart;
  visitor.PointEnd = aPosEnd;
  visitor.Margin = aMargin;
  visitor.ProcessMove = true;
  TOutlineWalk walk{&visitor, this};
  IterateSegments(VisitOutline, &walk);
  return visitor.Found;
}

}  // namespace glyphtide
