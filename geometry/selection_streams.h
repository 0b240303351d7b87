// Header checks shared by the stream readers of the selection lists.
#pragma once

#include <cstdint>

#include "foundation/streams.h"

namespace glyphtide {

// Reads the mode byte; raises EReadError when the stream ends or the value
// lies beyond aLast.
template <class E>
uint8_t ReadSelectionMode(TStream& aStream, E aLast) {
  uint8_t mode;
  if (aStream.Read(&mode, 1) != 1) throw EReadError(u"Selection stream ends before its mode");
  if (mode > static_cast<uint8_t>(aLast)) throw EReadError(u"Selection stream holds an unknown selection mode");
  return mode;
}

// Reads the int32 entry count; a count below 0 reads as 0. Raises
// EReadError when the stream ends or holds fewer than count entries of
// aEntrySize bytes.
int32_t ReadSelectionCount(TStream& aStream, int64_t aEntrySize);

}  // namespace glyphtide
