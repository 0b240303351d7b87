// Helpers of the geometry tests: contours from point tables, point
// comparisons and seeded random curves.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "geometry/bezier.h"
#include "geometry/contour.h"
#include "testing/test_support.h"

namespace glyphtide::testing {

struct PointSpec {
  double X;
  double Y;
  bool OnCurve;
};

inline std::unique_ptr<TContour> MakeContour(TBezierCurve aKind, std::initializer_list<PointSpec> aPoints,
                                             bool aClosed = true) {
  auto contour = std::make_unique<TContour>(aKind);
  for (const PointSpec& p : aPoints) contour->AddNewPointDouble(p.X, p.Y, p.OnCurve);
  contour->SetClosed(aClosed);
  return contour;
}

// The coordinates of the contour's points in order.
inline std::vector<TCoordinatePoint> Coordinates(const TContour& aContour) {
  std::vector<TCoordinatePoint> result;
  for (const TTrueTypePoint* p : aContour) result.push_back(p->Coordinate);
  return result;
}

#define EXPECT_POINT_NEAR(actual, expected, tolerance)                           \
  do {                                                                           \
    const ::glyphtide::TCoordinatePoint actualPoint_ = (actual);                 \
    const ::glyphtide::TCoordinatePoint expectedPoint_ = (expected);             \
    EXPECT_NEAR(actualPoint_.X, expectedPoint_.X, tolerance) << "X of " #actual; \
    EXPECT_NEAR(actualPoint_.Y, expectedPoint_.Y, tolerance) << "Y of " #actual; \
  } while (false)

// Random curves from a fixed seed, coordinates in -500..500.
class RandomCurves {
 public:
  explicit RandomCurves(uint32_t aSeed) : fEngine(aSeed) {}

  double Coordinate() { return std::uniform_real_distribution<double>(-500, 500)(fEngine); }
  double Unit() { return std::uniform_real_distribution<double>(0, 1)(fEngine); }
  double Between(double a, double b) { return std::uniform_real_distribution<double>(a, b)(fEngine); }
  TCoordinatePoint Point() { return {Coordinate(), Coordinate()}; }
  TBezierQuadratic Quadratic() { return {Point(), Point(), Point()}; }
  TBezierCubic Cubic() { return {Point(), Point(), Point(), Point()}; }

 private:
  std::mt19937 fEngine;
};

// Python text of a point, a curve and a number, exact to the last bit, and
// of a tuple of such texts.
std::string PyNumber(double aValue);
std::string PyTuple(std::initializer_list<std::string> aItems);
std::string PyPoint(const TCoordinatePoint& aPoint);
std::string PyCurve(const TBezierQuadratic& aCurve);
std::string PyCurve(const TBezierCubic& aCurve);

// Runs aBody after "from fontTools.misc.bezierTools import *" with
// /usr/bin/python3 and returns the numbers of each printed line; fails the
// test when the script fails.
std::vector<std::vector<double>> RunFontTools(const std::string& aBody);

}  // namespace glyphtide::testing
