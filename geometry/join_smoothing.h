// Making the joins of a quadratic outline smooth where they turn less than
// a corner: at such an on-curve point the two neighbouring points become
// collinear with it, or the point becomes the control point of a short
// curve that rounds the join, so that the outline is tangent-continuous
// there. Joins that turn more stay sharp corners.
#pragma once

#include <cstdint>
#include <vector>

#include "fontdata/coordinate_point.h"

namespace glyphtide {

struct TOutlinePoint {
  TCoordinatePoint At;
  bool OnCurve = true;
};

struct TJoinLimits {
  // Turns (degrees) below SmoothTurn are smooth already; from CornerTurn
  // on a join is a corner.
  double SmoothTurn = 1;
  double CornerTurn = 35;
  // How far the outline may move at a join (units of the points).
  double MaxDeviation = 0.6;
  // A point this close to the line between its neighbours moves onto it
  // (an on-curve point between two on-curve ones goes).
  double StraightenDistance = 0.3;
  // Two joins this close that turn the same way and together turn as much
  // as a corner are one corner, where their outer lines meet.
  double ShortSide = 2.5;
};

// The turn (degrees, 0 .. 180) at point i of a closed outline: between the
// directions from the point before it to it and from it to the point
// after; 180 where a neighbour coincides with it.
double TurnAtPoint(const std::vector<TOutlinePoint>& aPoints, int64_t i);

// Smooths every join of the closed outline aPoints that turns between
// SmoothTurn and CornerTurn and can be smoothed within MaxDeviation.
// Returns the number of joins changed.
int32_t SmoothJoins(std::vector<TOutlinePoint>& aPoints, const TJoinLimits& aLimits);

}  // namespace glyphtide
