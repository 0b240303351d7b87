/*
 * Each writer has a size function that applies the same range tests without touching a stream, so
 * the thresholds of the two must change together; WriteUIntBase128 goes further and takes its byte
 * count from SizeUIntBase128. Both readers note the stream position before the first byte and seek
 * back to it on failure, which leaves the caller at the start of the number.
 */
#include "fontdata/woff2_integers.h"

#include "fontdata/font_stream.h"

namespace glyphtide {

namespace {

constexpr int32_t cOneMoreByteCode1 = 255;
constexpr int32_t cOneMoreByteCode2 = 254;
constexpr int32_t cWordCode = 253;
constexpr int32_t cLowestUCode = 253;

bool Fail(TStream& aStream, int64_t aStart, uint32_t& aValue) {
  aStream.SetPosition(aStart);
  aValue = 0;
  return false;
}

}  // namespace

void Write255UInt16(TStream& aStream, int32_t aValue) {
  const int32_t v = aValue & 0xFFFF;
  if (v < cLowestUCode) {
    WriteByte(aStream, v);
  } else if (v < cLowestUCode * 2 + 3) {  // 253 .. 508
    // 253 becomes 255 0 and 508 becomes 255 255, the last value this form can hold.
    const uint8_t bytes[2] = {cOneMoreByteCode1, static_cast<uint8_t>(v - cLowestUCode)};
    aStream.Write(bytes, 2);
  } else if (v < cLowestUCode * 3 + 3) {  // 509 .. 761
    // The second byte starts at 3, because 506 to 508 already fit the form above: 509 - 506 = 3,
    // and 761 - 506 = 255 fills the byte.
    const uint8_t bytes[2] = {cOneMoreByteCode2, static_cast<uint8_t>(v - cLowestUCode * 2)};
    aStream.Write(bytes, 2);
  } else {
    const uint8_t bytes[3] = {cWordCode, static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)};
    aStream.Write(bytes, 3);
  }
}

int32_t Size255UInt16(int32_t aValue) {
  const int32_t v = aValue & 0xFFFF;
  if (v < cLowestUCode) return 1;
  return v < cLowestUCode * 3 + 3 ? 2 : 3;
}

// Accepts more than the writer produces: 254 0 and 255 253 both read as 506. The bytes of a number
// are therefore not a unique key for its value.
bool Read255UInt16(TStream& aStream, uint16_t& aValue) {
  const int64_t start = aStream.Position();
  aValue = 0;
  uint8_t code = 0;
  uint8_t next = 0;
  if (!TryReadByte(aStream, code)) return false;
  switch (code) {
    case cWordCode:
      if (TryReadUInt16BE(aStream, aValue)) return true;
      break;
    case cOneMoreByteCode1:
      if (TryReadByte(aStream, next)) return aValue = static_cast<uint16_t>(next + cLowestUCode), true;
      break;
    case cOneMoreByteCode2:
      if (TryReadByte(aStream, next)) return aValue = static_cast<uint16_t>(next + cLowestUCode * 2), true;
      break;
    default:
      aValue = code;
      return true;
  }
  aStream.SetPosition(start);
  return false;
}

void WriteUIntBase128(TStream& aStream, uint32_t aValue) {
  uint8_t bytes[5];
  const int32_t size = SizeUIntBase128(aValue);
  // Filled from the last byte backwards, since the low 7 bits come off first. 300 takes two bytes:
  // 300 & 7F hex gives 2C hex for the last, then 2 with the top bit set gives 82 hex for the
  // first.
  for (int32_t i = size - 1; i >= 0; --i, aValue >>= 7) {
    bytes[i] = static_cast<uint8_t>((aValue & 0x7F) | (i == size - 1 ? 0 : 0x80));
  }
  aStream.Write(bytes, size);
}

int32_t SizeUIntBase128(uint32_t aValue) {
  int32_t size = 1;
  while (aValue >= 0x80) {
    aValue >>= 7;
    ++size;
  }
  return size;
}

bool ReadUIntBase128(TStream& aStream, uint32_t& aValue) {
  const int64_t start = aStream.Position();
  uint32_t accumulator = 0;
  for (int i = 0; i < 5; ++i) {
    uint8_t byte = 0;
    if (!TryReadByte(aStream, byte)) return Fail(aStream, start, aValue);
    if (i == 0 && byte == 0x80) return Fail(aStream, start, aValue);     // leading zero group
    // Tested before the shift, which would push the top 7 bits out unnoticed. Four groups fill 28
    // bits, so only a fifth byte can fail here, when the first group is 10 hex or more.
    if (accumulator & 0xFE000000u) return Fail(aStream, start, aValue);  // would pass 32 bits
    accumulator = (accumulator << 7) | (byte & 0x7F);
    if ((byte & 0x80) == 0) {
      aValue = accumulator;
      return true;
    }
  }
  return Fail(aStream, start, aValue);  // more than five bytes
}

}  // namespace glyphtide
