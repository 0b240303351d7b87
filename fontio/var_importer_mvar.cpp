/*
 * Reads the font-wide metric deltas and the advance-width deltas, both of which are rows of an
 * item variation store addressed by an outer and an inner index. MVAR fills the importer's own
 * store first and then its tagged value records, so a damaged store adds no record. HVAR is built
 * in a separate object that replaces fHVAR only when complete, and AdvanceDelta then answers
 * queries from it. Both readers need the used axes in place, because the stores are read against
 * their count.
 */
#include <algorithm>
#include <vector>

#include "container/font_container.h"
#include "fontdata/font_reader.h"
#include "fontdata/warning_collector.h"
#include "fontio/var_importer.h"
#include "variations/variation_axes.h"

namespace glyphtide {

namespace {

constexpr size_t kMvarHeaderSize = 12;
constexpr uint16_t kMinValueRecordSize = 8;
constexpr size_t kHvarHeaderSize = 20;

// A DeltaSetIndexMap (formats 0 and 1); false when it does not fit its window.
bool ReadDeltaSetIndexMap(TFontReader aReader, std::vector<TVarValueRecord>& aMap) {
  const uint8_t format = aReader.ReadUInt8();
  const uint8_t entryFormat = aReader.ReadUInt8();
  uint32_t count = 0;
  if (format == 0) {
    count = aReader.ReadUInt16();
  } else if (format == 1) {
    count = aReader.ReadUInt32();
  } else {
    return false;
  }
  // An entryFormat of 0x13 gives entries of 2 bytes with 4 inner bits, so the entry 0x0025 splits
  // into outer index 2 and inner index 5.
  const size_t entrySize = ((entryFormat >> 4) & 3) + 1;
  const uint32_t innerBits = (entryFormat & 0x0F) + 1;
  // Tested before the resize, so a damaged 32-bit count cannot ask for more entries than the
  // window has bytes.
  if (aReader.Failed() || !aReader.CheckRecords(count, entrySize)) return false;
  aMap.resize(count);
  for (TVarValueRecord& record : aMap) {
    uint32_t entry = 0;
    for (size_t b = 0; b < entrySize; ++b) entry = entry << 8 | aReader.ReadUInt8();
    record.deltaSetOuterIndex = static_cast<uint16_t>(entry >> innerBits);
    record.deltaSetInnerIndex = static_cast<uint16_t>(entry & ((1u << innerBits) - 1));
  }
  return true;
}

}  // namespace

void TVarImporter::LoadFromStreamMVAR(std::span<const uint8_t> aTable) {
  if (fStatic) return;
  TFontReader table(aTable);
  TFontReader reader = table;
  if (!reader.CanRead(kMvarHeaderSize)) {
    TWarningCollector::Add(u"MVAR: the header is cut short; the table is ignored.");
    return;
  }
  const uint16_t major = reader.ReadUInt16(), minor = reader.ReadUInt16();
  if (major != 1) RaiseFontExceptionFmt(u"Unknown MVAR table version (%d.%d)", {int32_t(major), int32_t(minor)});
  reader.Skip(2);
  const uint16_t recordSize = reader.ReadUInt16();
  const uint16_t recordCount = reader.ReadUInt16();
  const uint16_t storeOffset = reader.ReadUInt16();
  // Leaves before the size test, since the record size means nothing when there are no records.
  if (recordCount == 0) return;
  if (recordSize < kMinValueRecordSize) {
    TWarningCollector::AddFmt(u"MVAR: valueRecordSize %d is below 8; the table is ignored.", {int32_t(recordSize)});
    return;
  }
  // The header fields read so far are exactly 12 bytes, so the reader now stands at the first
  // value record.
  if (!reader.CheckRecords(recordCount, recordSize)) {
    TWarningCollector::AddFmt(u"MVAR: the %d value records pass the end of the table; the table is ignored.",
                              {int32_t(recordCount)});
    return;
  }
  if (storeOffset == 0) return;  // no store: no deltas
  TFontReader store = table.SubReaderFrom(storeOffset);
  if (store.Failed() ||
      !fItemVariationStore.LoadFromStream(store, fFontContainer->VariationAxes().Used(), u"MVAR")) {
    TWarningCollector::Add(u"MVAR: the item variation store is damaged; the table is ignored.");
    return;
  }
  for (size_t i = 0; i < recordCount; ++i) {
    // Steps by the table's own record size, so the extra bytes of records longer than 8 are passed
    // over.
    TFontReader record = table.SubReader(kMvarHeaderSize + i * recordSize, recordSize);
    TMVValueRecord& value = fValueRecords.Add();
    value.valueTag = record.ReadTag();
    value.deltaSetOuterIndex = record.ReadUInt16();
    value.deltaSetInnerIndex = record.ReadUInt16();
  }
}

bool TVarImporter::LoadFromStreamHVAR(std::span<const uint8_t> aTable) {
  TFontReader table(aTable);
  TFontReader reader = table;
  if (!reader.CanRead(kHvarHeaderSize) || reader.ReadUInt16() != 1) {
    TWarningCollector::Add(u"HVAR: the header is cut short or of another version; the table is ignored.");
    return false;
  }
  reader.Skip(2);
  const uint32_t storeOffset = reader.ReadUInt32();
  const uint32_t advanceMapOffset = reader.ReadUInt32();
  auto data = std::make_unique<THVARData>();
  TFontReader store = table.SubReaderFrom(storeOffset);
  // An HVAR without a store counts as damaged, unlike an MVAR without one, which is dropped
  // without a warning.
  bool ok = storeOffset != 0 && store.Ok() &&
            data->fStore.LoadFromStream(store, fFontContainer->VariationAxes().Used(), u"HVAR");
  // An offset of 0 means no map, which is valid and differs from a map with no entries:
  // AdvanceDelta uses the glyph index for the first and returns 0 for the second.
  if (ok && advanceMapOffset != 0) {
    data->fHasMap = true;
    const TFontReader map = table.SubReaderFrom(advanceMapOffset);
    ok = map.Ok() && ReadDeltaSetIndexMap(map, data->fAdvanceMap);
  }
  if (!ok) {
    TWarningCollector::Add(u"HVAR: the table is damaged; it is ignored.");
    return false;
  }
  // Reached only when store and map were both read; a failed call leaves the result of an earlier
  // one in place.
  fHVAR = std::move(data);
  return true;
}

int32_t TVarImporter::AdvanceDelta(int32_t aGlyphIndex, const TVarTuple& aTuple) const {
  if (fHVAR == nullptr || aGlyphIndex < 0) return 0;
  if (!fHVAR->fHasMap) return fHVAR->fStore.GetDelta(aTuple, 0, aGlyphIndex);
  if (fHVAR->fAdvanceMap.empty()) return 0;
  // Glyphs past the end share the last entry: in a map of 3 entries glyph 10 takes entry 2. The
  // test for an empty map must come first, as size() - 1 would wrap around.
  const size_t i = std::min(static_cast<size_t>(aGlyphIndex), fHVAR->fAdvanceMap.size() - 1);
  const TVarValueRecord& record = fHVAR->fAdvanceMap[i];
  return fHVAR->fStore.GetDelta(aTuple, record.deltaSetOuterIndex, record.deltaSetInnerIndex);
}

}  // namespace glyphtide
