// Points where a curve meets a circle: an exhaustive subdivision that keeps
// the piece ends whose distance to the centre comes closest to the radius.
#include <cmath>
#include <utility>

#include "geometry/intersecting.h"

namespace glyphtide {

namespace {

// Keeps one match per spot. A point less than 5 from a stored match competes with it, and the
// smaller distance error wins, with the earlier one kept on a tie. A new spot is added only while
// fewer than four are stored; later ones are dropped.
void Offer(TIntersectingData& aData, const TCoordinatePoint& aPoint, double aDistance, double aT) {
  for (int32_t i = 0; i < aData.NumberOfMatches; ++i) {
    TIntersectingDataMatch& match = aData.Match[static_cast<size_t>(i)];
    if (CoordinateDistance(match.Point, aPoint) < 5) {
      if (match.Distance > aDistance) match = {aT, aDistance, aPoint};
      return;
    }
  }
  if (aData.NumberOfMatches < 4) aData.Match[static_cast<size_t>(aData.NumberOfMatches++)] = {aT, aDistance, aPoint};
}

const TCoordinatePoint& Start(const TBezierQuadratic& c) { return c.PointA; }
const TCoordinatePoint& Start(const TBezierCubic& c) { return c.PointA; }
const TCoordinatePoint& End(const TBezierQuadratic& c) { return c.PointC; }
const TCoordinatePoint& End(const TBezierCubic& c) { return c.PointD; }
void Halve(const TBezierQuadratic& c, TBezierQuadratic& l, TBezierQuadratic& r) {
  TIntersecting::SubDivideBezier(c, l, r);
}
void Halve(const TBezierCubic& c, TBezierCubic& l, TBezierCubic& r) { TIntersecting::SubDivideBezierCubic(c, l, r); }

// Offers the end nearer to the circle if it is less than 3 off, and neither end when both are
// equally far. There is no pruning: from the range 0..1 the halving goes down 13 levels to 8192
// pieces, whatever the curve.
template <class Curve>
void Search(TIntersectingData& aData, const Curve& aPiece, const TCoordinatePoint& aCentre, double aRadius, double a,
            double b) {
  const double e1 = std::fabs(CoordinateDistance(aCentre, Start(aPiece)) - aRadius);
  const double e2 = std::fabs(CoordinateDistance(aCentre, End(aPiece)) - aRadius);
  if (e1 < e2 && e1 < 3) Offer(aData, Start(aPiece), e1, a);
  if (e1 > e2 && e2 < 3) Offer(aData, End(aPiece), e2, b);
  const double h = (b - a) / 2;
  // Written as a negation so that a NaN range stops the recursion too.
  if (!(h >= 1e-4)) return;
  Curve left, right;
  Halve(aPiece, left, right);
  Search(aData, left, aCentre, aRadius, a, b - h);
  Search(aData, right, aCentre, aRadius, a + h, b);
}

template <class Curve>
TIntersectingData CurveWithCircle(const Curve& aCurve, const TCoordinatePoint& aCentre, double aRadius) {
  TIntersectingData data;
  Search(data, aCurve, aCentre, aRadius, 0, 1);
  // Matches come in the order found, not by T. The whole curve is offered first, so its end at T 1
  // can be stored before a match at T 0.25 from the left half. Only the first two are put in
  // order.
  if (data.NumberOfMatches >= 2 && data.Match[0].T > data.Match[1].T) std::swap(data.Match[0], data.Match[1]);
  return data;
}

}  // namespace

TIntersectingData TIntersecting::IntersectingBezierWithCircle(const TBezierQuadratic& TheBezier,
                                                              const TCoordinatePoint& aCircleMid,
                                                              double aCircleRadius) {
  return CurveWithCircle(TheBezier, aCircleMid, aCircleRadius);
}

TIntersectingData TIntersecting::IntersectingBezierCubicWithCircle(const TBezierCubic& TheBezier,
                                                                   const TCoordinatePoint& aCircleMid,
                                                                   double aCircleRadius) {
  return CurveWithCircle(TheBezier, aCircleMid, aCircleRadius);
}

}  // namespace glyphtide
