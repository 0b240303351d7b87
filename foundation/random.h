// Random values for unique names: 32-bit seeds and random GUIDs.
#pragma once

#include <cstdint>

#include "foundation/text.h"

namespace glyphtide {

struct TGUID {
  uint32_t D1 = 0;
  uint16_t D2 = 0;
  uint16_t D3 = 0;
  uint8_t D4[8] = {};
};

// A random 32-bit value from the system's entropy.
uint32_t GetRandomSeed();

// Fills the four 32-bit words of aGuid with random values.
void CreateRandomGuid(TGUID& aGuid);

// The braced text form "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", upper case.
TText GUIDToString(const TGUID& aGuid);

}  // namespace glyphtide
