/*
 * Limits the font generation scale to 50 to 200 percent.
 */
#include "handwriting/generation_settings.h"

#include <algorithm>
#include <cmath>

namespace glyphtide {

double TGenerationSettings::ClampedScale() const {
  // std::clamp would pass NaN through; infinities also give 100.
  if (!std::isfinite(FontGenerationScale)) return 100.0;
  return std::clamp(FontGenerationScale, kMinScale, kMaxScale);
}

}  // namespace glyphtide
