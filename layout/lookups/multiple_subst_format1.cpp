// MultipleSubst format 1: per covered glyph a Sequence of substitutes.
#include "container/font_container.h"
#include "fontdata/warning_collector.h"
#include "layout/lookups/gsub_multiple_lookup.h"
#include "layout/lookups/gsub_simple_io.h"
#include "layout/lookups/pair_pos_io.h"
#include "layout/model/feature_set.h"
#include "layout/model/glyph_class.h"
#include "layout/model/glyph_class_list.h"
#include "layout/tables/table_optimizer.h"

namespace glyphtide {

// Makes one item per covered glyph, with that glyph as input and the glyphs of its Sequence as
// output. Coverage entry i and offset i belong together.
void TGSUBMultipleLookupSub::LoadFromFontStream(TOpenTypeFeatureFontStream& aStream) {
  TFontReader sub = gsub_simple_io::SubTableWindow(aStream);
  const uint16_t format = sub.ReadUInt16();
  // A subtable too short to hold the format raises the same error as an unknown format.
  if (sub.Failed() || format != 1) RaiseError(u"ReadSubTableMultiple: Only SubstFormat 1 is supported!");
  gsub_simple_io::TCoveredSets sets(FeatureSet());
  gsub_simple_io::ReadCoveredSets(*this, sub, u"MultipleSubst",
                                  u"Expecting coverage table to be the same size as number of Sequences", sets);
  const TFontContainer& font = *FeatureSet()->FontContainer();
  TGlyphClassList& classes = FeatureSet()->GlyphClasses();
  const pair_pos_io::TFastSingles fast(classes);
  int32_t skipped = 0;
  for (int32_t i = 0; i < sets.Coverage.Count(); ++i) {
    TFontReader table = gsub_simple_io::TableAt(*this, sub, sets.Offsets[size_t(i)], u"MultipleSubst", u"Sequence");
    const std::vector<uint16_t> glyphs = gsub_simple_io::ReadGlyphArray<TGSUBMultipleLookupSub>(table, u"Sequence");
    const int32_t covered = sets.Coverage.Items(i);
    // A Sequence is taken whole or not at all: in a font of 500 glyphs, one of glyphs 20 and 600
    // is skipped although glyph 20 exists. A covered glyph outside the font drops its Sequence
    // too.
    bool valid = font.ValidGlyphId(covered);
    for (const uint16_t glyph : glyphs) valid = valid && font.ValidGlyphId(glyph);
    // Glyph 0 in place of a missing glyph would put .notdef into the text.
    if (!valid) {
      ++skipped;
      continue;
    }
    auto item = std::make_unique<TGSUBSimpleItem>(FeatureSet());
    item->Input().AddRef(classes.ForceByGlyphId(covered));
    // An empty Sequence is only logged; the item is still added, with no output.
    if (glyphs.empty()) LogWarning(u"Invalid multiple substitution sequence found! GlyphCount = 0!");
    for (const uint16_t glyph : glyphs) item->Output().AddRef(classes.ForceByGlyphId(glyph));
    Items().Add(std::move(item));
  }
  if (skipped > 0)
    TWarningCollector::AddFmt(u"MultipleSubst: %d Sequences with glyphs that are not in the font are skipped",
                              {skipped});
}

// The items are broken up before the flat list is taken from them. The coverage and the offsets
// are then both written by walking that list in the same order, so offset i is the Sequence of
// covered glyph i.
void TGSUBMultipleLookupSub::SaveToFontStream(TOpenTypeFeatureFontStream& aStream, TTableOptimizer* aOptimizer) {
  BreakAllItems();
  TFlatItemListMultiple flat;
  GetFlatList(flat);
  TOpenTypeCoverageTable coverage(FeatureSet());
  for (const TFlatListItemMultiple& entry : flat) coverage.Add(static_cast<TGlyphID>(entry.Left->GlyphIndex()));
  const int64_t start = aStream.Position();
  gsub_simple_io::WriteUInt16(aStream, 1);
  // The coverage offset is the second field, hence its place at start + 2.
  gsub_simple_io::WriteUInt16(aStream, aOptimizer->OptStoreCoverage(aStream, start + 2, ofuint16, coverage));
  gsub_simple_io::WriteCount<TGSUBMultipleLookupSub>(aStream, int64_t(flat.size()), u"MultipleSubst sequenceCount");
  for (const TFlatListItemMultiple& entry : flat)
    gsub_simple_io::WriteUInt16(aStream, aOptimizer->OptStoreSequence(aStream, aStream.Position(), ofuint16, *entry.Item));
}

}  // namespace glyphtide
