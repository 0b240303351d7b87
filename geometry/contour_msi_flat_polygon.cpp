// The flattened contour of the even-odd test, and when a curve may be
// taken as its chord without changing the count or the last kept point.
#include "geometry/contour_msi_flat_polygon.h"

#include <algorithm>
#include <cmath>

#include "fontdata/comparisons.h"
#include "geometry/intersecting.h"

namespace glyphtide {

namespace {

// Deep enough for any curve of font size; guards against non-finite input.
constexpr int kMaxFlattenDepth = 40;
// Beyond the rounding of flattened points of coordinates up to
// kMaxCoordinate (about 1e-9 after 40 halvings).
constexpr double kSlack = 1e-6;
constexpr double kMaxCoordinate = 1e5;
constexpr double kMaxSlopeRatio = 1e3;

bool SameSigns(const double* aValues, int aCount) {
  bool positive = true, negative = true;
  for (int k = 0; k < aCount; ++k) {
    positive = positive && aValues[k] >= 0;
    negative = negative && aValues[k] <= 0;
  }
  return positive || negative;
}

}  // namespace

void TFlatPolygon::AddQuadraticPiece(const TBezierQuadratic& aCurve) { AddQuadratic(aCurve, 0, 1, 0); }

void TFlatPolygon::AddCubicPiece(const TBezierCubic& aCurve) { AddCubic(aCurve, 0, 1, 0); }

void TFlatPolygon::AddQuadratic(const TBezierQuadratic& aCurve, double aT0, double aT1, int aDepth) {
  const TCoordinatePoint points[3] = {aCurve.PointA, aCurve.PointB, aCurve.PointC};
  if (aDepth >= kMaxFlattenDepth || AllOnOneSide(points, 3) || TIntersecting::Flat(aCurve, aT1 - aT0)) {
    AddLine(aCurve.PointA, aCurve.PointC);
    return;
  }
  AddPoint(aCurve.PointA);
  if (fQuickPieces && ChordSuffices(points, 3)) {
    AddPoint(aCurve.PointC);
    return;
  }
  TBezierQuadratic left, right;
  TIntersecting::SubDivideBezier(aCurve, left, right);
  const double m = (aT0 + aT1) / 2;
  AddQuadratic(left, aT0, m, aDepth + 1);
  AddQuadratic(right, m, aT1, aDepth + 1);
}

void TFlatPolygon::AddCubic(const TBezierCubic& aCurve, double aT0, double aT1, int aDepth) {
  const TCoordinatePoint points[4] = {aCurve.PointA, aCurve.PointB, aCurve.PointC, aCurve.PointD};
  if (aDepth >= kMaxFlattenDepth || AllOnOneSide(points, 4) || TIntersecting::FlatCubic(aCurve, aT1 - aT0)) {
    AddLine(aCurve.PointA, aCurve.PointD);
    return;
  }
  AddPoint(aCurve.PointA);
  if (fQuickPieces && ChordSuffices(points, 4)) {
    AddPoint(aCurve.PointD);
    return;
  }
  TBezierCubic left, right;
  TIntersecting::SubDivideBezierCubic(aCurve, left, right);
  const double m = (aT0 + aT1) / 2;
  AddCubic(left, aT0, m, aDepth + 1);
  AddCubic(right, m, aT1, aDepth + 1);
}

// Called with the start S of a curve (a piece or a half on the way down)
// just added. The walk point by point would add the flattened points B(t)
// at halvings of t, then the end E. The chord
// S-E gives the same count and leaves E as the last kept point when:
//  - S is the last kept point, and the first point is farther than the drop
//    distance from the curve's box: only the last kept point drops points;
//  - x and y are monotonic along the curve (control point differences dx_k,
//    dy_k of one sign each), s = min(|dx_k| + |dy_k|) > 0, G = max |dy_k|;
//  - S and E lie at least D >= 4 (G / s) 1e-4 from the line y = fY. The last
//    part [t, 1] of the walk has a parent [t', 1] whose control points reach
//    the line, so |B(t').y - E.y| >= D and 1 - t' >= D / (n G) (n the
//    degree); along the curve |x'| + |y'| >= n s, so B(t) and every earlier
//    point lie more than 1e-4 from E in x or y: E is kept by both;
//  - the curve lies wholly left or right of fX by a margin. An edge (v, w)
//    counts when it joins the two sides of the line; its crossing lies
//    between v.x and w.x, except when v or w lies up to 1e-7 above the line
//    (the line's own tolerance), where it may lie beyond them by
//    1e-7 |dx| / |dy| of the edge. Within D / 2 of the line y' is at least
//    n G tau^(n-1), tau = D / (2 n G), and |x'| at most n max |dx_k|; an
//    edge reaching farther has |dy| > D / 2. With the margin above that
//    bound, left of fX no edge is counted, right of it every edge between
//    the sides is: the parity is that of S and E, as for the chord.
bool TFlatPolygon::ChordSuffices(const TCoordinatePoint* aPoints, int aCount) const {
  const TCoordinatePoint& start = aPoints[0];
  const TCoordinatePoint& end = aPoints[aCount - 1];
  if (fCount == 0 || fBack.X != start.X || fBack.Y != start.Y) return false;
  if (!(std::fabs(fX) <= kMaxCoordinate && std::fabs(fY) <= kMaxCoordinate)) return false;
  double left = start.X, right = start.X, bottom = start.Y, top = start.Y;
  for (int k = 0; k < aCount; ++k) {
    const TCoordinatePoint& p = aPoints[k];
    if (!(std::fabs(p.X) <= kMaxCoordinate && std::fabs(p.Y) <= kMaxCoordinate)) return false;
    left = std::min(left, p.X);
    right = std::max(right, p.X);
    bottom = std::min(bottom, p.Y);
    top = std::max(top, p.Y);
  }
  if (left <= fX && right >= fX) return false;
  const double reach = TFlatPolygon::kDropDistance + kSlack;
  if (fFirst.X >= left - reach && fFirst.X <= right + reach && fFirst.Y >= bottom - reach && fFirst.Y <= top + reach)
    return false;
  double dx[3], dy[3];
  double greatestDY = 0, greatestDX = 0, smallestStep = INFINITY;
  for (int k = 0; k + 1 < aCount; ++k) {
    dx[k] = aPoints[k + 1].X - aPoints[k].X;
    dy[k] = aPoints[k + 1].Y - aPoints[k].Y;
    greatestDY = std::max(greatestDY, std::fabs(dy[k]));
    greatestDX = std::max(greatestDX, std::fabs(dx[k]));
    smallestStep = std::min(smallestStep, std::fabs(dx[k]) + std::fabs(dy[k]));
  }
  const int degree = aCount - 1;
  if (!SameSigns(dx, degree) || !SameSigns(dy, degree) || !(smallestStep > 0) || !(greatestDY > 0)) return false;
  const double distance = std::min(std::fabs(start.Y - fY), std::fabs(end.Y - fY));
  if (!(distance >= 4 * (greatestDY / smallestStep) * (TFlatPolygon::kDropDistance + kSlack) + kSlack)) return false;
  const double half = distance / 2;
  const double tau = std::min(half / (degree * greatestDY), 0.5);
  const double leastDY = greatestDY * (degree == 2 ? tau : tau * tau);
  const double ratio = std::max(greatestDX / leastDY, (right - left) / (half - kSlack));
  if (!(ratio <= kMaxSlopeRatio)) return false;
  const double margin = 2 * ratio * cAlmostEqualTolerance + kSlack;
  return right <= fX - margin || left >= fX + margin;
}

bool TFlatPolygon::Contains() {
  if (fCount > 1) CountEdge(fBack, fFirst);
  return fInside;
}

bool TFlatPolygon::AllOnOneSide(const TCoordinatePoint* aPoints, int aCount) const {
  bool below = true, above = true;
  for (int k = 0; k < aCount; ++k) {
    below = below && LessNotAlmostEqual(aPoints[k].Y, fY);
    above = above && GreaterNotAlmostEqual(aPoints[k].Y, fY);
  }
  return below || above;
}

}  // namespace glyphtide
