// Display names of axis values: "wght=450", or the registered style word of
// a weight, width or italic value ("Bold", "Condensed", "Italic"; empty for
// the regular value).
#pragma once

#include "foundation/text.h"

namespace glyphtide {

class TVariationAxis;

TText AxisValueDisplayName(const TVariationAxis& aAxis, double aValue);

}  // namespace glyphtide
