// The variable-length integers of WOFF 2.0: 255UInt16 and UIntBase128.
#pragma once

#include <cstdint>

#include "foundation/streams.h"

namespace glyphtide {

// The 255UInt16 of the low 16 bits of aValue: below 253 one byte; 253 to 508
// byte 255 then v - 253; 509 to 761 byte 254 then v - 506; from 762 byte
// 253 then the uint16 big-endian.
void Write255UInt16(TStream& aStream, int32_t aValue);
// The bytes Write255UInt16 writes for aValue.
int32_t Size255UInt16(int32_t aValue);
// False on a short stream (aValue 0, the position kept).
bool Read255UInt16(TStream& aStream, uint16_t& aValue);

// Groups of 7 bits, most significant first, the top bit set on every byte
// but the last; 0 is the single byte 0; at most 5 bytes.
void WriteUIntBase128(TStream& aStream, uint32_t aValue);
int32_t SizeUIntBase128(uint32_t aValue);
// False (aValue 0, the position kept) on a short stream, a leading zero
// group (byte 80 hex first), more than five bytes or a value beyond 32 bits.
bool ReadUIntBase128(TStream& aStream, uint32_t& aValue);

}  // namespace glyphtide
