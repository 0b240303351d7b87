// Moving selected points: the constraint marks set before the move and the
// move itself with its alignment and continuity rules.
#include <cmath>
#include <memory>

#include "geometry/contour.h"
#include "geometry/intersecting.h"

namespace glyphtide {

namespace {

bool Has(const TTrueTypePoint* aPoint, TTrueTypePointFlag aFlag) { return aPoint->Flags.Contains(aFlag); }
bool Selected(const TTrueTypePoint* aPoint) { return Has(aPoint, ttpfSelected); }

// The point on the ray from aFrom through aThrough, beyond aThrough, at the
// distance of aPoint from aThrough; aPoint itself when either arm is 0.5 or
// shorter.
TCoordinatePoint Opposite(const TCoordinatePoint& aPoint, const TCoordinatePoint& aThrough,
                          const TCoordinatePoint& aFrom) {
  // Both lengths are tested before the division. With aFrom (0,0), aThrough (10,0) and aPoint
  // (10,5), the arms are 10 and 5, so the result is (15,0).
  const double ab = CoordinateDistance(aPoint, aThrough), bc = CoordinateDistance(aThrough, aFrom);
  if (ab <= 0.5 || bc <= 0.5) return aPoint;
  return aThrough + (aThrough - aFrom) * (ab / bc);
}

// Gives a sign that is never zero: a zero value takes the sign of the fallback, and a zero
// fallback counts as positive. Without this a handle lying exactly across the axis would collapse
// onto its point.
double SideOf(double aValue, double aFallback) {
  if (aValue > 0) return 1;
  if (aValue < 0) return -1;
  return aFallback >= 0 ? 1 : -1;
}

// Puts the handle aHandle of the on-curve point aOn on the vertical (or
// horizontal) through aOn, at its own distance; aAway is the direction the
// handle points to when it lies exactly across.
void PutHandleOnAxis(TTrueTypePoint* aHandle, const TCoordinatePoint& aOn, bool aVertical, double aAway) {
  const TCoordinatePoint h = aHandle->Coordinate;
  // For a point at (100,100) and a handle at (103,104) the length is 5, so the vertical case puts
  // the handle at (100,105).
  const double length = CoordinateDistance(h, aOn);
  if (aVertical)
    aHandle->Coordinate = {aOn.X, aOn.Y + SideOf(h.Y - aOn.Y, aAway) * length};
  else
    aHandle->Coordinate = {aOn.X + SideOf(h.X - aOn.X, aAway) * length, aOn.Y};
}

// Sets the marks for the three points from i on, centred on B. The first part handles an on-curve
// B with a selected point among the three and records smoothness, alignment and forced
// straightening. The second part applies to a cubic B between two handles and decides which
// handles must follow. It judges the positions before the move, so it has to run before
// MoveSelected; the later steps read the flags it leaves.
void MarkForTransform(const TContour& aContour, int32_t i, TPointActions aActions) {
  TTrueTypePoint* A = aContour.RealPoint(i);
  TTrueTypePoint* B = aContour.RealPoint(i + 1);
  TTrueTypePoint* C = aContour.RealPoint(i + 2);
  const bool cubic = aContour.BezierCurve() == bcCubicCFF;
  if (B->OnCurve && (Selected(A) || Selected(B) || Selected(C))) {
    // KeepOnInLine reads this mark after the move, when the old smoothness can no longer be
    // measured.
    if (PointSmoothness(A->Coordinate, B->Coordinate, C->Coordinate) != 0) B->Flags.Include(ttpIsSmooth);
    // Passes corners with an angle between 150 and 210 degrees, so sharper ones are not
    // straightened.
    if (std::fabs(aContour.AngleAtIndex(i + 1) - 180) < 30) {
      // Alignment comes first. With paForceAlign set but a corner that is not almost horizontal or
      // vertical, the next branch straightens it along its own direction instead.
      if (aActions.Contains(paForceAlign) && aContour.AlmostHorizontalOrVerticalAtIndex(i + 1)) {
        const auto align = [&] {
          // AlignHandles requires the mark on all three points, so one moved handle marks its
          // point and the opposite neighbour too.
          for (TTrueTypePoint* p : {A, B, C}) p->Flags.Include(ttpfAlign);
        };
        if (!A->OnCurve && (Selected(A) || Selected(B))) align();
        if (!C->OnCurve && (Selected(C) || Selected(B))) align();
      } else if (aActions.Contains(paForceAlign) || aActions.Contains(paSetForceG1)) {
        if (!cubic) {
          // In a quadratic contour the on-curve point gives way to its neighbours, so B carries
          // the mark. In a cubic one the handles are adjusted, and they carry it.
          B->Flags.Include(ttpfG1);
        } else if (A->OnCurve || C->OnCurve || !(Selected(A) || Selected(B) || Selected(C))) {
          if (!A->OnCurve && (Selected(A) || Selected(B))) A->Flags.Include(ttpfG1);
          if (!C->OnCurve && (Selected(C) || Selected(B))) C->Flags.Include(ttpfG1);
        } else if ((Selected(A) && Selected(C)) || Selected(B)) {
          A->Flags.Include(ttpfG1BS);
          C->Flags.Include(ttpfG1BS);
        } else {
          (Selected(A) ? A : C)->Flags.Include(ttpfG1);
        }
      }
    }
  }
  if (!cubic || A->OnCurve || !B->OnCurve || C->OnCurve) return;
  if (!Selected(B)) {
    TTrueTypePoint* target = nullptr;
    // With one handle selected, the opposite one is the one to adjust. With both or neither
    // selected there is no target and nothing to do.
    if (Selected(A) && !Selected(C)) target = C;
    if (Selected(C) && !Selected(A)) target = A;
    if (!target) return;
    if (aActions.Contains(paMoveForceC1)) {
      target->Flags.Include(ttpfC1);
      return;
    }
    // Mirrored handles (2) stay mirrored under paKeepC1, and handles on one line (1) stay on it
    // under paKeepG1. paMoveForceG1 also lines up handles that formed a corner before.
    const int32_t s = PointSmoothness(A->Coordinate, B->Coordinate, C->Coordinate);
    const bool forceG1 = aActions.Contains(paMoveForceG1);
    if (s == 1 && (forceG1 || aActions.Contains(paKeepG1)))
      target->Flags.Include(ttpfG1);
    else if (s == 2 && aActions.Contains(paKeepC1))
      target->Flags.Include(ttpfC1);
    else if (forceG1)
      target->Flags.Include(ttpfG1);
    return;
  }
  if (aActions.Contains(paSet)) return;
  if (aActions.Contains(paMoveForceC1)) {
    A->Flags.Include(ttpfC1BS);
    C->Flags.Include(ttpfC1BS);
  } else if (aActions.Contains(paMoveForceG1)) {
    A->Flags.Include(ttpfG1BS);
    C->Flags.Include(ttpfG1BS);
  } else if (!Selected(A) && !Selected(C) && !aActions.Contains(paForceAlign) && !aActions.Contains(paKeepOnInLine) &&
             (aActions.Contains(paKeepG1) || aActions.Contains(paKeepC1))) {
    // The handles travel with their point.
    A->Flags.Include(ttpfSelected);
    C->Flags.Include(ttpfSelected);
  }
}

void MoveSelected(TContour& aContour, double aOffsetX, double aOffsetY, TPointActions aActions) {
  // With paSetPosX or paSetPosY the offsets are absolute positions, and an axis without its flag
  // stays as it is. With paSetPosX alone, offsets (50,7) move (10,20) to (50,20).
  const bool setX = aActions.Contains(paSetPosX), setY = aActions.Contains(paSetPosY);
  for (TTrueTypePoint* p : aContour) {
    if (!Selected(p)) continue;
    if (setX) p->Coordinate.X = aOffsetX;
    if (setY) p->Coordinate.Y = aOffsetY;
    if (!setX && !setY) p->Coordinate = p->Coordinate + TCoordinatePoint{aOffsetX, aOffsetY};
    if (aActions.Contains(paSetForceRound)) p->Coordinate = p->Coordinate.Round();
  }
}

void ChangeCurveKinds(TContour& aContour, TPointActions aActions) {
  const bool cubic = aContour.BezierCurve() == bcCubicCFF;
  for (int32_t i = 0; i < aContour.Count(); ++i) {
    TTrueTypePoint* A = aContour.RealPoint(i);
    TTrueTypePoint* B = aContour.RealPoint(i + 1);
    TTrueTypePoint* C = aContour.RealPoint(i + 2);
    if (!Selected(B)) continue;
    if (aActions.Contains(paSetOnCurve) && !B->OnCurve) {
      if (!cubic) {
        B->OnCurve = true;
      } else {
        // A cubic handle cannot become an on-curve point without breaking the pattern of two
        // controls between on-curve points. It is laid onto its on-curve neighbour instead; if
        // both neighbours are on-curve, C wins.
        if (A->OnCurve) B->Coordinate = A->Coordinate;
        if (C->OnCurve) B->Coordinate = C->Coordinate;
      }
    } else if (aActions.Contains(paSetOffCurve) && B->OnCurve && !cubic) {
      B->OnCurve = false;
    }
  }
}

// Turns a marked pair of on-curve points about its midpoint onto the nearer axis and keeps its
// length. The points (0,0) and (30,40) have length 50 and midpoint (15,20), so they become (15,-5)
// and (15,45).
void AlignPairs(TContour& aContour) {
  for (int32_t i = 0; i < aContour.Count(); ++i) {
    TTrueTypePoint* A = aContour.RealPoint(i);
    TTrueTypePoint* B = aContour.RealPoint(i + 1);
    // In a contour of one point the wrapped index returns the same point twice.
    if (A == B || !A->OnCurve || !B->OnCurve || !Has(A, ttpfAlign) || !Has(B, ttpfAlign)) continue;
    const TCoordinatePoint m = CoordinateMidPoint(A->Coordinate, B->Coordinate);
    const double h = CoordinateDistance(A->Coordinate, B->Coordinate) / 2;
    if (std::fabs(B->Coordinate.Y - A->Coordinate.Y) > std::fabs(B->Coordinate.X - A->Coordinate.X)) {
      const double side = B->Coordinate.Y >= A->Coordinate.Y ? 1 : -1;
      A->Coordinate = {m.X, m.Y - side * h};
      B->Coordinate = {m.X, m.Y + side * h};
    } else {
      const double side = B->Coordinate.X >= A->Coordinate.X ? 1 : -1;
      A->Coordinate = {m.X - side * h, m.Y};
      B->Coordinate = {m.X + side * h, m.Y};
    }
  }
}

void AlignHandles(TContour& aContour) {
  const bool cubic = aContour.BezierCurve() == bcCubicCFF;
  for (int32_t i = 0; i < aContour.Count(); ++i) {
    TTrueTypePoint* A = aContour.RealPoint(i);
    TTrueTypePoint* B = aContour.RealPoint(i + 1);
    TTrueTypePoint* C = aContour.RealPoint(i + 2);
    if (!B->OnCurve || (A->OnCurve && C->OnCurve)) continue;
    if (!Has(A, ttpfAlign) || !Has(B, ttpfAlign) || !Has(C, ttpfAlign)) continue;
    const TCoordinatePoint a = A->Coordinate, b = B->Coordinate, c = C->Coordinate;
    if (!cubic) {
      const bool horizontal = std::fabs(a.X - c.X) > std::fabs(a.Y - c.Y);
      const auto coordinate = [horizontal](TTrueTypePoint* p) -> double& {
        return horizontal ? p->Coordinate.Y : p->Coordinate.X;
      };
      // The three points take the rounded mean: heights 100, 101 and 105 all become 102. If each
      // already rounds to the mean, they keep their fractions.
      const int32_t v = RoundToInt((coordinate(A) + coordinate(B) + coordinate(C)) / 3);
      if (RoundToInt(coordinate(A)) == v && RoundToInt(coordinate(B)) == v && RoundToInt(coordinate(C)) == v) continue;
      for (TTrueTypePoint* p : {A, B, C}) coordinate(p) = v;
    } else if (!A->OnCurve && C->OnCurve) {
      // The straight side from B to C chooses the axis, and the fallback points away from C so
      // that the handle continues that side.
      const bool vertical = std::fabs(c.Y - b.Y) > std::fabs(c.X - b.X);
      PutHandleOnAxis(A, b, vertical, vertical ? b.Y - c.Y : b.X - c.X);
    } else if (A->OnCurve && !C->OnCurve) {
      const bool vertical = std::fabs(b.Y - a.Y) > std::fabs(b.X - a.X);
      PutHandleOnAxis(C, b, vertical, vertical ? b.Y - a.Y : b.X - a.X);
    } else {
      const bool vertical = std::fabs(c.Y - a.Y) > std::fabs(c.X - a.X);
      // The two fallbacks are opposite, so handles lying exactly across the axis do not end up on
      // the same side of B.
      PutHandleOnAxis(A, b, vertical, vertical ? a.Y - c.Y : a.X - c.X);
      PutHandleOnAxis(C, b, vertical, vertical ? c.Y - a.Y : c.X - a.X);
    }
  }
}

// Restores the marked smoothness after the move. It needs the offset because an unselected handle
// of a moved on-curve point has not been shifted yet.
void KeepContinuity(TContour& aContour, double aOffsetX, double aOffsetY) {
  const bool cubic = aContour.BezierCurve() == bcCubicCFF;
  const TCoordinatePoint offset = {aOffsetX, aOffsetY};
  for (int32_t i = 0; i < aContour.Count(); ++i) {
    TTrueTypePoint* A = aContour.RealPoint(i);
    TTrueTypePoint* B = aContour.RealPoint(i + 1);
    TTrueTypePoint* C = aContour.RealPoint(i + 2);
    if (!cubic) {
      if (!Has(B, ttpfG1) || TIntersecting::SamePointEx(A->Coordinate, C->Coordinate)) continue;
      // Drops B onto the line through its neighbours, but leaves it alone when it is at most 0.5
      // away.
      const TCoordinatePoint foot = TIntersecting::ClosestPointOnLine({A->Coordinate, C->Coordinate}, B->Coordinate);
      if (CoordinateDistance(foot, B->Coordinate) > 0.5) B->Coordinate = foot;
      continue;
    }
    if (!B->OnCurve) continue;
    const TCoordinatePoint b = B->Coordinate;
    // The handles of a moved on-curve point travel with it; a selected
    // handle has travelled already.
    const auto travelled = [&](const TTrueTypePoint* aHandle) {
      return Selected(aHandle) ? aHandle->Coordinate : aHandle->Coordinate + offset;
    };
    if (!A->OnCurve && !C->OnCurve) {
      if (Has(A, ttpfC1BS) && Has(C, ttpfC1BS)) {
        // Both positions are taken before either handle is written, since each result depends on
        // both. Each handle goes halfway to the mirror image of the other: with b at (0,0),
        // (-10,0) and (20,4) become (-15,-2) and (15,2).
        const TCoordinatePoint a = travelled(A), c = travelled(C);
        A->Coordinate = CoordinateMidPoint(a, 2 * b - c);
        C->Coordinate = CoordinateMidPoint(c, 2 * b - a);
      } else if (Has(A, ttpfG1BS) && Has(C, ttpfG1BS)) {
        // Here each handle goes halfway to the point opposite the other at its own distance. With
        // b at (0,0), (-10,0) and (0,20) become (-5,-5) and (10,10), on one line through b but
        // with different lengths.
        const TCoordinatePoint a = travelled(A), c = travelled(C);
        A->Coordinate = CoordinateMidPoint(a, Opposite(a, b, c));
        C->Coordinate = CoordinateMidPoint(c, Opposite(c, b, a));
      } else {
        if (Has(A, ttpfC1)) A->Coordinate = 2 * b - C->Coordinate;
        if (Has(C, ttpfC1)) C->Coordinate = 2 * b - A->Coordinate;
      }
    }
    // Stands outside the test for two handles because the other neighbour may be an on-curve
    // point; the handle then continues that straight side at its own length.
    if (Has(A, ttpfG1)) A->Coordinate = Opposite(A->Coordinate, b, C->Coordinate);
    if (Has(C, ttpfG1)) C->Coordinate = Opposite(C->Coordinate, b, A->Coordinate);
  }
}

// When exactly one of a handle, its point and the opposite handle is selected, puts it back on a
// line. A smooth handle stays on the line of the other two points, and one at a corner stays on
// its former direction, taken from the snapshot. An on-curve point slides along the line between
// its handles. The snapshot shares the indexes because no step of the move adds or removes points.
void KeepOnInLine(TContour& aContour, const TContour& aSnapshot) {
  const auto project = [](TTrueTypePoint* aPoint, const TCoordinatePoint& u, const TCoordinatePoint& v) {
    aPoint->Coordinate = TIntersecting::ClosestPointOnLine({u, v}, aPoint->Coordinate);
  };
  for (int32_t i = 0; i < aContour.Count(); ++i) {
    TTrueTypePoint* A = aContour.RealPoint(i);
    TTrueTypePoint* B = aContour.RealPoint(i + 1);
    TTrueTypePoint* C = aContour.RealPoint(i + 2);
    if (A->OnCurve || !B->OnCurve || C->OnCurve) continue;
    const bool smooth = Has(B, ttpIsSmooth);
    if (Selected(A) && !Selected(B) && !Selected(C)) {
      project(A, B->Coordinate, smooth ? C->Coordinate : aSnapshot.RealPoint(i)->Coordinate);
    } else if (!Selected(A) && Selected(B) && !Selected(C)) {
      project(B, A->Coordinate, C->Coordinate);
    } else if (!Selected(A) && !Selected(B) && Selected(C)) {
      project(C, B->Coordinate, smooth ? A->Coordinate : aSnapshot.RealPoint(i + 2)->Coordinate);
    }
  }
}

}  // namespace

// Returns 2 when A mirrors C through B, 1 when A lies opposite C at another distance, and 0 for a
// corner. The tolerance is a fortieth of the distance from A to B. With A (0,0) and B (40,0), C
// (80,0) gives 2 and C (60,0) gives 1. The mirrored case is tested first because it would pass the
// second test too.
int32_t PointSmoothness(const TCoordinatePoint& A, const TCoordinatePoint& B, const TCoordinatePoint& C) {
  const double d = CoordinateDistance(A, B);
  const TCoordinatePoint mirrored = 2 * B - C;
  if (TIntersecting::SamePoint(mirrored, A, d / 40)) return 2;
  if (TIntersecting::SamePoint(Opposite(A, B, C), A, d / 40)) return 1;
  return 0;
}

void TContour::TransformSelectedPointsPrepare(TPointActions aActions) {
  // With fewer than three points the neighbours on both sides of a point would be the same one.
  if (Count() < 3) return;
  for (int32_t i = 0; i < Count(); ++i) MarkForTransform(*this, i, aActions);
}

// Expects the marks from TransformSelectedPointsPrepare. The snapshot is taken before anything
// moves. Alignment comes before continuity, because the continuity step works from the final
// on-curve positions, and the in-line rule runs last so that no later step pulls a point off its
// line.
void TContour::TransformSelectedPointsPerform(double aOffsetX, double aOffsetY, TPointActions aActions) {
  if (IsEmpty()) return;
  TContour snapshot(BezierCurve());
  snapshot.Assign(*this);
  MoveSelected(*this, aOffsetX, aOffsetY, aActions);
  ChangeCurveKinds(*this, aActions);
  if (aActions.Contains(paForceAlign)) {
    AlignPairs(*this);
    AlignHandles(*this);
  }
  KeepContinuity(*this, aOffsetX, aOffsetY);
  if (aActions.Contains(paKeepOnInLine) && BezierCurve() == bcCubicCFF) KeepOnInLine(*this, snapshot);
}

}  // namespace glyphtide
