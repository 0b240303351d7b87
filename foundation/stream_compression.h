// In-place compression of a memory stream: a little-endian 32-bit
// uncompressed size followed by one zlib stream (fastest level, 15-bit
// window, default memory level and strategy).
#pragma once

#include "foundation/streams.h"

namespace glyphtide {

GLYPHTIDE_DECLARE_EXCEPTION(EZCompressionError, Exception);
GLYPHTIDE_DECLARE_EXCEPTION(EZDecompressionError, Exception);

// Replaces the stream's whole content by its compressed form; the position
// ends at the end. Content of 4 GiB or more raises EZCompressionError.
void CompressStreamInPlace(TMemoryStream& aStream);

// Replaces the compressed form by the uncompressed bytes; the position ends
// at 0. A stored size above aMaxSize raises EReadError before anything is
// inflated, so a few bytes cannot claim gigabytes. Damaged data
// raise EZDecompressionError, data that inflate to fewer bytes than the
// stored size raise EReadError; on failure the stream keeps its compressed
// content.
void DecompressStreamInPlace(TMemoryStream& aStream, int64_t aMaxSize);

}  // namespace glyphtide
