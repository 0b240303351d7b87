/*
 * Moves whole blocks between streams and sums sfnt words, starting at the stream's current
 * position except in CalcChecksum, which seeks first. ReadSizedStream and WriteSizedStream form a
 * pair around a big-endian uint32 length. Padding has to come before a checksum, because the sum
 * takes whole words only.
 */
#include "fontdata/font_stream_blocks.h"

#include <algorithm>
#include <vector>

#include "fontdata/font_exception.h"
#include "fontdata/font_stream.h"

namespace glyphtide {

namespace {

// A multiple of 4, so that no word is split between two blocks.
constexpr int64_t cBlockSize = 1 << 20;

}  // namespace

void ReadSizedStream(TStream& aStream, TMemoryStream& aTarget) {
  const uint32_t count = ReadUInt32BE(aStream);
  aTarget.Clear();
  // A CopyFrom count of 0 means the whole stream from its first byte, so an empty block has to
  // return before the copy.
  if (count == 0) return;
  if (aStream.Remaining() < count) throw EReadError(u"Stream read error");
  aTarget.CopyFrom(aStream, count);
}

void WriteSizedStream(TStream& aStream, TStream& aSource) {
  const int64_t size = aSource.Size();
  if (size > 0xFFFFFFFFLL) RaiseFontExceptionFmt(u"Embedded stream of %d bytes is too large", {size});
  WriteUInt32BE(aStream, static_cast<uint32_t>(size));
  if (size > 0) aStream.CopyFrom(aSource, 0);
}

void PadToBoundary(TStream& aStream, int32_t aBoundary) {
  if (aBoundary <= 1) return;
  static constexpr uint8_t cZeros[64] = {};
  // Position 10 with boundary 4 gives (4 - 2) % 4 = 2; at 12 the outer modulo turns 4 into 0.
  int64_t missing = (aBoundary - aStream.Position() % aBoundary) % aBoundary;
  while (missing > 0) {
    const int64_t chunk = std::min<int64_t>(missing, sizeof cZeros);
    aStream.Write(cZeros, chunk);
    missing -= chunk;
  }
}

uint32_t CalcChecksum(TStream& aStream, int64_t aPosition, int64_t aLength) {
  aStream.SetPosition(aPosition);
  int64_t words = std::max<int64_t>(0, aLength / 4);
  std::vector<uint8_t> buffer(static_cast<size_t>(std::min(words * 4, cBlockSize)));
  uint32_t sum = 0;
  while (words > 0) {
    const int64_t chunk = std::min<int64_t>(words * 4, cBlockSize);
    const int64_t got = aStream.Read(buffer.data(), chunk);
    if (got <= 0) break;  // the rest counts as zero
    // With 6 bytes got of 8, the last two become zero and the loop still sums two words; unfilled,
    // they could hold bytes of the previous block.
    std::fill(buffer.begin() + got, buffer.begin() + chunk, 0);
    for (int64_t i = 0; i < (got + 3) / 4 * 4; i += 4) {
      sum += (uint32_t{buffer[i]} << 24) | (uint32_t{buffer[i + 1]} << 16) | (uint32_t{buffer[i + 2]} << 8) |
             buffer[i + 3];
    }
    if (got < chunk) break;
    words -= chunk / 4;
  }
  return sum;
}

bool SameMemoryStreamContent(const TMemoryStream& a, const TMemoryStream& b) { return a.Bytes() == b.Bytes(); }

}  // namespace glyphtide
