// Compares byte ranges of two streams: memory streams in place, other
// streams read in blocks.
#pragma once

#include <cstdint>

#include "foundation/streams.h"

namespace glyphtide {

class TStreamRangeHelper {
 public:
  explicit TStreamRangeHelper(TStream& aStream) : fStream(aStream) {}

  // aCount bytes at aPosition of this stream equal aCount bytes at
  // aOtherPosition of aOther; false when either stream is too short.
  // Both streams keep their positions.
  bool EqualRange(TStream& aOther, int64_t aPosition, int64_t aOtherPosition, int64_t aCount);
  static bool EqualMemoryRange(const TMemoryStream& aStream, const TMemoryStream& aOther, int64_t aPosition,
                               int64_t aOtherPosition, int64_t aCount);

 private:
  TStream& fStream;
};

}  // namespace glyphtide
