// Deletion of the points marked for deletion, with the smart re-fit of the
// neighbouring curves, and the mark extension that precedes it.
#include "geometry/contour.h"
#include "geometry/curve_joining.h"

namespace glyphtide {

namespace {

bool Marked(const TTrueTypePoint* aPoint) { return aPoint->Flags.Contains(ttpfMarkForDeletion); }

// Extends the marks around the marked point at aIndex; true when a mark
// was added.
bool ExtendMarksAround(const TContour& aContour, int32_t aIndex) {
  // a and b are the nearest unmarked points before aIndex, c and d those after it, giving the
  // order B, A, marked, C, D. With too few unmarked points nothing is extended.
  int32_t a, b, c, d;
  if (!aContour.PreviousNotMarkedForDeletion(aIndex, a) || !aContour.PreviousNotMarkedForDeletion(a, b) ||
      !aContour.NextNotMarkedForDeletion(aIndex, c) || !aContour.NextNotMarkedForDeletion(c, d))
    return false;
  TTrueTypePoint *A = aContour.RealPoint(a), *B = aContour.RealPoint(b), *C = aContour.RealPoint(c),
                 *D = aContour.RealPoint(d);
  bool added = false;
  // Reports only new marks, which is what ends the repeated calls in DeleteSelectedPointsPrepare.
  const auto mark = [&added](TTrueTypePoint* aPoint) {
    if (Marked(aPoint)) return;
    aPoint->MarkForDeletion();
    added = true;
  };
  if (A->OnCurve) {
    // C is a handle lying on its neighbour D and shapes nothing, so it goes too.
    if (!C->OnCurve && C->Coordinate.IsEqual(D->Coordinate)) mark(C);
  } else if (!C->OnCurve) {
    // With points 0 on, 1 off, 2 off, 3 on and marked, 4 off, 5 off, 6 on, the inner handles 2 and
    // 4 are marked. Points 0, 1, 5 and 6 remain and form one cubic. A lone handle next to an
    // on-curve point is kept.
    if (!B->OnCurve) mark(A);
    if (!D->OnCurve) mark(C);
  } else if (B->Coordinate.IsEqual(A->Coordinate)) {
    mark(A);
  }
  return added;
}

// The smart re-fits of a cubic contour at the point walk position aIndex;
// true when the same position is to be examined again.
bool RefitCubicAt(TContour& aContour, int32_t aIndex, double aMargin, bool& aAdvance) {
  // The indexes wrap, so on a contour of fewer than seven points the window holds some points
  // twice.
  TTrueTypePoint* P[7];
  for (int k = 0; k < 7; ++k) P[k] = aContour.RealPoint(aIndex + k);
  const auto on = [&](int k) { return P[k]->OnCurve; };
  const auto c = [&](int k) { return P[k]->Coordinate; };
  // DeleteSelectedPointsPerform moves on by aAdvance and does not use the return value; only the
  // branch that deletes points clears it.
  aAdvance = true;
  // Two cubics whose joint and inner handles are all marked, the pattern
  // DeleteSelectedPointsPrepare leaves behind. The outer handles take the fitted positions and the
  // three middle points go at once, so the joined curve can be joined with the next one from the
  // same position.
  if (on(0) && !on(1) && !on(2) && Marked(P[2]) && on(3) && Marked(P[3]) && !on(4) && Marked(P[4]) && !on(5) && on(6)) {
    const TJoinResult r = JoinCubics(c(0), c(1), c(2), c(3), c(4), c(5), c(6), true, aMargin);
    if (!r.Found) return false;
    P[1]->Coordinate = r.Control1;
    P[5]->Coordinate = r.Control2;
    for (int k = 2; k <= 4; ++k) P[k]->MarkProcessed();
    aContour.DeleteByFlag(ttpfProcessed);
    aAdvance = false;
    return true;
  }
  if (on(0) && !Marked(P[0]) && on(1) && Marked(P[1]) && !on(2) && !Marked(P[2]) && !on(3) && !Marked(P[3]) && on(4) &&
      !Marked(P[4])) {
    // A line followed by a cubic: the line is passed as a cubic with both handles at its midpoint,
    // (5, 0) for a line from (0, 0) to (10, 0). The marked P[1] stays until the final deletion.
    const TCoordinatePoint m = CoordinateMidPoint(c(0), c(1));
    const TJoinResult r = JoinCubics(c(0), m, m, c(1), c(2), c(3), c(4), true, aMargin);
    if (r.Found) {
      P[2]->Coordinate = r.Control1;
      P[3]->Coordinate = r.Control2;
    }
    return r.Found;
  }
  if (on(0) && !Marked(P[0]) && !on(1) && !Marked(P[1]) && !on(2) && !Marked(P[2]) && on(3) && Marked(P[3]) && on(4) &&
      !Marked(P[4])) {
    // The mirrored case, a cubic followed by a line.
    const TCoordinatePoint m = CoordinateMidPoint(c(3), c(4));
    const TJoinResult r = JoinCubics(c(0), c(1), c(2), c(3), m, m, c(4), true, aMargin);
    if (r.Found) {
      P[1]->Coordinate = r.Control1;
      P[2]->Coordinate = r.Control2;
    }
    return r.Found;
  }
  return false;
}

bool RefitQuadraticAt(TContour& aContour, int32_t aIndex, bool& aAdvance) {
  TTrueTypePoint* P[5];
  for (int k = 0; k < 5; ++k) P[k] = aContour.RealPoint(aIndex + k);
  const auto on = [&](int k) { return P[k]->OnCurve; };
  const auto c = [&](int k) { return P[k]->Coordinate; };
  aAdvance = true;
  // Two quadratics meeting at a marked point. If that point is virtual, one of the control points
  // beside it must be marked as well.
  if (!on(1) && on(2) && Marked(P[2]) && !on(3) && (Marked(P[1]) || !P[2]->IsVirtual() || Marked(P[3]))) {
    const TJoinResult r = EstimateJoinedQuadratic(c(0), c(1), c(2), c(3), c(4));
    if (!r.Found) return false;
    for (TTrueTypePoint* neighbour : {P[1], P[3]}) {
      neighbour->MarkForDeletion();
      neighbour->MarkProcessed();
    }
    // The old joint becomes the control point of the joined curve. Its flags are cleared because
    // the deletion mark would otherwise remove it at the end.
    P[2]->Coordinate = r.Control1;
    P[2]->OnCurve = false;
    P[2]->Flags = {};
    aContour.DeleteByFlag(ttpfProcessed);
    aAdvance = false;
    return true;
  }
  if (on(0) && on(1) && Marked(P[1]) && !on(2)) {
    // As in the cubic case, the line stands in as a curve, here with its one control point at the
    // midpoint.
    const TCoordinatePoint m = CoordinateMidPoint(c(0), c(1));
    const TJoinResult r = EstimateJoinedQuadratic(c(0), m, c(1), c(2), c(3));
    if (r.Found) P[2]->Coordinate = r.Control1;
    return r.Found;
  }
  if (!on(1) && on(2) && Marked(P[2]) && on(3)) {
    const TCoordinatePoint m = CoordinateMidPoint(c(2), c(3));
    const TJoinResult r = EstimateJoinedQuadratic(c(0), c(1), c(2), m, c(3));
    if (r.Found) P[1]->Coordinate = r.Control1;
    return r.Found;
  }
  return false;
}

// A cubic piece that lost one of its two handles gets it back on the
// on-curve point whose handle is missing.
void RestoreMissingHandles(TContour& aContour) {
  // Runs backwards so that an inserted point does not shift those still to be visited.
  for (int32_t i = aContour.Count() - 1; i >= 0 && aContour.Count() >= 3; --i) {
    const TTrueTypePoint* A = aContour.RealPoint(i - 1);
    const TTrueTypePoint* B = aContour.RealPoint(i);
    const TTrueTypePoint* C = aContour.RealPoint(i + 1);
    if (!A->OnCurve || B->OnCurve || !C->OnCurve) continue;
    // The flag on A shows that B is A's handle, so the one at C is missing: on (0, 0), off (10,
    // 20), on (30, 30) gets an off-curve point at (30, 30) before C. With neither flag set the
    // piece is left alone.
    if (A->Flags.Contains(ttpfNextIsOff))
      aContour.InsertNewCoordinatePoint(i + 1, C->Coordinate, false);
    else if (C->Flags.Contains(ttpfPrevIsOff))
      aContour.InsertNewCoordinatePoint(i, A->Coordinate, false);
  }
}

}  // namespace

void TContour::DeleteSelectedPointsPrepare() {
  if (BezierCurve() != bcCubicCFF) return;
  int32_t i = 0;
  while (i < Count()) {
    // The same position is examined again while marks are added, as each new mark changes which
    // points count as the nearest unmarked ones.
    if (Marked(Items(i)) && ExtendMarksAround(*this, i)) continue;
    ++i;
  }
}

void TContour::DeleteSelectedPointsPerform(bool aSmart, double aMargin) {
  const bool cubic = BezierCurve() == bcCubicCFF;
  if (aSmart && !IsEmpty()) {
    if (!cubic) FixOffOff();
    int32_t i = 0;
    while (i < Count() && Count() >= (cubic ? 4 : 3)) {
      bool advance = true;
      if (cubic)
        RefitCubicAt(*this, i, aMargin, advance);
      else
        RefitQuadraticAt(*this, i, advance);
      // The position is held only after points were deleted, so the count falls each time and the
      // loop ends.
      if (advance) ++i;
    }
  }
  // Removes the points still marked, including those for which no re-fit was found; without aSmart
  // this is the whole deletion.
  DeleteByFlag(ttpfMarkForDeletion);
  // Must come last, since it is the deletion that leaves single handles behind.
  if (cubic) RestoreMissingHandles(*this);
}

}  // namespace glyphtide
