// Blocks on font streams: length-prefixed embedded streams, padding to a
// boundary and the sfnt table checksum.
#pragma once

#include <cstdint>

#include "foundation/streams.h"

namespace glyphtide {

// A uint32 big-endian byte count, then the bytes. Reading clears aTarget and
// copies the bytes with the strict block copy; a count beyond the end of
// aStream raises EReadError before anything is copied.
void ReadSizedStream(TStream& aStream, TMemoryStream& aTarget);
// Writes aSource's size and then all of aSource from its first byte. A
// source of 4 GiB or more raises FontException before anything is written.
void WriteSizedStream(TStream& aStream, TStream& aSource);

// For aBoundary > 1, writes zero bytes until the position is a multiple of it.
void PadToBoundary(TStream& aStream, int32_t aBoundary);

// Seeks to aPosition and returns the wrapping sum of aLength div 4
// big-endian uint32 words (the sfnt table checksum). Words past the end of
// the stream count as zero. Writers pad tables to 4 bytes first; readers
// checking a table pass its length rounded up to 4.
uint32_t CalcChecksum(TStream& aStream, int64_t aPosition, int64_t aLength);

// Same size and the same bytes.
bool SameMemoryStreamContent(const TMemoryStream& a, const TMemoryStream& b);

}  // namespace glyphtide
