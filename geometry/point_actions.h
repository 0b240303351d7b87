// The actions of a move of selected points, and the smoothness measure of
// an on-curve point between its neighbours.
#pragma once

#include <cstdint>

#include "geometry/geometry_types.h"

namespace glyphtide {

enum class TPointAction : uint8_t {
  paKeepG1,             // keep an existing tangent-continuous join when a handle moves
  paKeepC1,             // keep an existing symmetric join when a handle moves
  paKeepOnInLine,       // keep handles and on-curve points on their lines (cubic)
  paMoveForceG1,        // force tangent continuity at joins touched by the move
  paMoveForceC1,        // force symmetric continuity at joins touched by the move
  paSetForceG1,         // make nearly straight joins exactly smooth
  paForceAlign,         // make nearly horizontal or vertical runs exact
  paSetForceHarmonize,  // no effect on contours
  paSetForceRound,      // snap the moved points to integers
  paSet,                // a selected on-curve point's handles stay where they are
  paSetPosX,            // X of the moved points is set to the offset
  paSetPosY,            // Y likewise
  paSetOnCurve,         // selected off-curve points become on-curve
  paSetOffCurve,        // selected on-curve points become off-curve (quadratic)
};
using enum TPointAction;

using TPointActions = TEnumSet<TPointAction>;

// For the on-curve point B between A and C: 2 when C mirrored through B
// meets A, 1 when A lies on the ray from C through B at its own distance,
// 0 otherwise; each within |AB| / 40.
int32_t PointSmoothness(const TCoordinatePoint& A, const TCoordinatePoint& B, const TCoordinatePoint& C);

}  // namespace glyphtide
