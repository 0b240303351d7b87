/*
 * Builds the shared stream operations on the virtual Read, Write and Seek, and implements the
 * memory stream over a byte vector. The exact-count calls turn a short transfer into an exception,
 * and copying, loading and saving rely on that. A memory stream's position may lie past its end:
 * reading there yields nothing, and writing fills the gap first.
 */
#include "foundation/streams.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace glyphtide {

// Measures by seeking to the end and back, so the position moves for a moment; a class that knows
// its size overrides this.
int64_t TStream::Size() {
  const int64_t position = Seek(0, soCurrent);
  const int64_t size = Seek(0, soEnd);
  Seek(position, soBeginning);
  return size;
}

void TStream::SetSize(int64_t) { RaiseError(u"Stream size cannot be changed"); }

int64_t TStream::Remaining() { return std::max<int64_t>(0, Size() - Position()); }

void TStream::ReadBuffer(void* aBuffer, int64_t aCount) {
  // A count of 0 never reaches Read, so the buffer may then be null, as an empty vector's data()
  // can be.
  if (aCount < 0 || (aCount > 0 && Read(aBuffer, aCount) != aCount)) throw EReadError(u"Stream read error");
}

void TStream::WriteBuffer(const void* aBuffer, int64_t aCount) {
  if (aCount < 0 || (aCount > 0 && Write(aBuffer, aCount) != aCount)) throw EWriteError(u"Stream write error");
}

int64_t TStream::CopyFrom(TStream& aSource, int64_t aCount) {
  if (aCount == 0) {
    aSource.SetPosition(0);
    aCount = aSource.Size();
  }
  // The buffer holds at most 1 MiB, so 2.5 MiB are copied in three rounds. An empty source gives
  // an empty buffer and skips the loop.
  std::vector<uint8_t> buffer(static_cast<size_t>(std::min<int64_t>(aCount, 1 << 20)));
  int64_t left = aCount;
  while (left > 0) {
    const int64_t chunk = std::min<int64_t>(left, static_cast<int64_t>(buffer.size()));
    aSource.ReadBuffer(buffer.data(), chunk);
    WriteBuffer(buffer.data(), chunk);
    left -= chunk;
  }
  return aCount;
}

int64_t TMemoryStream::Read(void* aBuffer, int64_t aCount) {
  if (aCount <= 0 || fPosition >= Size()) return 0;
  const int64_t n = std::min(aCount, Size() - fPosition);
  std::memcpy(aBuffer, fData.data() + fPosition, static_cast<size_t>(n));
  fPosition += n;
  return n;
}

// What lands inside the data overwrites it, the rest is appended: no byte
// is zeroed first only to be overwritten.
int64_t TMemoryStream::Write(const void* aBuffer, int64_t aCount) {
  if (aCount <= 0) return 0;
  const auto* bytes = static_cast<const uint8_t*>(aBuffer);
  const size_t position = static_cast<size_t>(fPosition);
  const size_t count = static_cast<size_t>(aCount);
  if (position > fData.size()) fData.resize(position);  // the gap reads as zeros
  // With 10 bytes of data, 5 bytes written at position 8 overwrite 2 and append 3. At position 12
  // the data first grow to 12, nothing is overwritten, and all 5 are appended.
  const size_t inside = std::min(count, fData.size() - position);
  if (inside > 0) std::memcpy(fData.data() + position, bytes, inside);
  fData.insert(fData.end(), bytes + inside, bytes + count);
  fPosition += aCount;
  return aCount;
}

int64_t TMemoryStream::Seek(int64_t aOffset, TSeekOrigin aOrigin) {
  int64_t position = aOffset;
  if (aOrigin == soCurrent) position = fPosition + aOffset;
  if (aOrigin == soEnd) position = Size() + aOffset;
  // Only the lower end is clamped; seeking past the end is allowed and does not change the size.
  fPosition = std::max<int64_t>(0, position);
  return fPosition;
}

void TMemoryStream::SetSize(int64_t aSize) {
  fData.resize(static_cast<size_t>(std::max<int64_t>(0, aSize)));
  fPosition = std::min(fPosition, Size());
}

void TMemoryStream::Clear() {
  fData.clear();
  fPosition = 0;
}

std::vector<uint8_t> TMemoryStream::TakeBytes() {
  fPosition = 0;
  // The exchange leaves a definitely empty vector behind, so the stream can be used again at once.
  return std::exchange(fData, {});
}

void TMemoryStream::LoadFromStream(TStream& aStream) {
  aStream.SetPosition(0);
  const int64_t size = aStream.Size();
  fData.resize(static_cast<size_t>(size));
  aStream.ReadBuffer(fData.data(), size);
  fPosition = 0;
}

void TMemoryStream::SaveToStream(TStream& aStream) const {
  aStream.WriteBuffer(fData.data(), static_cast<int64_t>(fData.size()));
}

}  // namespace glyphtide
