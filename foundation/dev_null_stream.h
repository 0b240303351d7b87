// A stream that swallows everything: a sink for a writer that is run only
// for the values it computes on the side.
#pragma once

#include "foundation/streams.h"

namespace glyphtide {

// Read, Write and Seek do nothing and return -1, so the position reads as
// -1 and differences of positions taken on it are 0. Write to it with
// Write, not WriteBuffer (which treats -1 as a failed write).
class TDevNullStream : public TStream {
 public:
  int64_t Read(void*, int64_t) override { return -1; }
  int64_t Write(const void*, int64_t) override { return -1; }
  int64_t Seek(int64_t, TSeekOrigin) override { return -1; }
};

}  // namespace glyphtide
