/*
 * Builds affine matrices and applies them to points. The in-place operations each describe one
 * elementary transform and pass it to a shared helper that multiplies it onto the right of the
 * caller's matrix, so the order of calls decides the result. The functions that return a matrix
 * start from the identity that a new TCM holds.
 */
#include "fontdata/matrix.h"

#include <cmath>

#include "fontdata/comparisons.h"

namespace glyphtide {

namespace {

// MatrixMultiply fills a local result and returns it, so aMatrix can be both operand and
// destination.
void MultiplyRight(TCM& aMatrix, const TCM& aTransform) { aMatrix = MatrixMultiply(aMatrix, aTransform); }

}  // namespace

void MatrixSetIdentity(TCM& aMatrix) { aMatrix = TCM{}; }

void MatrixSetTranslation(TCM& aMatrix, double aDx, double aDy) {
  MatrixSetIdentity(aMatrix);
  MatrixTranslate(aMatrix, aDx, aDy);
}

TCM MatrixFromAffine(double aOffsetX, double aOffsetY, double aXScale, double aYScale, double aScale01,
                     double aScale10) {
  // aScale01 stands in row 1, so it feeds x into y: offsets 10 and 20, scales 1, aScale01 0.5 and
  // aScale10 0 take (4, 0) to (14, 22).
  return TCM{{{aXScale, aScale10, aOffsetX}, {aScale01, aYScale, aOffsetY}, {0, 0, 1}}};
}

TCM MatrixMultiply(const TCM& a, const TCM& b) {
  TCM result;
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 3; ++col) {
      result.M[row][col] = a.M[row][0] * b.M[0][col] + a.M[row][1] * b.M[1][col] + a.M[row][2] * b.M[2][col];
    }
  }
  return result;
}

void MatrixTranslate(TCM& aMatrix, double aDx, double aDy) {
  MultiplyRight(aMatrix, TCM{{{1, 0, aDx}, {0, 1, aDy}, {0, 0, 1}}});
}

void MatrixTranslateByPoint(TCM& aMatrix, const TCoordinatePoint& aPoint) {
  MatrixTranslate(aMatrix, aPoint.X, aPoint.Y);
}

void MatrixScale(TCM& aMatrix, double aSx, double aSy) {
  MultiplyRight(aMatrix, TCM{{{aSx, 0, 0}, {0, aSy, 0}, {0, 0, 1}}});
}

void MatrixScaleUniform(TCM& aMatrix, double aScale) { MatrixScale(aMatrix, aScale, aScale); }

void MatrixRotate(TCM& aMatrix, double aAngle) {
  const double c = std::cos(aAngle);
  const double s = std::sin(aAngle);
  MultiplyRight(aMatrix, TCM{{{c, -s, 0}, {s, c, 0}, {0, 0, 1}}});
}

void MatrixSkew(TCM& aMatrix, double aAngleX, double aAngleY) {
  MultiplyRight(aMatrix, TCM{{{1, std::tan(aAngleX), 0}, {std::tan(aAngleY), 1, 0}, {0, 0, 1}}});
}

void MatrixScaleAroundPoint(TCM& aMatrix, const TCoordinatePoint& aCentre, double aSx, double aSy) {
  // With centre (10, 0) and scale 2, the point (15, 0) moves to 5, doubles to 10 and returns to
  // 20, while the centre itself stays put.
  MatrixTranslate(aMatrix, aCentre.X, aCentre.Y);
  MatrixScale(aMatrix, aSx, aSy);
  MatrixTranslate(aMatrix, -aCentre.X, -aCentre.Y);
}

TCoordinatePoint MatrixTransformCoordinate(const TCM& aMatrix, const TCoordinatePoint& aPoint) {
  const auto& m = aMatrix.M;
  // The bottom row is not used and nothing is divided by it, so the matrix must be affine.
  return {m[0][0] * aPoint.X + m[0][1] * aPoint.Y + m[0][2], m[1][0] * aPoint.X + m[1][1] * aPoint.Y + m[1][2]};
}

TPoint MatrixTransformIntPoint(const TCM& aMatrix, const TPoint& aPoint) {
  return MatrixTransformCoordinate(aMatrix, CoordinateFromIntPoint(aPoint)).AsPoint();
}

bool MatrixIsIdentity(const TCM& aMatrix) { return aMatrix == TCM{}; }

bool MatrixIsDefaultFontMatrix(const TCM& aMatrix) { return aMatrix == TCM{{{0.001, 0, 0}, {0, 0.001, 0}, {0, 0, 1}}}; }

bool MatrixAlmostEqual(const TCM& a, const TCM& b) {
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 3; ++col) {
      if (!AlmostEqual(a.M[row][col], b.M[row][col])) return false;
    }
  }
  return true;
}

void MatrixRoundElements(TCM& aMatrix) {
  for (auto& row : aMatrix.M) {
    // 0.00048828125 becomes 48.828125, then 49, then 0.00049; an element smaller in size than
    // 0.000005 becomes zero.
    for (double& value : row) value = RoundHalfEven(value * 100000) / 100000;
  }
}

TCM RotateAroundPointMatrix(double x, double y, double aAngle) {
  TCM result;
  MatrixTranslate(result, x, y);
  MatrixRotate(result, aAngle);
  MatrixTranslate(result, -x, -y);
  return result;
}

TCM ScaleAroundPointMatrix(double aSx, double aSy, const TCoordinatePoint& aCentre) {
  TCM result;
  MatrixScaleAroundPoint(result, aCentre, aSx, aSy);
  return result;
}

}  // namespace glyphtide
