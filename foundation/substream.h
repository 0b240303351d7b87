// A read-only window on part of another stream.
#pragma once

#include <cstdint>

#include "foundation/streams.h"

namespace glyphtide {

// Positions are relative to the window (0 at aOffset of the parent). The
// parent is not owned and is only moved when the window is read.
class TSubStream : public TStream {
 public:
  GLYPHTIDE_EXCEPTION_CLASS(Exception)

  // Raises "Substream offset is out of range" unless the window lies inside
  // the parent. Windows are limited to 32-bit offsets and sizes.
  TSubStream(TStream& aParentStream, int64_t aOffset, int64_t aSize);

  int64_t Read(void* aBuffer, int64_t aCount) override;
  // Always raises "Substream writing is not supported".
  int64_t Write(const void* aBuffer, int64_t aCount) override;
  // Clamps the new position to [0, size]; the parent is not moved.
  int64_t Seek(int64_t aOffset, TSeekOrigin aOrigin) override;
  int64_t Size() override { return fSize; }

 private:
  TStream& fParent;
  int32_t fOffset;
  int32_t fSize;
  int32_t fPosition = 0;
};

}  // namespace glyphtide
