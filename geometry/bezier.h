// One quadratic or cubic Bézier piece as a value, and the pure curve
// mathematics on it: evaluation, splitting, pieces, straightness, the
// direction points near the ends, length by sampling and degree raising.
// Parameters t run from 0 at the first point to 1 at the last.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "geometry/geometry_types.h"

namespace glyphtide {

struct TBezierQuadratic {
  TCoordinatePoint PointA;  // start, on-curve
  TCoordinatePoint PointB;  // control point
  TCoordinatePoint PointC;  // end, on-curve

  // Length of the control polygon, not of the curve.
  double Length() const;
  // The same curve walked backwards.
  void Swap();
};

struct TBezierCubic {
  TCoordinatePoint PointA;
  TCoordinatePoint PointB;
  TCoordinatePoint PointC;
  TCoordinatePoint PointD;

  void Swap();
};

// A growable list of doubles: equation roots or curve parameters.
class TDoubleList {
 public:
  int32_t Count() const { return static_cast<int32_t>(fItems.size()); }
  bool IsEmpty() const { return fItems.empty(); }
  // Raises EListError outside 0..Count-1.
  double operator[](int32_t aIndex) const;
  void Add(double aValue) { fItems.push_back(aValue); }
  void Clear() { fItems.clear(); }
  void Sort();
  std::vector<double>::const_iterator begin() const { return fItems.begin(); }
  std::vector<double>::const_iterator end() const { return fItems.end(); }

 private:
  std::vector<double> fItems;
};

using TSolutions = TDoubleList;
using TExtremes = TDoubleList;

// Split results: (P0, L, M, R, P2) for a quadratic, whose halves are
// (P0, L, M) and (M, R, P2); seven points for a cubic, halves the first
// four and the last four.
using TQuadraticSplit = std::array<TCoordinatePoint, 5>;
using TCubicSplit = std::array<TCoordinatePoint, 7>;

TCoordinatePoint QuadraticPointAt(const TCoordinatePoint& aP0, const TCoordinatePoint& aP1, const TCoordinatePoint& aP2,
                                  double aT);
TCoordinatePoint QuadraticPointAt(const TBezierQuadratic& aCurve, double aT);
TCoordinatePoint CubicPointAt(const TCoordinatePoint& aP0, const TCoordinatePoint& aP1, const TCoordinatePoint& aP2,
                              const TCoordinatePoint& aP3, double aT);
TCoordinatePoint CubicPointAt(const TBezierCubic& aCurve, double aT);

TQuadraticSplit SplitQuadratic(const TBezierQuadratic& aCurve, double aT);
TCubicSplit SplitCubic(const TBezierCubic& aCurve, double aT);
TBezierQuadratic QuadraticSplitLeft(const TQuadraticSplit& aSplit);
TBezierQuadratic QuadraticSplitRight(const TQuadraticSplit& aSplit);
TBezierCubic CubicSplitLeft(const TCubicSplit& aSplit);
TBezierCubic CubicSplitRight(const TCubicSplit& aSplit);

// The piece between t = a and t = b as a curve of the same degree. The
// quadratic form gives three copies of the point at a when a > b, a < 0 or
// a = 1; the cubic form has no such guard.
TBezierQuadratic QuadraticPiece(const TCoordinatePoint& aP0, const TCoordinatePoint& aP1, const TCoordinatePoint& aP2,
                                double a, double b);
TBezierCubic CubicPiece(const TCoordinatePoint& aP0, const TCoordinatePoint& aP1, const TCoordinatePoint& aP2,
                        const TCoordinatePoint& aP3, double a, double b);

// The cross product of PQ and PR is within 1e-7 of 0 (an absolute test).
bool PointsCollinear(const TCoordinatePoint& aP, const TCoordinatePoint& aQ, const TCoordinatePoint& aR);
bool QuadraticIsStraight(const TBezierQuadratic& aCurve);
bool CubicIsStraight(const TBezierCubic& aCurve);

// The first of the curve points at t = 0.5, 0.25, ... that lies closer than
// 0.02 to the start (or the end), or the point at t = 0.5^14.
TCoordinatePoint PointCloseToCurveStart(const TBezierQuadratic& aCurve);
TCoordinatePoint PointCloseToCurveStart(const TBezierCubic& aCurve);
TCoordinatePoint PointCloseToCurveEnd(const TBezierQuadratic& aCurve);
TCoordinatePoint PointCloseToCurveEnd(const TBezierCubic& aCurve);

// Length of the polyline through the curve points at t = 0, 0.001, ..., 1.
double CurveLengthBySampling(const TBezierQuadratic& aCurve);
double CurveLengthBySampling(const TBezierCubic& aCurve);

TBezierCubic ElevateQuadraticToCubic(const TCoordinatePoint& aP0, const TCoordinatePoint& aP1,
                                     const TCoordinatePoint& aP2);

}  // namespace glyphtide
