// The one-byte type tags of the tagged binary format, and which of them
// carry a 32-bit size before their payload.
#pragma once

#include <cstdint>

namespace glyphtide {

enum class TTokenType : uint8_t {
  ttAnsiChar = 'a',
  ttAnsiString = 'A',
  ttBoolean = 'b',
  ttByte = 'B',
  ttCardinal = 'c',
  ttData = 'x',
  ttExtended = 'E',
  ttInteger = 'i',
  ttInt64 = 'I',
  ttRawByteString = 'r',
  ttShortInt = 'S',
  ttSingle = 'f',
  ttSmallInt = 's',
  ttWideChar = 'w',
  ttString = 'U',
  ttWord = 'm',
  ttUInt64 = 'C',
  ttNull = '0',
  ttWideString = 'W',  // read only: no writer writes it
};
using enum TTokenType;

constexpr uint8_t kSerializerSeparator = '|';

// Tags whose payload has a variable size, written before it.
constexpr bool HasVariableSize(TTokenType aTag) {
  return aTag == ttAnsiString || aTag == ttString || aTag == ttWideString || aTag == ttRawByteString || aTag == ttData;
}

}  // namespace glyphtide
