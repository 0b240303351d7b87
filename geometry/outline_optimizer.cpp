/*
 * Reduces the points of a contour by joining neighbouring curve pieces. OptimizeContour sets up an
 * optimizer, which picks the quadratic or the cubic path by curve kind. Either path first
 * completes the contour with extra points, then walks it once and copies the points into segments,
 * cutting where a join must not reach across. The segments are simplified on their own and written
 * back over the contour, and a last step drops redundant points. That step compares with a copy of
 * the contour, which has to be taken after the extra points are in and before the rebuild clears
 * them.
 */
#include "geometry/outline_optimizer.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "foundation/performance_manager.h"
#include "geometry/curve_joining.h"
#include "geometry/intersecting.h"
#include "geometry/redundant_points.h"

namespace glyphtide {

namespace {

// C lies above (or below) both A and E, in X or in Y.
bool IsExtremeBetween(const TCoordinatePoint& A, const TCoordinatePoint& C, const TCoordinatePoint& E) {
  // The comparisons are strict, so a point level with one neighbour is no extreme in that
  // direction: Y values 0, 10, 0 give an extreme, 0, 10, 10 do not. The same test decides where
  // segments are cut and which joins are refused.
  return (C.X > A.X && C.X > E.X) || (C.X < A.X && C.X < E.X) || (C.Y > A.Y && C.Y > E.Y) || (C.Y < A.Y && C.Y < E.Y);
}

// A tolerance of 0, the default of the optimizer, becomes 0.25, so joins with a tiny error are
// still made.
double ClampedTolerance(double aTolerance) {
  // NaN falls to the lower bound.
  return aTolerance > 0.25 ? std::min(aTolerance, 500.0) : 0.25;
}

// The closed outline before simplification, against which the final
// redundant-point step is checked. It is kept twice round, so that a run
// across point 0 is one stretch of it; its on-curve points are found again
// in the rebuilt contour, which keeps copies of them in the same order.
class TOriginalRing {
 public:
  // Takes its own copy because the contour passed in is later cleared and rebuilt. The doubled
  // outline is only built at the first LineFits call.
  explicit TOriginalRing(const TContour& aContour) : fOld(aContour.BezierCurve()) { fOld.Assign(aContour); }

  // The line from point aStart to point aEnd of aContour stays within
  // aLimit of the outline between their originals.
  bool LineFits(const TContour& aContour, int32_t aStart, int32_t aEnd, double aLimit) {
    // The index map is made once, from aContour as it stands at the first call. It holds only
    // while the points of aContour keep their places between the checks.
    Prepare(aContour);
    const int32_t first = fIndex[size_t(aStart)], last = fIndex[size_t(aEnd)];
    // A point without a counterpart in the old outline cannot be checked, so the run is refused.
    if (first < 0 || last < 0) return false;
    const TCoordinatePoint a = aContour[aStart]->Coordinate, b = aContour[aEnd]->Coordinate;
    // The line is passed as a quadratic with its control at the midpoint. A run across point 0
    // ends in the second round: with 10 old points, first 8 and last 2 become 8 to 12.
    return fOutline->Fits(TBezierQuadratic{a, CoordinateMidPoint(a, b), b}, first,
                          last <= first ? last + fOld.Count() : last, aLimit);
  }

 private:
  void Prepare(const TContour& aContour) {
    if (fOutline) return;
    const int32_t n = fOld.Count();
    TContour twice(fOld.BezierCurve());
    // Adds 2n + 1 points, so the second round is closed by point 0 again. For n = 4 the old
    // indexes are 0 1 2 3 0 1 2 3 0.
    for (int32_t i = 0; i <= 2 * n; ++i) twice.AddCopy(*fOld[i % n]);
    fOutline.emplace(twice);
    // Each on-curve point of aContour is the next original one at its place.
    fIndex.assign(size_t(aContour.Count()), -1);
    int32_t at = -1;
    for (int32_t i = 0; i < aContour.Count(); ++i) {
      const TTrueTypePoint& point = *aContour[i];
      if (!point.OnCurve) continue;
      // The search starts one past the last match and wraps round, so two on-curve points at the
      // same place find different originals. With at = 3 and n = 10 it tries 4 to 9, then 0 to 3.
      // Exact comparison works because on-curve points are copied, never moved, by the joins.
      for (int32_t step = 1; step <= n; ++step) {
        const int32_t k = ((at < 0 ? -1 : at) + step) % n;
        if (fOld[k]->OnCurve && fOld[k]->Coordinate == point.Coordinate) {
          at = k;
          fIndex[size_t(i)] = k;
          break;
        }
      }
    }
  }

