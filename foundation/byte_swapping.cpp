/*
 * Reverses byte order by walking a buffer in units of two or four bytes and reversing each unit in
 * place. Single values take the same path as a buffer of one unit.
 */
#include "foundation/byte_swapping.h"

#include <algorithm>

#include "foundation/exceptions.h"

namespace glyphtide {

namespace {

void SwapUnits(void* aBuffer, size_t aByteCount, size_t aUnit) {
  if (aByteCount % aUnit != 0) throw Exception(u"Invalid swap count");
  auto* bytes = static_cast<uint8_t*>(aBuffer);
  // With a unit of 4, the bytes 12 34 56 78 become 78 56 34 12.
  for (size_t i = 0; i < aByteCount; i += aUnit) std::reverse(bytes + i, bytes + i + aUnit);
}

}  // namespace

void SwapBuffer16(void* aBuffer, size_t aByteCount) { SwapUnits(aBuffer, aByteCount, 2); }

void SwapBuffer32(void* aBuffer, size_t aByteCount) { SwapUnits(aBuffer, aByteCount, 4); }

uint16_t SwapWord(uint16_t aValue) {
  SwapBuffer16(&aValue, 2);
  return aValue;
}

uint32_t SwapDWord(uint32_t aValue) {
  SwapBuffer32(&aValue, 4);
  return aValue;
}

void SwapWordInPlace(uint16_t* aValue) { SwapBuffer16(aValue, 2); }

void SwapDWordInPlace(uint32_t* aValue) { SwapBuffer32(aValue, 4); }

}  // namespace glyphtide
