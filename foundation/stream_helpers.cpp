/*
 * Reads and writes length-prefixed byte strings and patches data at a given position, using the
 * stream's own operations.
 */
#include "foundation/stream_helpers.h"

namespace glyphtide {

std::string ReadShortAnsiString(TStream& aStream) {
  uint8_t length[2];
  aStream.ReadBuffer(length, 2);
  // The low byte comes first: 2C 01 gives 0x2C | 0x01 << 8 = 300.
  const int64_t count = length[0] | length[1] << 8;
  if (aStream.Remaining() < count) throw EReadError(u"Stream read error");
  std::string value(static_cast<size_t>(count), '\0');
  for (char& c : value) aStream.ReadBuffer(&c, 1);
  return value;
}

void WriteShortAnsiString(TStream& aStream, std::string_view aValue) {
  if (aValue.size() > 0xFFFF) throw EWriteError(u"String too long for a 16-bit length");
  const uint8_t length[2] = {static_cast<uint8_t>(aValue.size()), static_cast<uint8_t>(aValue.size() >> 8)};
  aStream.WriteBuffer(length, 2);
  for (const char c : aValue) aStream.WriteBuffer(&c, 1);
}

void WriteAt(TStream& aStream, const void* aBuffer, int64_t aCount, int64_t aPosition) {
  // Saved before seeking away, so that a caller can patch an earlier field and carry on where it
  // was.
  const int64_t position = aStream.Position();
  aStream.Seek(aPosition, soBeginning);
  aStream.Write(aBuffer, aCount);
  aStream.Seek(position, soBeginning);
}

}  // namespace glyphtide
