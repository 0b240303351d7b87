// 3 x 3 affine matrices of outlines, row-major, element M[row][col]; a point
// maps to x' = M[0][0]x + M[0][1]y + M[0][2], y' = M[1][0]x + M[1][1]y + M[1][2].
//
// Every operation on a matrix multiplies on the right (M := M x T), so the
// operation applied last in code acts first on a point: after
//   MatrixSetIdentity(m); MatrixTranslate(m, 10, 0); MatrixScale(m, 2, 2);
// a point is scaled first and translated afterwards.
#pragma once

#include <cstddef>

#include "fontdata/coordinate_point.h"
#include "fontdata/int_geometry.h"

namespace glyphtide {

struct TCM {
  double M[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};

  double* operator[](size_t aRow) { return M[aRow]; }
  const double* operator[](size_t aRow) const { return M[aRow]; }

  static TCM Identity() { return TCM{}; }

  // Exact comparison of all nine elements.
  friend bool operator==(const TCM&, const TCM&) = default;
};

void MatrixSetIdentity(TCM& aMatrix);
void MatrixSetTranslation(TCM& aMatrix, double aDx, double aDy);
// [[aXScale, aScale10, aOffsetX], [aScale01, aYScale, aOffsetY], [0, 0, 1]]
// (the argument order of a TrueType composite member).
TCM MatrixFromAffine(double aOffsetX, double aOffsetY, double aXScale, double aYScale, double aScale01,
                     double aScale10);
// The ordinary product A x B.
TCM MatrixMultiply(const TCM& a, const TCM& b);

void MatrixTranslate(TCM& aMatrix, double aDx, double aDy);
void MatrixTranslateByPoint(TCM& aMatrix, const TCoordinatePoint& aPoint);
void MatrixScale(TCM& aMatrix, double aSx, double aSy);
void MatrixScaleUniform(TCM& aMatrix, double aScale);
// T = [[cos, -sin, 0], [sin, cos, 0], [0, 0, 1]], angle in radians.
void MatrixRotate(TCM& aMatrix, double aAngle);
// T = [[1, tan a, 0], [tan b, 1, 0], [0, 0, 1]], angles in radians.
void MatrixSkew(TCM& aMatrix, double aAngleX, double aAngleY);
// Translate by the centre, scale, translate back: a scale about the centre.
void MatrixScaleAroundPoint(TCM& aMatrix, const TCoordinatePoint& aCentre, double aSx, double aSy);

TCoordinatePoint MatrixTransformCoordinate(const TCM& aMatrix, const TCoordinatePoint& aPoint);
// The result coordinates rounded with RoundToInt.
TPoint MatrixTransformIntPoint(const TCM& aMatrix, const TPoint& aPoint);

// Exact equality with the identity.
bool MatrixIsIdentity(const TCM& aMatrix);
// Exact equality with [[0.001, 0, 0], [0, 0.001, 0], [0, 0, 1]] (the CFF default FontMatrix).
bool MatrixIsDefaultFontMatrix(const TCM& aMatrix);
// AlmostEqual on all nine elements.
bool MatrixAlmostEqual(const TCM& a, const TCM& b);
// Every element rounded to five decimal places.
void MatrixRoundElements(TCM& aMatrix);

// A rotation by aAngle radians about (x, y).
TCM RotateAroundPointMatrix(double x, double y, double aAngle);
// A scale about aCentre.
TCM ScaleAroundPointMatrix(double aSx, double aSy, const TCoordinatePoint& aCentre);

}  // namespace glyphtide
