// ClassDef format 1: one class value per glyph of a span from startGlyphID.
#include "fontdata/warning_collector.h"
#include "layout/model/feature_set.h"
#include "layout/tables/class_def_formats.h"
#include "layout/tables/glyph_range_list.h"

namespace glyphtide::class_def {

namespace {

constexpr int32_t kMaxGlyphId = 65535;

}  // namespace

void ReadFormat1Body(TFontReader& aReader, TOTClassDef& aClassDef) {
  const int32_t start = aReader.ReadUInt16();
  const int32_t glyphCount = aReader.ReadUInt16();
  if (aReader.Failed()) TOTClassDef::RaiseError(u"ClassDef table: the format-1 header lies past the table's end");
  // Checked before the loop, so a count that is too large raises before any glyph is added. Three
  // values need 6 bytes.
  if (!aReader.CheckRecords(static_cast<size_t>(glyphCount), 2))
    TOTClassDef::RaiseError(u"ClassDef table: %d class values need %d bytes, %d are left",
                            {glyphCount, glyphCount * 2, static_cast<int64_t>(aReader.Remaining())});
  for (int32_t i = 0; i < glyphCount; ++i) {
    const uint16_t value = aReader.ReadUInt16();
    // With start 65530 and ten values, the first six reach glyph 65535 and the seventh ends the
    // loop. The glyphs read so far are kept.
    if (start + i > kMaxGlyphId) {
      TWarningCollector::AddFmt(u"ClassDef table: the class values run past glyph %d; the rest is dropped", {kMaxGlyphId});
      return;
    }
    aClassDef.AddSingle(value, static_cast<TGlyphID>(start + i));
  }
}

std::optional<TTableBytes> BuildFormat1(const TOTClassDef& aClassDef) {
  rangelist::TGlyphClassList entries;
  // Class 0 is left out, because a glyph listed nowhere is written as 0 anyway.
  for (int32_t value = 1; value < aClassDef.ClassCount(); ++value) entries.AddGlyphList(aClassDef.GetClass(value), value);
  // Without entries there is no first glyph to start from, so this format is not offered.
  if (entries.Count() == 0) return std::nullopt;
  entries.SortByGlyphId();
  // After sorting, the first and last entries give the bounds of the span.
  const int32_t start = entries.Items(0).GlyphId;
  const int32_t end = entries.Items(entries.Count() - 1).GlyphId;
  // Glyphs 0 to 65535 would make a count of 65536, one too many, while 1 to 65535 still fits.
  if (end - start + 1 > kMaxGlyphId) return std::nullopt;  // glyphCount is 16 bits
  // One pass over the sorted entries; the first entry of a glyph wins.
  TTableBytes bytes;
  bytes.AddUInt16(1);
  bytes.AddUInt16(static_cast<uint32_t>(start));
  bytes.AddUInt16(static_cast<uint32_t>(end - start + 1));
  int32_t next = 0;
  // Each glyph of the span gets a value, listed or not. With glyph 5 in class 1 and glyph 8 in
  // class 2, the start is 5, the count 4 and the values are 1, 0, 0, 2.
  for (int32_t glyph = start; glyph <= end; ++glyph) {
    while (next < entries.Count() && entries.Items(next).GlyphId < glyph) ++next;
    // next moves only past smaller glyph ids, so it rests on the first entry of a glyph, and later
    // entries for the same glyph are skipped in the next round.
    const bool listed = next < entries.Count() && entries.Items(next).GlyphId == glyph;
    bytes.AddUInt16(listed ? static_cast<uint32_t>(entries.Items(next).ClassId) : 0);
  }
  return bytes;
}

}  // namespace glyphtide::class_def
