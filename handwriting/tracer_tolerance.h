// How far the tracer's fitted outline may stray, by the picture's size.
#pragma once

#include <algorithm>

namespace glyphtide {

// The tracer's distance limits (the splines', the joins') are set for
// pictures of this many rows and grow with taller ones, up to
// kMaxToleranceScale times, so that a glyph drawn at a finer resolution
// keeps about as many pieces.
inline constexpr double kToleranceRows = 200;
inline constexpr double kMaxToleranceScale = 2;

inline double TracerToleranceScale(double aPictureRows) {
  return std::clamp(aPictureRows / kToleranceRows, 1.0, kMaxToleranceScale);
}

}  // namespace glyphtide
