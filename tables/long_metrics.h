// Internal: the record arrays shared by 'hmtx' and 'vmtx': numberOf long
// records (advance and side bearing) followed by side bearings alone, the
// glyphs past the long records taking the last long advance.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "fontdata/font_reader.h"
#include "fontdata/font_stream.h"
#include "fontdata/sfnt_values.h"
#include "fontdata/tag.h"
#include "tables/big_endian_bytes.h"
#include "tables/table_bytes.h"

namespace glyphtide::long_metrics {

// Bytes that aGlyphCount records need with aLongCount long ones.
inline size_t NeededBytes(size_t aLongCount, size_t aGlyphCount) {
  if (aGlyphCount <= aLongCount) return 4 * aGlyphCount;
  return 4 * aLongCount + 2 * (aGlyphCount - aLongCount);
}

// The trailing-run rule: k + 1 where k >= 1 is the first index from which
// every record has the last record's advance; the record count below 2.
template <class TRecord, class TAdvance>
size_t TrailingRunCount(const std::vector<TRecord>& aRecords, TAdvance aAdvance) {
  const size_t count = aRecords.size();
  if (count < 2) return count;
  const auto last = aAdvance(aRecords.back());
  size_t k = count - 1;
  while (k > 1 && aAdvance(aRecords[k - 1]) == last) --k;
  return k + 1;
}

// Reads aGlyphCount records (the caller has checked aLongCount). Records
// the table has no bytes for read 0, with one warning naming the table.
template <class TRecord, class TSet>
void Read(TStream& aStream, const TTag& aTableTag, size_t aLongCount, size_t aGlyphCount,
          std::vector<TRecord>& aRecords, TSet aSet) {
  const TTableBytes bytes(aStream);
  const size_t needed = NeededBytes(aLongCount, aGlyphCount);
  if (bytes.Size() < needed) WarnTableTooShort(aTableTag, bytes.Size(), needed);
  const TFontReader reader = bytes.Reader();
  aRecords.reserve(aGlyphCount);
  uint16_t advance = 0;
  for (size_t i = 0; i < aGlyphCount; ++i) {
    int16_t sideBearing;
    if (i < aLongCount) {
      advance = reader.PeekUInt16(4 * i);
      sideBearing = static_cast<int16_t>(reader.PeekUInt16(4 * i + 2));
    } else {
      sideBearing = static_cast<int16_t>(reader.PeekUInt16(4 * aLongCount + 2 * (i - aLongCount)));
    }
    aSet(aRecords.emplace_back(), advance, sideBearing);
  }
}

// Writes every record, the first aLongCount as long records, in one block.
template <class TRecord, class TGet>
void Write(TStream& aStream, size_t aLongCount, const std::vector<TRecord>& aRecords, TGet aGet) {
  TBigEndianBytes bytes;
  bytes.Reserve(NeededBytes(aLongCount, aRecords.size()));
  for (size_t i = 0; i < aRecords.size(); ++i) {
    uint16_t advance;
    int16_t sideBearing;
    aGet(aRecords[i], advance, sideBearing);
    if (i < aLongCount) bytes.U16(advance);
    bytes.U16(static_cast<uint16_t>(sideBearing));
  }
  bytes.WriteTo(aStream);
}

inline uint16_t ClampAdvance(int32_t aValue) { return static_cast<uint16_t>(ClampToUInt16(aValue)); }
inline int16_t ClampSideBearing(int32_t aValue) { return static_cast<int16_t>(ClampToInt16(aValue)); }

}  // namespace glyphtide::long_metrics
