// The receiver of drawn outlines: path data in single-precision points. The
// drawing code fills one for closed and one for open contours.
#pragma once

#include "fontdata/int_geometry.h"

namespace glyphtide {

class IOutlinePathSink {
 public:
  virtual ~IOutlinePathSink() = default;
  virtual void MoveTo(const TPointF& aPoint) = 0;
  virtual void LineTo(const TPointF& aPoint) = 0;
  virtual void QuadCurveTo(const TPointF& aControl, const TPointF& aEnd) = 0;
  virtual void CurveTo(const TPointF& aControl1, const TPointF& aControl2, const TPointF& aEnd) = 0;
  virtual void ClosePath() = 0;
};

}  // namespace glyphtide
