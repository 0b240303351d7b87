// Coverage format 2: ranges of consecutive glyph ids with their start
// coverage index.
#include "fontdata/warning_collector.h"
#include "layout/tables/coverage_formats.h"
#include "layout/tables/coverage_table.h"
#include "layout/tables/glyph_range_list.h"

namespace glyphtide::coverage {

void ReadFormat2Body(TFontReader& aReader, TGlyphIdList& aList) {
  const uint16_t rangeCount = aReader.ReadUInt16();
  if (aReader.Failed()) TOpenTypeCoverageTable::RaiseError(u"Coverage table: the range count lies past the table's end");
  // Each record is three 16-bit words. Checking them all here means the loop needs no failure test
  // of its own.
  if (!aReader.CheckRecords(rangeCount, 6))
    TOpenTypeCoverageTable::RaiseError(u"Coverage table: %d ranges need %d bytes, %d are left",
                                       {rangeCount, rangeCount * 6, static_cast<int64_t>(aReader.Remaining())});
  int32_t expanded = 0;
  for (int32_t i = 0; i < rangeCount; ++i) {
    const int32_t start = aReader.ReadUInt16();
    const int32_t end = aReader.ReadUInt16();
    aReader.ReadUInt16();  // startCoverageIndex: the order of the list says it
    if (end < start) continue;
    // The test comes before any glyph of the range is added, so a range that would cross the limit
    // is dropped whole, and so are those behind it.
    if (expanded + (end - start + 1) > kMaxExpandedGlyphIds) {
      TWarningCollector::AddFmt(u"Coverage table: the ranges cover more than %d glyph ids; the rest is dropped",
                                {kMaxExpandedGlyphIds});
      return;
    }
    expanded += end - start + 1;
    // The counter is wider than a glyph id on purpose: with end at 65535 a 16-bit counter would
    // wrap to 0 and the loop would not finish.
    for (int32_t glyph = start; glyph <= end; ++glyph) aList.Add(static_cast<TGlyphID>(glyph));
  }
}

TTableBytes BuildFormat2(const TGlyphIdList& aList) {
  TCoverageRangeList ranges;
  ranges.Assign(aList);
  TTableBytes bytes;
  bytes.AddUInt16(2);
  bytes.AddUInt16(static_cast<uint32_t>(ranges.Count()));
  for (const TGlyphRangeEntry& range : ranges) {
    bytes.AddUInt16(static_cast<uint32_t>(range.StartGlyph));
    bytes.AddUInt16(static_cast<uint32_t>(range.EndGlyph));
    // The third word is the coverage index of the range's first glyph. For glyphs 3, 4, 5 and 9
    // the format calls for 0 with range 3 to 5 and 3 with range 9 to 9.
    bytes.AddUInt16(static_cast<uint32_t>(range.Data));
  }
  return bytes;
}

}  // namespace glyphtide::coverage
