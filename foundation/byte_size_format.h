// Byte counts as text for reports and the about dialog.
#pragma once

#include <cstdint>

#include "foundation/text.h"

namespace glyphtide {

// The value in the largest fitting unit of a unit system, with aDecimals
// decimals and the user's decimal separator, a blank, then the prefix;
// values below the first factor give their digits and a blank. Systems:
// 0 = k M G T P E (powers of 1000), 1 = Ki Mi Gi ..., 2 = K M G ... (powers
// of 1024). The caller appends the unit letter.
TText FormatByteSize(uint64_t aValue, int aUnitSystem, int aDecimals);

// "N GB", "N MB", "N KB" rounded to whole numbers, or "1 byte" / "N bytes".
TText FormatByteSizeRounded(uint64_t aValue);

// aValue in fixed notation with aDecimals decimals and the user's decimal
// separator.
TText FormatFixedDisplay(double aValue, int aDecimals);

}  // namespace glyphtide
