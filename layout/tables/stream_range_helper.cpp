/*
 * Compares a byte range of one stream with an equally long range of another. Two memory streams
 * are compared directly in their buffers; any other pairing is bounds-checked first and then read
 * block by block into two local buffers, stopping at the first difference. A negative or too long
 * range makes the result false and raises nothing here.
 */
#include "layout/tables/stream_range_helper.h"

#include <algorithm>
#include <cstring>

namespace glyphtide {

namespace {

constexpr int64_t kBlockSize = 4096;

// Subtracting aCount from the size avoids the sum aPosition + aCount, which could overflow. With
// size 10, position 8 and count 3, 8 <= 7 fails; a count above the size makes the right side
// negative, so no position passes.
bool Fits(TStream& aStream, int64_t aPosition, int64_t aCount) {
  return aPosition >= 0 && aCount >= 0 && aPosition <= aStream.Size() - aCount;
}

// Reads aCount bytes at aPosition, keeping the stream's position.
bool ReadAt(TStream& aStream, int64_t aPosition, uint8_t* aBuffer, int64_t aCount) {
  const int64_t keep = aStream.Position();
  aStream.SetPosition(aPosition);
  const bool read = aStream.Read(aBuffer, aCount) == aCount;
  // The position is put back after a short read too.
  aStream.SetPosition(keep);
  return read;
}

}  // namespace

bool TStreamRangeHelper::EqualMemoryRange(const TMemoryStream& aStream, const TMemoryStream& aOther,
                                          int64_t aPosition, int64_t aOtherPosition, int64_t aCount) {
  const auto size = static_cast<int64_t>(aStream.Bytes().size());
  const auto otherSize = static_cast<int64_t>(aOther.Bytes().size());
  if (aPosition < 0 || aOtherPosition < 0 || aCount < 0) return false;
  if (aPosition > size - aCount || aOtherPosition > otherSize - aCount) return false;
  // A count of zero is settled before memcmp, so the buffer pointer of an empty stream is never
  // handed to it.
  return aCount == 0 || std::memcmp(aStream.Memory() + aPosition, aOther.Memory() + aOtherPosition,
                                    static_cast<size_t>(aCount)) == 0;
}

bool TStreamRangeHelper::EqualRange(TStream& aOther, int64_t aPosition, int64_t aOtherPosition, int64_t aCount) {
  const auto* memory = dynamic_cast<const TMemoryStream*>(&fStream);
  const auto* otherMemory = dynamic_cast<const TMemoryStream*>(&aOther);
  if (memory && otherMemory) return EqualMemoryRange(*memory, *otherMemory, aPosition, aOtherPosition, aCount);
  if (!Fits(fStream, aPosition, aCount) || !Fits(aOther, aOtherPosition, aCount)) return false;
  uint8_t block[kBlockSize];
  uint8_t otherBlock[kBlockSize];
  for (int64_t done = 0; done < aCount;) {
    // 10000 bytes go as 4096, 4096 and 1808.
    const int64_t n = std::min(kBlockSize, aCount - done);
    if (!ReadAt(fStream, aPosition + done, block, n) || !ReadAt(aOther, aOtherPosition + done, otherBlock, n))
      return false;
    if (std::memcmp(block, otherBlock, static_cast<size_t>(n)) != 0) return false;
    done += n;
  }
  return true;
}

}  // namespace glyphtide
