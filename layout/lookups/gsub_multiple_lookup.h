// GSUB lookup type 2, multiple substitution: one glyph replaced by a
// sequence. The subtable with its MultipleSubst format 1, its shaping step
// and glyph flags, and the lookup.
//
// Sections: gsub_multiple_lookup_sub.cpp (model, shaping, passes),
// multiple_subst_format1.cpp (reading and writing).
#pragma once

#include <memory>

#include "layout/lookups/gsub_simple_lookup_sub.h"

namespace glyphtide {

class TGSUBMultipleLookupSub : public TAbstractGSUBSimpleLookupSub {
  GLYPHTIDE_FEATURE_SET_OBJECT_CLASS(TGSUBMultipleLookupSub)
 public:
  using TAbstractGSUBSimpleLookupSub::TAbstractGSUBSimpleLookupSub;

  void LoadFromFontStream(TOpenTypeFeatureFontStream& aStream) override;
  // Breaks every item into per-glyph items first.
  void SaveToFontStream(TOpenTypeFeatureFontStream& aStream, TTableOptimizer* aOptimizer) override;
  int32_t GetFullItemCount() const override;
  bool ApplyToRun(TScriptSegment& aScriptSegment, int32_t aIndex, int32_t aAlternateIndex) override;
  int32_t MarkGlyphFlags() override;

  // Every glyph of each item's first input class with its item, the first
  // item winning; sorted by glyph. An item without input raises.
  void GetFlatList(TFlatItemListMultiple& aList) const;
  void BreakAllItems();
};

class TGSUBMultipleLookup : public TAbstractGSUBSimpleLookup {
  GLYPHTIDE_FEATURE_SET_OBJECT_CLASS(TGSUBMultipleLookup)
 public:
  using TAbstractGSUBSimpleLookup::TAbstractGSUBSimpleLookup;

  static void Register();

  TLookupTypeKind GetLookupType() const override { return 12; }
  std::unique_ptr<TAbstractFeatureSetLookupSub> NewSubTable() override;
  TGSUBMultipleLookupSub* SubTable(int32_t aIndex) const;
};

}  // namespace glyphtide
