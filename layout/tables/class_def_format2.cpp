// ClassDef format 2: ranges of glyphs that share a class value.
#include "fontdata/warning_collector.h"
#include "layout/model/feature_set.h"
#include "layout/tables/class_def_formats.h"
#include "layout/tables/coverage_table.h"
#include "layout/tables/glyph_range_list.h"

namespace glyphtide::class_def {

// The range count and the bytes of all records are checked before the loop, so a table that is cut
// short raises before any class is changed.
void ReadFormat2Body(TFontReader& aReader, TOTClassDef& aClassDef) {
  const uint16_t rangeCount = aReader.ReadUInt16();
  if (aReader.Failed()) TOTClassDef::RaiseError(u"ClassDef table: the range count lies past the table's end");
  if (!aReader.CheckRecords(rangeCount, 6))
    TOTClassDef::RaiseError(u"ClassDef table: %d ranges need %d bytes, %d are left",
                            {rangeCount, rangeCount * 6, static_cast<int64_t>(aReader.Remaining())});
  int32_t expanded = 0;
  for (int32_t i = 0; i < rangeCount; ++i) {
    const uint16_t start = aReader.ReadUInt16();
    const uint16_t end = aReader.ReadUInt16();
    const uint16_t value = aReader.ReadUInt16();
    // A reversed range such as 9 to 5 adds no glyphs, but its class value is still passed on to
    // ForceClass.
    if (end < start) {
      OTLFTrace(u"- TOTClassDef.ReadFormat2 -> vPivot^.Start > vPivot^.EndGlyph");
      aClassDef.ForceClass(value);
      continue;
    }
    // The sum counts range lengths, so glyphs in overlapping ranges count again. One range 0 to
    // 65535 uses up the limit of 65536 exactly; one more glyph stops the reading, and the ranges
    // added before it stay.
    if (expanded + (end - start + 1) > kMaxExpandedGlyphIds) {
      TWarningCollector::AddFmt(u"ClassDef table: the ranges cover more than %d glyph ids; the rest is dropped",
                                {kMaxExpandedGlyphIds});
      return;
    }
    expanded += end - start + 1;
    aClassDef.AddRange(value, start, end);
  }
}

// Sorts the glyphs of each class in place, which is why the definition is not const. Class 0 is
// left out because a glyph that no range lists has class 0 by definition.
std::optional<TTableBytes> BuildFormat2(TOTClassDef& aClassDef) {
  TClassRangeList ranges;
  for (int32_t value = 1; value < aClassDef.ClassCount(); ++value) {
    TOTGlyphClass& glyphs = aClassDef.GetClass(value);
    glyphs.SortClass();
    if (glyphs.Empty()) continue;
    ranges.SetClassId(value);
    ranges.Assign(glyphs);
  }
  ranges.SortByRange();
  if (ranges.Count() > 65535) return std::nullopt;
  TTableBytes bytes;
  bytes.AddUInt16(2);
  bytes.AddUInt16(static_cast<uint32_t>(ranges.Count()));
  int32_t previousEnd = -1;
  for (const TGlyphRangeEntry& range : ranges) {
    // Starting from -1 lets a range begin at glyph 0. Ranges 5 to 9 and 9 to 12 fail here, since 9
    // >= 9.
    if (previousEnd >= range.StartGlyph) return std::nullopt;  // a glyph in two classes, or twice in one
    bytes.AddUInt16(static_cast<uint32_t>(range.StartGlyph));
    bytes.AddUInt16(static_cast<uint32_t>(range.EndGlyph));
    bytes.AddUInt16(static_cast<uint32_t>(range.Data));
    previousEnd = range.EndGlyph;
  }
  return bytes;
}

}  // namespace glyphtide::class_def
