// Small stream operations shared by the font readers and writers: 8-bit
// strings with a 16-bit length, and writing at an absolute position.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/streams.h"

namespace glyphtide {

// A little-endian 16-bit length n, then n bytes. A stream that ends early
// raises EReadError before anything is allocated.
std::string ReadShortAnsiString(TStream& aStream);
// Raises EWriteError for strings longer than 65535 bytes, which the 16-bit
// length cannot describe.
void WriteShortAnsiString(TStream& aStream, std::string_view aValue);

// Writes aCount bytes at the absolute position aPosition and returns to
// the position the stream had before. The bytes written are not checked.
void WriteAt(TStream& aStream, const void* aBuffer, int64_t aCount, int64_t aPosition);

}  // namespace glyphtide