  TContour fOld;
  std::optional<TOriginalOutline> fOutline;
  std::vector<int32_t> fIndex;
};

// The redundant-point clean-up, each run dropped only where the outline
// stays within the tolerance of the outline before simplification.
void DeleteRedundantPointsWithin(TContour& aContour, TOriginalRing& aOriginal, double aTolerance) {
  // The same clamp as in OptimizeSegment, so this last step keeps to the bound the joins had.
  const double limit = ClampedTolerance(aTolerance);
  DeleteRedundantPointsUnrounded(aContour, 0.25, 0.25, [&](int32_t aStart, int32_t aEnd, bool aWithStart) {
    // Without its start the piece before the run would end elsewhere.
    if (aWithStart && !(aContour[aStart]->Coordinate == aContour[aEnd]->Coordinate)) return false;
    return aOriginal.LineFits(aContour, aStart, aEnd, limit);
  });
}

}  // namespace

// The tracking of originals is dropped, not copied: it belongs to one OptimizeSegment run, whose
// original is a local there. That run therefore sets fOriginal and fOrigin only after its call of
// Assign.
void TOutlineSegment::Assign(const TOutlineSegment& aOutlineSegment) {
  if (&aOutlineSegment == this) return;
  fBezierCurve = aOutlineSegment.fBezierCurve;
  Points.Assign(aOutlineSegment.Points);
  fOriginal = nullptr;
  fOrigin.clear();
}

void TOutlineSegment::AddFirst() {
  if (!Points.IsEmpty()) Points.AddCopy(*Points.First());
}

void TOutlineSegment::AddPoint(const TTrueTypePoint& aPoint) { Points.AddCopy(aPoint); }

void TOutlineSegment::AddSegment(const TOutlineSegment& aSegment) {
  for (const TTrueTypePoint* point : aSegment.Points) Points.AddCopy(*point);
}

// The end point is left to the following segment, which begins with a copy of it: A B C and C D E
// give A B C D, without a second C.
void TOutlineSegment::AddToContour(TContour& aContour) const {
  for (int32_t i = 0; i + 1 < Points.Count(); ++i) aContour.AddCopy(*Points[i]);
}

// Points and fOrigin must shrink together, or later checks would compare with the wrong stretch.
// Outside a tracked run fOrigin is empty and only the point goes.
void TOutlineSegment::RemoveAt(int32_t aIndex) {
  Points.Delete(aIndex);
  if (size_t(aIndex) < fOrigin.size()) fOrigin.erase(fOrigin.begin() + aIndex);
}

// Looks at windows of on, off, on, off, on and turns two pieces into one by moving the first
// control and dropping the two points after it. A joined piece is not joined again in the same
// pass, since the next window that fits starts at its end: four pieces can become two, not one.
bool TOutlineSegment::SimplifyQuadratic(double aTolerance, double aLimit) {
  bool changed = false;
  const auto origin = [&](int32_t i) { return size_t(i) < fOrigin.size() ? fOrigin[size_t(i)] : -1; };
  for (int32_t i = 0; i + 4 < Points.Count(); ++i) {
    TTrueTypePoint* P[5];
    for (int k = 0; k < 5; ++k) P[k] = Points[i + k];
    if (!P[0]->OnCurve || P[1]->OnCurve || !P[2]->OnCurve || P[3]->OnCurve || !P[4]->OnCurve) continue;
    const TCoordinatePoint c[5] = {P[0]->Coordinate, P[1]->Coordinate, P[2]->Coordinate, P[3]->Coordinate,
                                   P[4]->Coordinate};
    // A middle point that is an extreme or an inflection stays, as a single quadratic could not
    // keep that shape.
    if (IsExtremeBetween(c[0], c[2], c[4]) || TIntersecting::IsInflection(c[0], c[1], c[2], c[3], c[4])) continue;
    const TJoinResult r = JoinQuadratics(c[0], c[1], c[2], c[3], c[4], true);
    // Written as a negated comparison so that a NaN error is refused too. An error equal to the
    // tolerance is also refused here, while SimplifyCubic accepts it.
    if (!r.Found || !(aTolerance > r.Error)) continue;
    const TBezierQuadratic joined = {c[0], r.Control1, c[4]};
    // In the reversed pass of OptimizeSegment the origins descend, so origin(i) is then the larger
    // index.
    if (fOriginal && !fOriginal->Fits(joined, origin(i), origin(i + 4), aLimit)) continue;
    P[1]->Coordinate = r.Control1;
    // The higher index goes first; the other order would shift the second target.
    RemoveAt(i + 3);
    RemoveAt(i + 2);
    changed = true;
  }
  return changed;
}

bool TOutlineSegment::SimplifyCubic(double aTolerance, double aLimit) {
  bool changed = false;
  const auto origin = [&](int32_t i) { return size_t(i) < fOrigin.size() ? fOrigin[size_t(i)] : -1; };
  int32_t i = 0;
  // The window is two cubic pieces of seven points: on, off, off, on, off, off, on.
  while (i + 6 < Points.Count()) {
    TTrueTypePoint* P[7];
    for (int k = 0; k < 7; ++k) P[k] = Points[i + k];
    const auto on = [&](int k) { return P[k]->OnCurve; };
    const auto c = [&](int k) { return P[k]->Coordinate; };
    if (on(0) && !on(1) && !on(2) && on(3) && !on(4) && !on(5) && on(6) && !IsExtremeBetween(c(0), c(3), c(6))) {
      const TJoinResult r = JoinCubics(c(0), c(1), c(2), c(3), c(4), c(5), c(6), false, aTolerance);
      const TBezierCubic joined = {c(0), r.Control1, r.Control2, c(6)};
      if (r.Found && aTolerance >= r.Error &&
          (!fOriginal || fOriginal->Fits(joined, origin(i), origin(i + 6), aLimit))) {
        P[1]->Coordinate = r.Control1;
        P[2]->Coordinate = r.Control2;
        P[1]->MarkReal();
        P[2]->MarkReal();
        // Drops the middle on-curve point and its two following controls, from the back so that
        // the lower indexes stay right.
        for (int k = 5; k >= 3; --k) RemoveAt(i + k);
        changed = true;
        // i stays in place, so the joined piece is tried at once with the piece after it. Three
        // pieces of 10 points can thus shrink to one of 4 in a single pass.
        continue;
      }
    }
    ++i;
  }
  return changed;
}

bool TOutlineSegment::SimplifyOnce(double aTolerance, double aLimit) {
  return fBezierCurve == bcQuadraticTTF ? SimplifyQuadratic(aTolerance, aLimit) : SimplifyCubic(aTolerance, aLimit);
}

void TOutlineSegment::Clean(const TOriginalOutline& aOriginal, double aLimit) {
  if (fBezierCurve != bcQuadraticTTF) return;
  // The points of a segment that was not simplified are the original ones.
  const auto origin = [&](int32_t i) { return fOrigin.empty() ? i : fOrigin[size_t(i)]; };
  const auto at = [&](int32_t i) { return Points[i]->Coordinate; };
  // Runs downwards, so a removal does not shift the points still to be visited. A control between
  // two on-curve points is dropped when it lies close to their midpoint: for (0,0) and (10,0), a
  // control at (5,0.5) is 0.5 away and qualifies, if the straight line also fits the original.
  for (int32_t n = Points.Count() - 2; n >= 1; --n) {
    const TTrueTypePoint *before = Points[n - 1], *point = Points[n], *after = Points[n + 1];
    if (point->OnCurve || !before->OnCurve || !after->OnCurve) continue;
    const TCoordinatePoint middle = CoordinateMidPoint(before->Coordinate, after->Coordinate);
    if (CoordinateDistance(point->Coordinate, middle) < 0.75 &&
        aOriginal.Fits(TBezierQuadratic{at(n - 1), middle, at(n + 1)}, origin(n - 1), origin(n + 1), aLimit))
      RemoveAt(n);
  }
  for (int32_t n = Points.Count() - 2; n >= 1; --n) {
    // The outer neighbours are read cyclically because n - 2 is -1 at n = 1 and n + 2 equals the
    // count at the other end.
    if (!TIntersecting::IsRedundantOnBetweenOffs(*Points.RealPoint(n - 2), *Points.RealPoint(n - 1), *Points[n],
                                                 *Points.RealPoint(n + 1), *Points.RealPoint(n + 2)))
      continue;
    // Without the point the two pieces meet at the implied midpoint of the controls.
    const bool startOn = Points[n - 2]->OnCurve, endOn = Points[n + 2]->OnCurve;
    const TCoordinatePoint start = startOn ? at(n - 2) : CoordinateMidPoint(at(n - 2), at(n - 1));
    // The point at n + 2 can be off-curve when this loop has just dropped an on-curve point there.
    // The piece then ends at the implied midpoint: controls (0,10) and (10,10) give (5,10).
    const TCoordinatePoint end = endOn ? at(n + 2) : CoordinateMidPoint(at(n + 1), at(n + 2));
    const TCoordinatePoint middle = CoordinateMidPoint(at(n - 1), at(n + 1));
    const std::vector<TBezierQuadratic> pieces = {{start, at(n - 1), middle}, {middle, at(n + 1), end}};
    // An implied end has no index in the original, so the compared stretch then stops at the
    // control n + 1.
    if (aOriginal.Fits(pieces, origin(n - 2), origin(endOn ? n + 2 : n + 1), aLimit)) RemoveAt(n);
  }
}

// Simplifies a working copy, first from its end backwards and then, if that joined something,
// forwards at half the tolerance. Both passes check against the untouched points at the full
// tolerance.
void TOutlineSegment::OptimizeSegment(double aTolerance) {
  TTimerScope timer(u"OptimizeSegment");
  if (Points.Count() < 5) return;
  const double tolerance = ClampedTolerance(aTolerance);
  TOutlineSegment work(fBezierCurve);
  work.Assign(*this);
  const TOriginalOutline original(Points);
  work.fOriginal = &original;
  work.fOrigin.resize(size_t(Points.Count()));
  for (int32_t k = 0; k < Points.Count(); ++k) work.fOrigin[size_t(k)] = k;
  // Points and origins are turned together, here and back again below, so that each point keeps
  // its own index.
  work.Points.Reverse();
  std::reverse(work.fOrigin.begin(), work.fOrigin.end());
  const bool changed = work.SimplifyOnce(tolerance, tolerance);
  work.Points.Reverse();
  std::reverse(work.fOrigin.begin(), work.fOrigin.end());
  if (changed) work.SimplifyOnce(tolerance / 2, tolerance);
  work.Clean(original, tolerance);
  // This segment is cleaned as well, since it stays as the result unless the copy has fewer
  // points; with equal counts the unjoined curve is kept.
  Clean(original, tolerance);
  work.fOriginal = nullptr;
  if (work.Points.Count() < Points.Count()) Assign(work);
}

// The segments live on the heap, so the reference stays valid when the vector grows; the walks
// hold on to it while adding points.
TOutlineSegment& TOutlineOptimizer::NewSegment(TBezierCurve aBezierCurve) {
  Segments.push_back(std::make_unique<TOutlineSegment>(aBezierCurve));
  return *Segments.back();
}

// Joins the end of the walk to its start. A single segment, where no cut was found, gets its first
// point again as its end. Otherwise an unfinished last segment runs on into the first one: S0 S1
// S2 becomes S2+S0, S1, so the rebuilt contour may start at another point. An empty last segment
// means the walk ended on a cut and nothing is left to join.
void TOutlineOptimizer::CloseRing(const TContour& aContour) {
  if (Segments.size() == 1) {
    Segments.front()->AddFirst();
    return;
  }
  if (Segments.back()->IsEmpty() || !aContour.Closed()) return;
  Segments.back()->AddSegment(*Segments.front());
  Segments.front() = std::move(Segments.back());
  Segments.pop_back();
}

void TOutlineOptimizer::Rebuild(TContour& aContour) {
  for (const auto& segment : Segments) segment->OptimizeSegment(Tolerance);
  // The segments own copies, so the contour can be cleared before it is refilled.
  aContour.Clear();
  for (const auto& segment : Segments) segment->AddToContour(aContour);
}

void TOutlineOptimizer::OptimizeQuadratic(TContour& aContour) {
  aContour.MarkAllOrg();
  for (int pass = 0; pass < 2; ++pass) {
    aContour.InsertOnCurveExtremePoints(true, nullptr, true, true, {});
    aContour.AddOffCurvesBetweenOnCurves();
  }
  if (aContour.Count() < 5) return;
  const bool startsOnCurve = aContour.First()->OnCurve;
  TOutlineSegment* segment = &NewSegment(bcQuadraticTTF);
  // When point 0 is a control, the walk starts at point 1 and reaches point 0 through the cyclic
  // index as the control of the last piece: with six points it visits 1, 3 and 5, and at 5 the
  // control is 6, which wraps to 0.
  int32_t i = startsOnCurve ? 0 : 1;
  while (i < aContour.Count()) {
    const TTrueTypePoint *A = aContour.RealPoint(i), *B = aContour.RealPoint(i + 1), *C = aContour.RealPoint(i + 2),
                         *D = aContour.RealPoint(i + 3), *E = aContour.RealPoint(i + 4);
    segment->AddPoint(*A);
    segment->AddPoint(*B);
    bool close = B->OnCurve;
    // Two on-curve points in a row are a straight line, which becomes a segment of its own.
    if (B->OnCurve) {
      i += 1;
    } else {
      i += 2;
      // Cuts at C when a line follows or C is an extreme. C is added only for a cut; otherwise the
      // next turn adds it as its A.
      if (D->OnCurve || IsExtremeBetween(A->Coordinate, C->Coordinate, E->Coordinate)) {
        segment->AddPoint(*C);
        close = true;
      }
    }
    if (close) segment = &NewSegment(bcQuadraticTTF);
  }
  TOriginalRing original(aContour);
  CloseRing(aContour);
  Rebuild(aContour);
  // The walk began one point late, so the last point is turned to the front to start the contour
  // off-curve again.
  if (aContour.Closed() && !startsOnCurve) aContour.SetFirstPoint(aContour.Count() - 1);
  DeleteRedundantPointsWithin(aContour, original, Tolerance);
  aContour.FixDuplicateKnots();
}

void TOutlineOptimizer::OptimizeCubic(TContour& aContour) {
  if (ForceOnCurveExtremePoints) aContour.InsertOnCurveExtremePoints(true, nullptr, true, true, {});
  aContour.AddOffCurvesBetweenOnCurves();
  if (aContour.Count() < 7) return;
  TOutlineSegment* segment = &NewSegment(bcCubicCFF);
  // Finds the first on-curve point, counting on controls that come in pairs: point 0, 1 or 2.
  int32_t i = aContour.First()->OnCurve ? 0 : aContour[1]->OnCurve ? 1 : 2;
  while (i < aContour.Count()) {
    const int32_t at = i;
    const TTrueTypePoint *A = aContour.RealPoint(at), *B = aContour.RealPoint(at + 1), *C = aContour.RealPoint(at + 2),
                         *D = aContour.RealPoint(at + 3), *E = aContour.RealPoint(at + 4),
                         *G = aContour.RealPoint(at + 6);
    segment->AddPoint(*A);
    segment->AddPoint(*B);
    bool close = B->OnCurve;
    if (B->OnCurve) {
      i += 1;
    } else {
      i += 3;
      segment->AddPoint(*C);
      const TCoordinatePoint d = D->Coordinate;
      // Cuts at D before a line, at an extreme, where D nearly falls on either end, or at a
      // corner. An angle of 175 is 5 away from 180 and passes; 165 is 15 away and cuts.
      close = E->OnCurve || IsExtremeBetween(A->Coordinate, d, G->Coordinate) ||
              TIntersecting::SamePoint(d, A->Coordinate, 0.1) || TIntersecting::SamePoint(d, G->Coordinate, 0.1) ||
              std::fabs(aContour.AngleAtIndex(at + 3) - 180) > 10;
      if (close) segment->AddPoint(*D);
    }
    if (close) segment = &NewSegment(bcCubicCFF);
  }
  TOriginalRing original(aContour);
  CloseRing(aContour);
  Rebuild(aContour);
  DeleteRedundantPointsWithin(aContour, original, Tolerance);
}

void TOutlineOptimizer::OptimizeOutline(TContour& aContour) {
  // Segments of an earlier call would be rebuilt into this contour.
  Segments.clear();
  if (aContour.Count() < 2) return;
  if (aContour.BezierCurve() == bcQuadraticTTF)
    OptimizeQuadratic(aContour);
  else
    OptimizeCubic(aContour);
}

// Works in place. After a rebuild the contour holds new point objects, so point pointers taken
// before the call must not be used.
void TContour::OptimizeContour(double aTolerance, bool aForceOnCurveExtremePoints) {
  if (Count() < 2) return;
  TOutlineOptimizer optimizer;
  optimizer.Tolerance = aTolerance;
  optimizer.ForceOnCurveExtremePoints = aForceOnCurveExtremePoints;
  optimizer.OptimizeOutline(*this);
}

}  // namespace glyphtide
