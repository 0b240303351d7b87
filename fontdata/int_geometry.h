// The platform's small geometry records: integer points and rectangles and
// single-precision points.
#pragma once

#include <cstdint>

namespace glyphtide {

struct TPoint {
  int32_t X = 0;
  int32_t Y = 0;
  friend bool operator==(const TPoint&, const TPoint&) = default;
};

struct TPointF {
  float X = 0;
  float Y = 0;
  friend bool operator==(const TPointF&, const TPointF&) = default;
};

struct TRect {
  int32_t Left = 0;
  int32_t Top = 0;
  int32_t Right = 0;
  int32_t Bottom = 0;
  friend bool operator==(const TRect&, const TRect&) = default;
};

inline int32_t RectWidth(const TRect& aRect) { return aRect.Right - aRect.Left; }
inline int32_t RectHeight(const TRect& aRect) { return aRect.Bottom - aRect.Top; }

}  // namespace glyphtide
