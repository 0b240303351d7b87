// Coverage format 1: a counted array of glyph ids.
#include "layout/tables/coverage_formats.h"
#include "layout/tables/coverage_table.h"

namespace glyphtide::coverage {

void ReadFormat1Body(TFontReader& aReader, TGlyphIdList& aList, bool aStartWithSecondGlyph) {
  const uint16_t stored = aReader.ReadUInt16();
  if (aReader.Failed()) TOpenTypeCoverageTable::RaiseError(u"Coverage table: the glyph count lies past the table's end");
  // With the flag set, a stored count of 3 means two ids follow. A stored 0 stays 0 instead of
  // becoming -1, which would turn into a huge size_t in the check below.
  const int32_t count = aStartWithSecondGlyph && stored > 0 ? stored - 1 : stored;
  if (!aReader.CheckRecords(static_cast<size_t>(count), 2))
    TOpenTypeCoverageTable::RaiseError(u"Coverage table: %d glyph ids need %d bytes, %d are left",
                                       {count, count * 2, static_cast<int64_t>(aReader.Remaining())});
  // The ids are appended, so room is needed for those already in the list as well.
  aList.Reserve(aList.Values().size() + static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) aList.Add(aReader.ReadUInt16());
}

TTableBytes BuildFormat1(const TGlyphIdList& aList) {
  TTableBytes bytes;
  bytes.AddUInt16(1);
  // The count field has 16 bits; the save methods of TOpenTypeCoverageTable refuse longer lists
  // before they call this.
  bytes.AddUInt16(static_cast<uint32_t>(aList.Count()));
  for (const TGlyphID glyph : aList) bytes.AddUInt16(glyph);
  return bytes;
}

}  // namespace glyphtide::coverage
