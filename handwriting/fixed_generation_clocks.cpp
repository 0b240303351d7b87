/*
 * Puts one constant moment and one constant digit into the hooks that the font container and the
 * naming read.
 */
#include "handwriting/fixed_generation_clocks.h"

#include "container/font_container.h"
#include "handwriting/generated_font_naming.h"

namespace glyphtide {

TDateTime FixedGenerationMoment() { return EncodeDateTime(2026, 1, 2, 3, 4, 5, 0); }

void UseFixedClocks(TFontContainer& aFont) {
  aFont.InitClock = FixedGenerationMoment;
  aFont.NamingClock = FixedGenerationMoment;
  // Returning the moment unchanged keeps the machine's time zone out of the result.
  aFont.NamingZone = [](TDateTime aMoment) { return aMoment; };
}

void UseFixedClocks(TGeneratedFontNaming& aNaming) {
  aNaming.Clock = FixedGenerationMoment;
  aNaming.RandomDigit = [] { return kFixedGenerationDigit; };
}

}  // namespace glyphtide
