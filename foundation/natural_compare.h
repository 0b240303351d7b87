// Natural text order: runs of decimal digits compare by their value, other
// characters by code point after simple case folding; texts that compare
// equal so are ordered by their UTF-16 code units, so the order is total.
#pragma once

#include "foundation/text.h"

namespace glyphtide {

// Negative, 0 or positive. Digit runs of any length compare by value without
// converting them to numbers; of two runs with the same value the one with
// fewer digits (fewer leading zeros) comes first. 0 only for equal texts.
int NaturalCompare(TTextView a, TTextView b);

}  // namespace glyphtide
