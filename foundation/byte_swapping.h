// Byte-order reversal of 16- and 32-bit values, single and over buffers,
// for the big-endian font readers and writers. Counts are byte counts.
#pragma once

#include <cstddef>
#include <cstdint>

namespace glyphtide {

uint16_t SwapWord(uint16_t aValue);
uint32_t SwapDWord(uint32_t aValue);
void SwapWordInPlace(uint16_t* aValue);
void SwapDWordInPlace(uint32_t* aValue);

// Raise Exception "Invalid swap count" before changing anything when
// aByteCount is not a multiple of 2 (or 4).
void SwapBuffer16(void* aBuffer, size_t aByteCount);
void SwapBuffer32(void* aBuffer, size_t aByteCount);

}  // namespace glyphtide
