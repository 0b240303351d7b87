/*
 * Converts the list of glyph offsets between its stored form, short or long, and full byte offsets
 * in memory. Loading and saving both depend on NumGlyphs and indexToLocFormat, which are not part
 * of this table's own bytes and have to be set beforehand. When a table is built, offsets are
 * added in glyph order, UpdateIndexToLocFormat picks the format from them, and SaveToStream then
 * checks and writes the list.
 */
#include "tables/loca_table.h"

#include <algorithm>

#include "fontdata/font_stream.h"
#include "fontdata/warning_collector.h"
#include "tables/big_endian_bytes.h"
#include "tables/table_bytes.h"

namespace glyphtide {

namespace {

constexpr int16_t kShortFormat = 0;
constexpr int16_t kLongFormat = 1;
// First offset too large for the short format: 0x1FFFE / 2 is 0xFFFF and fits 16 bits, 0x20000 / 2
// is 0x10000 and does not.
constexpr uint32_t kShortLimit = 0x20000;

}  // namespace

TTableLoca::TTableLoca(const TTag& aTag) : TFontTable(aTag) { CheckTableTag(aTag, "loca", u"TTableLoca"); }

void TTableLoca::LoadFromStream(TStream& aStream) {
  // Comes before the early return and the format check, so offsets of an earlier load never
  // survive this call.
  Clear();
  if (NumGlyphs == 0) return;
  if (indexToLocFormat != kShortFormat && indexToLocFormat != kLongFormat) {
    RaiseError(u"Wrong indexToLocFormat value %d", {static_cast<int>(indexToLocFormat)});
  }
  const TTableBytes bytes(aStream);
  TFontReader reader = bytes.Reader();
  const size_t entries = size_t(NumGlyphs) + 1;
  const size_t entrySize = indexToLocFormat == kLongFormat ? 4 : 2;
  if (bytes.Size() < entries * entrySize) {
    TWarningCollector::AddFmt(u"Integrity: loca table holds %d of %d offsets; the glyphs without one are empty.",
                              {static_cast<long long>(bytes.Size() / entrySize), static_cast<long long>(entries)});
  }
  fOffsets.reserve(entries);
  uint32_t offset = 0;
  bool misaligned = false;
  for (size_t i = 0; i < entries; ++i) {
    // With 3 glyphs, the short format and 6 bytes, entries 0 to 2 are read and entry 3 repeats
    // entry 2, which gives glyph 2 a length of zero.
    if (reader.CanRead(entrySize)) {
      offset = indexToLocFormat == kLongFormat ? reader.ReadUInt32() : 2 * uint32_t(reader.ReadUInt16());
      misaligned = misaligned || offset % 4 != 0;
    }
    AddOffset(offset);
  }
  if (misaligned) FontTraceFmt(u"TheIndexToLocation.Offset mod 4 <> 0", {});
}

void TTableLoca::SaveToStream(TStream& aStream) const {
  if (NumGlyphs == 0) RaiseError(u"Can't save loca table to stream when numglyphs is zero!");
  if (indexToLocFormat != kShortFormat && indexToLocFormat != kLongFormat) {
    RaiseError(u"Wrong indexToLocFormat value %d", {static_cast<int>(indexToLocFormat)});
  }
  const size_t entries = size_t(NumGlyphs) + 1;
  // Having more offsets than entries is accepted; the surplus is not written.
  if (fOffsets.size() < entries) {
    RaiseError(u"Can't save loca table: %d offsets for %d glyphs",
               {static_cast<long long>(fOffsets.size()), static_cast<int>(NumGlyphs)});
  }
  if (indexToLocFormat == kShortFormat) {
    for (size_t i = 0; i < entries; ++i) {
      const uint32_t offset = fOffsets[i];
      if (offset % 2 != 0 || offset >= kShortLimit) {
        RaiseError(u"loca offset %d does not fit the short format", {static_cast<long long>(offset)});
      }
    }
  }
  TBigEndianBytes bytes;
  bytes.Reserve(entries * (indexToLocFormat == kLongFormat ? 4 : 2));
  for (size_t i = 0; i < entries; ++i) {
    const uint32_t offset = fOffsets[i];
    if (indexToLocFormat == kLongFormat) {
      bytes.U32(offset);
    } else {
      // The pass above let through only even offsets below kShortLimit, so halving loses nothing.
      bytes.U16(offset / 2);
    }
  }
  bytes.WriteTo(aStream);
}

uint32_t TTableLoca::Get(int32_t aIndex) const {
  if (aIndex < 0 || aIndex >= Count()) RaiseError(u"loca Get %d, while count is %d", {aIndex, Count()});
  return fOffsets[aIndex];
}

void TTableLoca::UpdateIndexToLocFormat() {
  uint32_t largest = 0;
  bool allEven = true;
  for (const uint32_t offset : fOffsets) {
    largest = std::max(largest, offset);
    allEven = allEven && offset % 2 == 0;
  }
  // An empty list leaves largest at 0 and allEven true, which selects the short format.
  indexToLocFormat = allEven && largest < kShortLimit ? kShortFormat : kLongFormat;
}

}  // namespace glyphtide
