// Points that carry no shape (redundant points), curve joints that look
// wrong (suspicious points), off-curve points on top of a neighbour
// (duplicate knots) and the point-pattern repairs of quadratic and cubic
// contours.
#include <algorithm>
#include <cmath>

#include "geometry/contour.h"
#include "geometry/contour_visitors.h"
#include "geometry/intersecting.h"
#include "geometry/point_selection.h"
#include "geometry/redundant_points.h"

namespace glyphtide {

namespace {

// How far a point may stray from a straight run. A maximum distance takes effect only when the
// switch of its kind is set; otherwise just the fixed tolerance of 0.01 applies.
struct TAllowances {
  bool OnCurveDiagonals;
  bool OffCurveDiagonals;
  double MaximumOnCurveDistance;
  double MaximumOffCurveDistance;
  bool RoundedPositions;
};

bool SameRounded(const TTrueTypePoint& a, const TTrueTypePoint& b) {
  return RoundToInt(a.Coordinate.X) == RoundToInt(b.Coordinate.X) &&
         RoundToInt(a.Coordinate.Y) == RoundToInt(b.Coordinate.Y);
}

TCoordinatePoint Position(const TTrueTypePoint& aPoint, bool aRounded) {
  return aRounded ? TIntersecting::RoundPoint(aPoint.Coordinate) : aPoint.Coordinate;
}

// Every point strictly between i1 and i2 lies on the line through their
// rounded positions, within 0.01 or within the allowance of its kind; a
// point counts by the nearer of its rounded and its own position. Without
// RoundedPositions only the coordinates themselves count.
bool PointsBetweenOnLine(const TContour& aContour, int32_t i1, int32_t i2, const TAllowances& aAllowances) {
  // Neighbours, or a single point, have nothing between them and so pass; FindRun relies on this
  // to begin a run with two adjacent on-curve points.
  if (i1 == i2 || aContour.NextIndex(i1) == i2) return true;
  const bool rounded = aAllowances.RoundedPositions;
  const TLineDouble line = {Position(*aContour[i1], rounded), Position(*aContour[i2], rounded)};
  for (int32_t q = aContour.NextIndex(i1); q != i2; q = aContour.NextIndex(q)) {
    const TTrueTypePoint& point = *aContour[q];
    const double d = std::fmin(TIntersecting::DistancePointToLine(Position(point, rounded), line),
                               TIntersecting::DistancePointToLine(point.Coordinate, line));
    const bool onLine = d < 0.01 ||
                        (point.OnCurve && aAllowances.OnCurveDiagonals && d <= aAllowances.MaximumOnCurveDistance) ||
                        (!point.OnCurve && aAllowances.OffCurveDiagonals && d <= aAllowances.MaximumOffCurveDistance);
    if (!onLine) return false;
  }
  return true;
}

bool Distinct(const TCoordinatePoint& a, const TCoordinatePoint& b) { return !TIntersecting::SamePointEx(a, b); }

// A line that runs into the curve end aEnd from aFar along the curve's
// handle (aEnd, aHandle) but meets the curve somewhere else.
template <class NearestOnCurve>
bool LineRunsBackIntoCurve(const TCoordinatePoint& aFar, const TCoordinatePoint& aEnd, const TCoordinatePoint& aHandle,
                           NearestOnCurve aNearest) {
  const TLineDouble handle = {aEnd, aHandle};
  // Written as a negation so that a NaN distance is rejected as well.
  if (!(TIntersecting::DistancePointToLine(aFar, handle) < 0.2)) return false;
  // The far point must also lie beside the handle itself, within 0.5 of its box, and not merely on
  // its extension.
  if (!TIntersecting::PointInRectMargin(TIntersecting::MakeBoundingBox(aEnd, aHandle), aFar, 0.5)) return false;
  bool found = false;
  TCoordinatePoint nearest;
  double distance = 0;
  aNearest(aFar, found, nearest, distance);
  // A nearest point on the handle line or at the joint is the normal meeting of line and curve, so
  // only a hit elsewhere on the curve, less than 2 units away, counts.
  return found && distance < 2 && TIntersecting::DistancePointToLine(nearest, handle) > 0.001 &&
         CoordinateDistance(nearest, aEnd) > 0.001;
}

// The control point is almost on the chord but lies beyond one of its ends. With start (0,0), end
// (6,0) and control (10,0), 6 + 0.5 is less than 10, so it overshoots; with control (3,0) it does
// not.
bool Overshoots(const TCoordinatePoint& aStart, const TCoordinatePoint& aControl, const TCoordinatePoint& aEnd) {
  return TIntersecting::DistancePointToLine(aControl, {aStart, aEnd}) < 0.5 &&
         CoordinateDistance(aStart, aEnd) + 0.5 <
             std::fmax(CoordinateDistance(aStart, aControl), CoordinateDistance(aControl, aEnd));
}

// Reports at most one point per segment: the control point if it overshoots, otherwise a joint
// where a neighbouring line folds back into the curve. The start joint is tried before the end
// joint.
void CheckSuspiciousQuadratic(TContourSegment& s, TContourIterationCheckRedundantPointsCubic& aVisitor) {
  const TBezierQuadratic curve = s.ToBezierRecQuadratic();
  const TCoordinatePoint p1 = curve.PointA, p2 = curve.PointB, p3 = curve.PointC;
  if (Overshoots(p1, p2, p3)) {
    aVisitor.SetSuspiciousPoint(s.OffsetFromFirstIndex(1));
    return;
  }
  const auto nearest = [&](const TCoordinatePoint& aPoint, bool& aFound, TCoordinatePoint& aNearest, double& aDist) {
    const TNearestPointOnBezierQuadraticResult r = TIntersecting::FindNearestPointOnBezier(curve, aPoint, 0, 1, {});
    aFound = r.Found;
    aNearest = r.PointOnCurve;
    aDist = r.Distance;
  };
  const TContourSegment previous = s.GetPrevSegment();
  if (previous.SegmentType == stLine && Distinct(previous.Point1(), previous.Point2()) &&
      LineRunsBackIntoCurve(previous.Point1(), p1, p2, nearest)) {
    aVisitor.SetSuspiciousPoint(s.FirstIndex);
    return;
  }
  const TContourSegment next = s.GetNextSegment();
  if (next.SegmentType == stLine && LineRunsBackIntoCurve(next.Point2(), p3, p2, nearest))
    aVisitor.SetSuspiciousPoint(s.OffsetFromFirstIndex(2));
}

// Each control point is measured against the chord from p1 to p4, and both can be reported. Only
// when neither overshoots are the joints tested, each against the handle on its own side, and
// again both can be reported.
void CheckSuspiciousCubic(TContourSegment& s, TContourIterationCheckRedundantPointsCubic& aVisitor) {
  const TBezierCubic curve = s.ToBezierRecCubic();
  const TCoordinatePoint p1 = curve.PointA, p2 = curve.PointB, p3 = curve.PointC, p4 = curve.PointD;
  bool overshoot = false;
  if (Overshoots(p1, p2, p4)) {
    aVisitor.SetSuspiciousPoint(s.OffsetFromFirstIndex(1));
    overshoot = true;
  }
  if (Overshoots(p1, p3, p4)) {
    aVisitor.SetSuspiciousPoint(s.OffsetFromFirstIndex(2));
    overshoot = true;
  }
  if (overshoot) return;
  const auto nearest = [&](const TCoordinatePoint& aPoint, bool& aFound, TCoordinatePoint& aNearest, double& aDist) {
    const TNearestPointOnBezierCubicResult r = TIntersecting::FindNearestPointOnBezierCubic(curve, aPoint, 0, 1, {});
    aFound = r.Found;
    aNearest = r.PointOnCurve;
    aDist = r.Distance;
  };
  const TContourSegment previous = s.GetPrevSegment();
  // A line without length has no direction to compare with the handle, so it is left out.
  if (previous.SegmentType == stLine && Distinct(previous.Point1(), previous.Point2()) &&
      LineRunsBackIntoCurve(previous.Point1(), p1, p2, nearest))
    aVisitor.SetSuspiciousPoint(s.FirstIndex);
  const TContourSegment next = s.GetNextSegment();
  if (next.SegmentType == stLine && Distinct(next.Point1(), next.Point2()) &&
      LineRunsBackIntoCurve(next.Point2(), p4, p3, nearest))
    aVisitor.SetSuspiciousPoint(s.OffsetFromFirstIndex(3));
}

}  // namespace

// The search includes aIndex itself and goes round once. It gives -1 for an empty contour or one
// with off-curve points only, which callers must test before using it as an index.
int32_t TContour::NextOnCurveIndex(int32_t aIndex) const {
  if (IsEmpty()) return -1;
  int32_t index = RealIndex(aIndex);
  for (int32_t k = 0; k < Count(); ++k, index = NextIndex(index))
    if (Items(index)->OnCurve) return index;
  return -1;
}

namespace {

// Stretches a straight run from the first on-curve point at or after aStart over as many further
// on-curve points as fit. For on-curve points (0,0), (5,0), (10,0), (10,10) and start 0, the run
// ends at index 2: the line to (10,10) would leave (5,0) about 3.5 units away.
TRedundantRun FindRun(const TContour& aContour, int32_t aStart, int32_t aStop, const TAllowances& aAllowances) {
  TRedundantRun run;
  run.Reset();
  run.StartIndex = run.EndIndex = aStart;
  const int32_t i1 = aContour.NextOnCurveIndex(aStart);
  if (i1 < 0) {
    // Reported as the stop so that a caller walking from run to run ends here.
    run.ReachedStop = true;
    return run;
  }
  run.StartIndex = i1;
  int32_t i2 = aContour.NextOnCurveIndex(aContour.RealIndexOf(int64_t{aStart} + 1));
  run.EndIndex = i2;
  if (i2 == aStop) run.ReachedStop = true;
  // Happens with a single on-curve point, and also when aStart is off-curve, since both searches
  // then find the same point. The run is empty, but EndIndex now names an on-curve point to go on
  // from.
  if (i1 == i2) return run;
  if (PointsBetweenOnLine(aContour, i1, i2, aAllowances)) {
    run.Found = true;
    // Each longer run is tested anew against the line between its new ends, because points that
    // fitted the shorter line may be off the longer one. Coming back to i1 ends the stretch.
    while (true) {
      run.EndIndex = i2;
      if (i2 == aStop) run.ReachedStop = true;
      i2 = aContour.NextOnCurveIndex(aContour.NextIndex(i2));
      if (i2 == i1 || !PointsBetweenOnLine(aContour, i1, i2, aAllowances)) break;
    }
  }
  // When the ends share a rounded position, the start point repeats the end point and can be
  // dropped along with the points between them.
  run.SameRoundedEnds =
      TIntersecting::SameRoundedPoint(aContour[run.StartIndex]->Coordinate, aContour[run.EndIndex]->Coordinate);
  return run;
}

// The redundant points of the contour into aRedundantPoints; true when there is one.
bool CollectRedundantPoints(const TContour& aContour, int32_t aContourIndex, TPointSelection* aRedundantPoints,
                            const TAllowances& aAllowances, const TRedundantRunCheck* aCheck = nullptr) {
  bool result = false;
  // Point 0 may lie in the middle of a straight run, so this first run only serves to find a place
  // to begin. The walk starts at its end and goes round to that same point, where -1 as the stop
  // matches no index.
  TRedundantRun run = FindRun(aContour, 0, -1, aAllowances);
  const int32_t stop = run.EndIndex;
  // Every step moves on by at least one on-curve point, so the stop comes
  // within Count steps; the bound only guards against a walk that never
  // meets it.
  for (int32_t steps = 0; steps <= aContour.Count() + 1; ++steps) {
    run = FindRun(aContour, run.EndIndex, stop, aAllowances);
    // The run's end is never collected, as the next run starts there; the start joins in only when
    // it coincides with the end.
    bool withStart = run.SameRoundedEnds;
    bool accepted = run.Found && run.StartIndex != run.EndIndex;
    if (accepted && aCheck && !(*aCheck)(run.StartIndex, run.EndIndex, withStart)) {
      // A refused run gets a second chance with its start point kept, if the start was to go as
      // well. Both refusals leave the run untouched.
      accepted = withStart && (*aCheck)(run.StartIndex, run.EndIndex, false);
      withStart = false;
    }
    if (accepted) {
      for (int32_t idx = run.StartIndex; idx != run.EndIndex; idx = aContour.NextIndex(idx)) {
        if (idx == run.StartIndex && !withStart) continue;
        result = true;
        if (aRedundantPoints) aRedundantPoints->AddSelection(aContourIndex, idx);
      }
    }
    if (run.ReachedStop) break;
  }
  return result;
}

}  // namespace

bool DeleteRedundantPointsUnrounded(TContour& aContour, double aMaximumOnCurveDistance,
                                    double aMaximumOffCurveDistance) {
  return DeleteRedundantPointsUnrounded(aContour, aMaximumOnCurveDistance, aMaximumOffCurveDistance, nullptr);
}

// Works on the exact coordinates, with both distance allowances switched on. An empty aCheck
// accepts each run. Contours of two points or fewer are not changed.
bool DeleteRedundantPointsUnrounded(TContour& aContour, double aMaximumOnCurveDistance,
                                    double aMaximumOffCurveDistance, const TRedundantRunCheck& aCheck) {
  if (aContour.Count() <= 2) return false;
  TPointSelection redundant;
  CollectRedundantPoints(aContour, -1, &redundant,
                         {true, true, aMaximumOnCurveDistance, aMaximumOffCurveDistance, false},
                         aCheck ? &aCheck : nullptr);
  redundant.SortByIndex();
  // Deleting from the highest index down keeps the remaining indexes valid: removing 5 first
  // leaves point 2 where it was. The loop stops before the contour becomes empty.
  for (int32_t k = redundant.Count() - 1; k >= 0 && aContour.Count() > 1; --k)
    aContour.Delete(redundant.Items(k).PointIndex);
  return redundant.Count() > 0;
}

// One step of the search for callers that walk the contour themselves, measured on rounded
// positions.
TRedundantRun TContour::FindRedundantRun(int32_t aStart, int32_t aStop, bool AllowOnCurveDiagonals,
                                         bool AllowOffCurveDiagonals, double TheMaximumRedundantOnCurvePointDistance,
                                         double TheMaximumRedundantOffCurvePointDistance) const {
  return FindRun(*this, aStart, aStop,
                 {AllowOnCurveDiagonals, AllowOffCurveDiagonals, TheMaximumRedundantOnCurvePointDistance,
                  TheMaximumRedundantOffCurvePointDistance, true});
}

// The result speaks only of redundant points; suspicious ones show up in aSuspiciousPoints alone,
// even when the result is false. aRedundantPoints may be null if just the answer is wanted.
bool TContour::CheckRedundantPoints(int32_t TheContourIndex, TPointSelection* aRedundantPoints,
                                    TPointSelection* aSuspiciousPoints, bool AllowOnCurveDiagonals,
                                    bool AllowOffCurveDiagonals, double TheMaximumRedundantOnCurvePointDistance,
                                    double TheMaximumRedundantOffCurvePointDistance) const {
  if (Count() <= 2) return false;
  const bool result =
      CollectRedundantPoints(*this, TheContourIndex, aRedundantPoints,
                             {AllowOnCurveDiagonals, AllowOffCurveDiagonals, TheMaximumRedundantOnCurvePointDistance,
                              TheMaximumRedundantOffCurvePointDistance, true});
  TContourIterationCheckRedundantPointsCubic visitor;
  visitor.ContourIndex = TheContourIndex;
  visitor.SuspiciousPoints = aSuspiciousPoints;
  visitor.PointsRounded = true;
  visitor.AllowOnCurveDiagonals = AllowOnCurveDiagonals;
  visitor.AllowOffCurveDiagonals = AllowOffCurveDiagonals;
  visitor.TheMaximumRedundantOnCurvePointDistance = TheMaximumRedundantOnCurvePointDistance;
  visitor.TheMaximumRedundantOffCurvePointDistance = TheMaximumRedundantOffCurvePointDistance;
  IterateSegments(
      [](TContourSegment& aSegment, void* aData, bool&) {
        auto& state = *static_cast<TContourIterationCheckRedundantPointsCubic*>(aData);
        // The curve tests work on the rounded segment, in line with the rounded positions used for
        // the redundant points.
        aSegment.RoundAll();
        if (aSegment.SegmentType == stQuadratic) CheckSuspiciousQuadratic(aSegment, state);
        if (aSegment.SegmentType == stCubic) CheckSuspiciousCubic(aSegment, state);
      },
      &visitor);
  return result;
}

void TContour::CheckDuplicateKnots(int32_t aElementIndex, TPointSelection* aDuplicateKnots) const {
  if (BezierCurve() != bcQuadraticTTF || Count() <= 2) return;
  const auto test = [&](const TTrueTypePoint& prev, const TTrueTypePoint& cur, const TTrueTypePoint& next,
                        int32_t aIndex) {
    // A lone control point between two on-curve points is a regular curve, even if it sits on one
    // of them.
    if (cur.OnCurve || (prev.OnCurve && next.OnCurve)) return false;
    if (!SameRounded(cur, prev) && !SameRounded(cur, next)) return false;
    if (aDuplicateKnots) aDuplicateKnots->AddSelection(aElementIndex, aIndex);
    return true;
  };
  const TTrueTypePoint* prev = Last();
  const TTrueTypePoint* cur = First();
  for (int32_t i = 1; i < Count(); ++i) {
    const TTrueTypePoint* next = Items(i);
    // A reported point is skipped as predecessor, so the next one is compared with the last point
    // kept. Of two coinciding off-curve points, only one is then reported.
    if (!test(*prev, *cur, *next, i - 1)) prev = cur;
    cur = next;
  }
  test(*prev, *cur, *First(), Count() - 1);
}

// Two neighbouring off-curve points imply an on-curve point at their middle. Where the control
// point coincides with an end of its curve, that curve is a straight line, so the repairs write
// the implied points out as on-curve points and keep the shape, up to rounding.
bool TContour::FixDuplicateKnots() {
  if (BezierCurve() != bcQuadraticTTF || Count() < 3) return false;
  const auto onePass = [this] {
    bool changed = false;
    // For small i the window of three wraps past the start; at least three points are needed for
    // prev, cur and next to differ.
    for (int32_t i = Count() - 1; i >= 0; --i) {
      TTrueTypePoint* prev = RealPoint(i - 2);
      TTrueTypePoint* cur = RealPoint(i - 1);
      TTrueTypePoint* next = RealPoint(i);
      const auto moveCurToMiddle = [&] {
        cur->Coordinate = CoordinateMidPoint(prev->Coordinate, next->Coordinate);
        cur->OnCurve = true;
      };
      const auto insertOnCopyOfCur = [&](int32_t aIndex) {
        InsertNewCoordinatePoint(RealIndex(aIndex), cur->Coordinate, true);
      };
      if (!cur->OnCurve && !next->OnCurve && SameRounded(*cur, *next)) {
        if (prev->OnCurve) {
          cur->OnCurve = true;
        } else {
          // The copy must be made before cur moves, as it takes cur's old position. With prev at
          // (0,0) and cur and next at (10,0), all off-curve, cur goes to (5,0) and the copy stays
          // at (10,0), both on-curve.
          insertOnCopyOfCur(i);
          moveCurToMiddle();
        }
      } else if (!prev->OnCurve && !cur->OnCurve && SameRounded(*prev, *cur)) {
        if (next->OnCurve) {
          cur->OnCurve = true;
        } else {
          // The mirror case: the copy goes in front of cur, next to prev, whose position it
          // shares.
          insertOnCopyOfCur(i - 1);
          moveCurToMiddle();
        }
      } else if (!cur->OnCurve && !next->OnCurve && SameRounded(*prev, *cur)) {
        // Here prev is on-curve, or the branch before would have matched. The curve leaving it is
        // a line to the middle of cur and next, which is where cur now goes.
        moveCurToMiddle();
      } else if (!prev->OnCurve && !cur->OnCurve && SameRounded(*cur, *next)) {
        moveCurToMiddle();
      } else {
        continue;
      }
      changed = true;
    }
    return changed;
  };
  // A repair can leave an on-curve copy on top of an off-curve neighbour, a
  // knot of its own; passes repeat until none is left. Every repair turns an
  // off-curve point on-curve, so the passes end.
  bool result = false;
  while (onePass()) result = true;
  return result;
}

void TContour::FixOffOff() {
  if (BezierCurve() != bcQuadraticTTF || Count() < 2) return;
  // Going backwards, an insertion at i + 1 does not shift the pairs still to come. The pair of
  // last and first point comes first, and its middle is appended.
  for (int32_t i = Count() - 1; i >= 0; --i) {
    const TTrueTypePoint* a = RealPoint(i);
    const TTrueTypePoint* b = RealPoint(i + 1);
    if (a->OnCurve || b->OnCurve) continue;
    TTrueTypePoint* mid = InsertNewCoordinatePoint(i + 1, CoordinateMidPoint(a->Coordinate, b->Coordinate), true);
    // The marks tell the written-out middle apart from real points, so that it can be taken away
    // again.
    mid->MarkForDeletion();
    mid->MarkVirtual();
  }
}

// Brings cubic contours towards two off-curve points between on-curve ones: a lone off-curve point
// is doubled, and one with off-curve points on both sides gets an on-curve copy in front of it. A
// lone point left behind by such a split is doubled when the backward walk reaches it.
void TContour::ForceValidCurve() {
  if (BezierCurve() != bcCubicCFF || IsEmpty()) return;
  for (int32_t i = Count() - 1; i >= 0; --i) {
    const TTrueTypePoint* prev = RealPoint(i - 1);
    const TTrueTypePoint* cur = RealPoint(i);
    const TTrueTypePoint* next = RealPoint(i + 1);
    if (prev->OnCurve && !cur->OnCurve && next->OnCurve)
      InsertNewCoordinatePoint(i, cur->Coordinate, false);
    else if (!prev->OnCurve && !cur->OnCurve && !next->OnCurve)
      InsertNewCoordinatePoint(i, cur->Coordinate, true);
  }
}

void TContour::AddOffCurvesBetweenOnCurves() {
  // One point is no line.
  if (Count() < 2) return;
  // The walk runs backwards so that new points do not shift the lines still to be visited; the
  // closing line from the last point to the first is handled first.
  for (int32_t i = Count() - 1; i >= 0; --i) {
    const TCoordinatePoint a = RealPoint(i)->Coordinate, b = RealPoint(i + 1)->Coordinate;
    if (!RealPoint(i)->OnCurve || !RealPoint(i + 1)->OnCurve) continue;
    if (BezierCurve() == bcCubicCFF) {
      InsertNewCoordinatePoint(i + 1, TIntersecting::PointBetweenEx(a, b, 1.0 / 3), false)->MarkVirtual();
      InsertNewCoordinatePoint(i + 1, TIntersecting::PointBetweenEx(a, b, 2.0 / 3), false)->MarkVirtual();
    } else {
      InsertNewCoordinatePoint(i + 1, CoordinateMidPoint(a, b), false);
    }
  }
}

}  // namespace glyphtide
