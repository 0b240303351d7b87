/*
 * Serves a bounded slice of a parent stream through its own position. Read moves the parent to the
 * window's place first, so other users of the parent may move it between reads.
 */
#include "foundation/substream.h"

#include <algorithm>
#include <limits>

namespace glyphtide {

TSubStream::TSubStream(TStream& aParentStream, int64_t aOffset, int64_t aSize) : fParent(aParentStream) {
  constexpr int64_t kLimit = std::numeric_limits<int32_t>::max();
  const int64_t parentSize = aParentStream.Size();
  // Both values are limited to 2147483647 before they are added, so the 64-bit sum cannot overflow
  // and the casts below keep their value.
  if (aOffset < 0 || aSize < 0 || aOffset > kLimit || aSize > kLimit || parentSize < aOffset ||
      parentSize < aOffset + aSize) {
    RaiseError(u"Substream offset is out of range");
  }
  fOffset = static_cast<int32_t>(aOffset);
  fSize = static_cast<int32_t>(aSize);
}

int64_t TSubStream::Read(void* aBuffer, int64_t aCount) {
  if (aCount <= 0) return 0;
  fParent.SetPosition(static_cast<int64_t>(fOffset) + fPosition);
  // With size 10 and position 8, a request for 5 bytes is cut to 2.
  const int64_t count = std::min<int64_t>(aCount, fSize - fPosition);
  if (count <= 0) return 0;
  const int64_t read = fParent.Read(aBuffer, count);
  if (read > 0) fPosition += static_cast<int32_t>(read);
  return read;
}

int64_t TSubStream::Write(const void*, int64_t) { RaiseError(u"Substream writing is not supported"); }

int64_t TSubStream::Seek(int64_t aOffset, TSeekOrigin aOrigin) {
  int64_t position = aOffset;
  if (aOrigin == soCurrent) position = fPosition + aOffset;
  if (aOrigin == soEnd) position = fSize + aOffset;
  fPosition = static_cast<int32_t>(std::clamp<int64_t>(position, 0, fSize));
  return fPosition;
}

}  // namespace glyphtide
