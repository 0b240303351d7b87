// Replacing two curve pieces that meet at an on-curve point by one piece
// that keeps the outer on-curve points: estimators for two quadratics and a
// guided search for two cubics, each with a measure of the deviation. The
// quadratic operations take P0..P4 (pieces P0 P1 P2 and P2 P3 P4), the cubic
// ones P0..P6 (pieces P0..P3 and P3..P6).
#pragma once

#include "geometry/geometry_types.h"

namespace glyphtide {

struct TJoinResult {
  bool Found = false;
  // Deviation from the two given pieces in font units;
  // EstimateJoinedQuadratic reports 100.
  double Error = 0;
  TCoordinatePoint Control1;  // the quadratic's control, or the cubic's first
  TCoordinatePoint Control2;  // the cubic's second control
};

// The midpoint of the two ratio estimates, unchecked.
TJoinResult EstimateJoinedQuadratic(const TCoordinatePoint& P0, const TCoordinatePoint& P1, const TCoordinatePoint& P2,
                                    const TCoordinatePoint& P3, const TCoordinatePoint& P4);
// The ratio estimates when they agree within 1 unit, else with aFallback
// the crossing of the outer tangents.
TJoinResult JoinQuadratics(const TCoordinatePoint& P0, const TCoordinatePoint& P1, const TCoordinatePoint& P2,
                           const TCoordinatePoint& P3, const TCoordinatePoint& P4, bool aFallback);
TJoinResult JoinQuadraticsByTangents(const TCoordinatePoint& P0, const TCoordinatePoint& P1, const TCoordinatePoint& P2,
                                     const TCoordinatePoint& P3, const TCoordinatePoint& P4);

// Searches control points along the outer handles; Found only when the
// best candidate's error is below aMargin. Without aEditing a candidate
// with an extreme inside is refused.
TJoinResult JoinCubics(const TCoordinatePoint& P0, const TCoordinatePoint& P1, const TCoordinatePoint& P2,
                       const TCoordinatePoint& P3, const TCoordinatePoint& P4, const TCoordinatePoint& P5,
                       const TCoordinatePoint& P6, bool aEditing, double aMargin);
// The better of aBest and the candidate (P0, C1, C2, P6).
TJoinResult GetJoinBezierCubicErrorInfo(const TCoordinatePoint& P0, const TCoordinatePoint& P1,
                                        const TCoordinatePoint& P2, const TCoordinatePoint& P3,
                                        const TCoordinatePoint& P4, const TCoordinatePoint& P5,
                                        const TCoordinatePoint& P6, const TCoordinatePoint& C1,
                                        const TCoordinatePoint& C2, bool aEditing, double aSearchMargin,
                                        const TJoinResult& aBest);

// b - a + 180 folded into (-180, 180]: 0 when the directions a and b
// (degrees) point exactly opposite ways.
double AngleDeviation(double a, double b);

}  // namespace glyphtide
