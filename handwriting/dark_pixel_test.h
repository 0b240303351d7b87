// The dark-pixel test of pages and cells, luminance below a limit, with the
// last colour's answer kept: a page is mostly runs of one paper colour.
#pragma once

#include <cstdint>

#include "outline/drawing/bitmap32.h"

namespace glyphtide {

class TDarkPixelTest {
 public:
  explicit TDarkPixelTest(int32_t aLimit) : fLimit(aLimit), fDark(PixelLuminance(fLast) < aLimit) {}
  bool operator()(TColor32 aColor) {
    if (aColor != fLast) {
      fLast = aColor;
      fDark = PixelLuminance(aColor) < fLimit;
    }
    return fDark;
  }

 private:
  int32_t fLimit;
  TColor32 fLast = 0;
  bool fDark;
};

}  // namespace glyphtide
