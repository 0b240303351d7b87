// Every clock a generation reads, fixed to one moment and its random digit
// to one value, so that two runs over the same pages write the same font.
// The headless tool and the program's end-to-end test both use it.
#pragma once

#include <cstdint>

#include "foundation/date_time.h"

namespace glyphtide {

class TFontContainer;
class TGeneratedFontNaming;

// 2 January 2026, 03:04:05 UTC, and the digit 4.
TDateTime FixedGenerationMoment();
inline constexpr int32_t kFixedGenerationDigit = 4;

// The creation date, "<Year>" and the version date's zone; before Init.
void UseFixedClocks(TFontContainer& aFont);
// The version date and the unique ID's digit.
void UseFixedClocks(TGeneratedFontNaming& aNaming);

}  // namespace glyphtide
