// Checks of the variation readers of project and undo streams: every count
// and fixed-size record is checked against the bytes left before anything
// is read or allocated.
#pragma once

#include <cstdint>

#include "foundation/streams.h"

namespace glyphtide {

// Raises EReadError unless aCount bytes are left.
void RequireStreamBytes(TStream& aStream, int64_t aCount);
// An int32 count of items taking at least aMinItemBytes each; a negative
// count or one the stream cannot hold raises EReadError.
int32_t ReadCheckedCount(TStream& aStream, int64_t aMinItemBytes);

}  // namespace glyphtide
