// The even-odd rule at a point, counted on the adaptively flattened outline
// of a working contour edge by edge as the flattened points come. Points
// within 1e-4 of the last kept point or of the first point are dropped.
#pragma once

#include <cmath>
#include <cstdint>

#include "fontdata/comparisons.h"
#include "geometry/bezier.h"
#include "geometry/geometry_types.h"

namespace glyphtide {

class TFlatPolygon {
 public:
  // aQuickPieces takes a curve as its chord where its flattened points
  // cannot change the count or the last kept point (see ChordSuffices);
  // false walks every curve point by point.
  TFlatPolygon(double aX, double aY, bool aQuickPieces = true) : fX(aX), fY(aY), fQuickPieces(aQuickPieces) {}

  static constexpr double kDropDistance = 1e-4;

  void AddPoint(const TCoordinatePoint& aPoint) {
    if (fCount == 0) {
      fFirst = fBack = aPoint;
      fCount = 1;
      return;
    }
    if (Near(fBack, aPoint) || Near(fFirst, aPoint)) return;
    CountEdge(fBack, aPoint);
    fBack = aPoint;
    ++fCount;
  }
  // A point AddPoint is known to keep, after the first one.
  void AddKeptPoint(const TCoordinatePoint& aPoint) {
    CountEdge(fBack, aPoint);
    fBack = aPoint;
    ++fCount;
  }
  void AddLine(const TCoordinatePoint& aFrom, const TCoordinatePoint& aTo) {
    AddPoint(aFrom);
    AddPoint(aTo);
  }
  // Whole pieces (t from 0 to 1).
  void AddQuadraticPiece(const TBezierQuadratic& aCurve);
  void AddCubicPiece(const TBezierCubic& aCurve);

  // The result of the even-odd rule, the closing edge included.
  bool Contains();
  // The last point kept so far.
  const TCoordinatePoint& Back() const { return fBack; }
  // Points this close in x and y drop the later one.
  static bool Near(const TCoordinatePoint& a, const TCoordinatePoint& b) {
    return std::fabs(a.X - b.X) <= kDropDistance && std::fabs(a.Y - b.Y) <= kDropDistance;
  }

 private:
  void AddQuadratic(const TBezierQuadratic& aCurve, double aT0, double aT1, int aDepth);
  void AddCubic(const TBezierCubic& aCurve, double aT0, double aT1, int aDepth);
  bool ChordSuffices(const TCoordinatePoint* aPoints, int aCount) const;
  void CountEdge(const TCoordinatePoint& v, const TCoordinatePoint& w) {
    const bool counts = (LessOrAlmostEqual(v.Y, fY) && LessNotAlmostEqual(fY, w.Y)) ||
                        (LessOrAlmostEqual(w.Y, fY) && LessNotAlmostEqual(fY, v.Y));
    if (counts && LessNotAlmostEqual(fX - v.X, (w.X - v.X) * (fY - v.Y) / (w.Y - v.Y))) fInside = !fInside;
  }
  bool AllOnOneSide(const TCoordinatePoint* aPoints, int aCount) const;

  double fX;
  double fY;
  bool fQuickPieces;
  TCoordinatePoint fFirst{};
  TCoordinatePoint fBack{};
  int64_t fCount = 0;
  bool fInside = false;
};

}  // namespace glyphtide
