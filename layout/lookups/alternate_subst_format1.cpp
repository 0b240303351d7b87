// AlternateSubst format 1: per covered glyph an AlternateSet.
#include "container/font_container.h"
#include "fontdata/warning_collector.h"
#include "layout/lookups/gsub_alternate_lookup.h"
#include "layout/lookups/gsub_simple_io.h"
#include "layout/lookups/pair_pos_io.h"
#include "layout/model/feature_set.h"
#include "layout/model/glyph_class.h"
#include "layout/model/glyph_class_list.h"
#include "layout/tables/table_optimizer.h"

namespace glyphtide {

// Turns each AlternateSet into one item with the covered glyph as input and its alternates as
// outputs, in table order. A wrong format or a read past the end raises before any item is added.
void TGSUBAlternateLookupSub::LoadFromFontStream(TOpenTypeFeatureFontStream& aStream) {
  TFontReader sub = gsub_simple_io::SubTableWindow(aStream);
  const uint16_t format = sub.ReadUInt16();
  if (sub.Failed() || format != 1) RaiseError(u"ReadSubTableAlternate: Only SubstFormat 1 is supported!");
  gsub_simple_io::TCoveredSets sets(FeatureSet());
  gsub_simple_io::ReadCoveredSets(*this, sub, u"AlternateSubst",
                                  u"Expecting coverage table to be the same size as number of AlternateSets", sets);
  const TFontContainer& font = *FeatureSet()->FontContainer();
  TGlyphClassList& classes = FeatureSet()->GlyphClasses();
  // Nothing reads this object: it acts through its lifetime, which spans the loop below.
  const pair_pos_io::TFastSingles fast(classes);
  int32_t skipped = 0;
  for (int32_t i = 0; i < sets.Coverage.Count(); ++i) {
    TFontReader table =
        gsub_simple_io::TableAt(*this, sub, sets.Offsets[size_t(i)], u"AlternateSubst", u"AlternateSet");
    const std::vector<uint16_t> glyphs =
        gsub_simple_io::ReadGlyphArray<TGSUBAlternateLookupSub>(table, u"AlternateSet");
    // An empty set yields no item. As this comes before the glyph check, such a set is not counted
    // as skipped either.
    if (glyphs.empty()) continue;
    const int32_t covered = sets.Coverage.Items(i);
    if (!font.ValidGlyphId(covered)) {
      ++skipped;
      continue;
    }
    auto item = std::make_unique<TGSUBSimpleItem>(FeatureSet());
    item->Input().AddRef(classes.ForceByGlyphId(covered));
    // A missing alternate keeps its place, so the later ones keep their numbers.
    for (const uint16_t glyph : glyphs) item->Output().AddRef(classes.ForceByGlyphId(glyph));
    Items().Add(std::move(item));
  }
  // One warning with the total, instead of one per glyph.
  if (skipped > 0)
    TWarningCollector::AddFmt(u"AlternateSubst: %d AlternateSets of glyphs that are not in the font are skipped",
                              {skipped});
}

// The coverage, the count and the set offsets all come from the same flat list in the same order,
// so the set at position i belongs to the glyph at coverage index i.
void TGSUBAlternateLookupSub::SaveToFontStream(TOpenTypeFeatureFontStream& aStream, TTableOptimizer* aOptimizer) {
  BreakAllItems();
  TFlatItemListAlternate flat;
  GetFlatList(flat);
  TOpenTypeCoverageTable coverage(FeatureSet());
  for (const TFlatListItemAlternate& entry : flat) coverage.Add(static_cast<TGlyphID>(entry.Left->GlyphIndex()));
  // Taken before anything is written, because the coverage offset is measured from the start of
  // the subtable. The format fills two bytes, so the offset's own place is start + 2.
  const int64_t start = aStream.Position();
  gsub_simple_io::WriteUInt16(aStream, 1);
  gsub_simple_io::WriteUInt16(aStream, aOptimizer->OptStoreCoverage(aStream, start + 2, ofuint16, coverage));
  gsub_simple_io::WriteCount<TGSUBAlternateLookupSub>(aStream, int64_t(flat.size()),
                                                      u"AlternateSubst alternateSetCount");
  for (const TFlatListItemAlternate& entry : flat)
    gsub_simple_io::WriteUInt16(aStream,
                                aOptimizer->OptStoreAlternateSet(aStream, aStream.Position(), ofuint16, *entry.Item));
}

}  // namespace glyphtide
