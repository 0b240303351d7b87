// The table-directory and point encodings of WOFF 2.0: the index of a
// table tag among the 63 known tags, and the triplet of a point's delta.
#pragma once

#include <cstdint>

namespace glyphtide {

// Index 0 to 62 of aTag (first character in the most significant byte)
// among the known tags (cmap = 0 ... Sill = 62); 63 for any other tag.
int32_t WOFF2KnownTagIndex(uint32_t aTag);

// One row of the 128-entry triplet table: bits of x and y, the deltas taken
// off the magnitudes, and the signs (+1 or -1).
struct TWOFF2TripletEntry {
  uint8_t XBits;
  uint8_t YBits;
  uint16_t DeltaX;
  uint16_t DeltaY;
  int8_t XSign;
  int8_t YSign;
};
const TWOFF2TripletEntry& WOFF2TripletEntry(int32_t aIndex);

struct TWOFF2Triplet {
  int32_t Index = 0;      // 0 to 127, the flag without the on-curve bit
  int32_t ByteCount = 0;  // 1 to 4
  uint32_t Value = 0;     // x' shifted left by the y bits, or y'
};

// The first index (from 0 upwards) that can express (aDx, aDy). Every delta
// of 16-bit coordinates fits at index 127 at the latest.
TWOFF2Triplet EncodeTriplet(int32_t aDx, int32_t aDy);

}  // namespace glyphtide
