// Boxes of the control points of working contours, which hold the drawn
// outline: quick answers to the containment questions of the selection.
#pragma once

#include <algorithm>

#include "geometry/contour_msi.h"

namespace glyphtide {

struct TMSIBox {
  double Left = 0, Bottom = 0, Right = 0, Top = 0;
  bool Empty = true;

  static TMSIBox Of(const TContourMSI& aContour) {
    TMSIBox box;
    for (const TTrueTypePointMSI* point : aContour) {
      const TCoordinatePoint& p = point->Coordinate;
      if (box.Empty) {
        box = {p.X, p.Y, p.X, p.Y, false};
        continue;
      }
      box.Left = std::min(box.Left, p.X);
      box.Bottom = std::min(box.Bottom, p.Y);
      box.Right = std::max(box.Right, p.X);
      box.Top = std::max(box.Top, p.Y);
    }
    return box;
  }

  // Nothing of one contour can lie in or on the other.
  bool Apart(const TMSIBox& aOther) const {
    constexpr double kSlack = 1e-3;
    return Empty || aOther.Empty || Left > aOther.Right + kSlack || aOther.Left > Right + kSlack ||
           Bottom > aOther.Top + kSlack || aOther.Bottom > Top + kSlack;
  }
  // The point may lie in or on the contour, or be one of its points.
  // Non-finite coordinates are not excluded.
  bool MayHold(const TCoordinatePoint& aPoint) const {
    constexpr double kSlack = 1e-3;
    return !Empty && !(aPoint.X < Left - kSlack || aPoint.X > Right + kSlack || aPoint.Y < Bottom - kSlack ||
                       aPoint.Y > Top + kSlack);
  }
  // This contour may lie in the other or equal it.
  bool MayLieIn(const TMSIBox& aOther) const {
    constexpr double kSlack = 1e-3;
    return !Empty && !aOther.Empty && Left >= aOther.Left - kSlack && Right <= aOther.Right + kSlack &&
           Bottom >= aOther.Bottom - kSlack && Top <= aOther.Top + kSlack;
  }
};

}  // namespace glyphtide
