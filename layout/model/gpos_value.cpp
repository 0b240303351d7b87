#include "layout/model/gpos_value.h"

namespace glyphtide {

TText TOTGPOSValue::ToInfoString() const {
  if (Empty()) return u"no change";
  TText text;
  if (fXPlacement != 0 || fYPlacement != 0) text = SafeFormat(u"xy (%d, %d)", {fXPlacement, fYPlacement});
  if (fXAdvance != 0 || fYAdvance != 0) text += SafeFormat(u" wh (%d, %d)", {fXAdvance, fYAdvance});
  return Trim(text);
}

}  // namespace glyphtide
