// Values and anchors for the shaping tests, made through their setters.
#pragma once

#include <cstdint>

#include "layout/model/gpos_anchor.h"
#include "layout/model/gpos_value.h"

namespace glyphtide::testing {

// The four arguments have the same type, so a swapped pair compiles without a warning: placement
// comes first, then advance, x before y in both.
inline TOTGPOSValue Value(int16_t aXPlacement, int16_t aYPlacement, int16_t aXAdvance, int16_t aYAdvance) {
  TOTGPOSValue value;
  value.SetXPlacement(aXPlacement);
  value.SetYPlacement(aYPlacement);
  value.SetXAdvance(aXAdvance);
  value.SetYAdvance(aYAdvance);
  return value;
}

inline TOTGPOSAnchor Anchor(int16_t aX, int16_t aY) {
  TOTGPOSAnchor anchor;
  anchor.SetXCoord(aX);
  anchor.SetYCoord(aY);
  anchor.SetIsNULL(false);
  return anchor;
}

// Stands for an absent anchor; the coordinates are left unset.
inline TOTGPOSAnchor Placeholder() {
  TOTGPOSAnchor anchor;
  anchor.SetIsNULL(true);
  return anchor;
}

}  // namespace glyphtide::testing
