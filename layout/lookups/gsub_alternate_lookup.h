// GSUB lookup type 3, alternate substitution: one glyph replaced by the
// alternate the shaping engine asks for. The subtable with its
// AlternateSubst format 1, its shaping step and glyph flags, and the lookup.
//
// Sections: gsub_alternate_lookup_sub.cpp (model, shaping, passes),
// alternate_subst_format1.cpp (reading and writing).
#pragma once

#include <memory>

#include "layout/lookups/gsub_simple_lookup_sub.h"

namespace glyphtide {

class TGSUBAlternateLookupSub : public TAbstractGSUBSimpleLookupSub {
  GLYPHTIDE_FEATURE_SET_OBJECT_CLASS(TGSUBAlternateLookupSub)
 public:
  using TAbstractGSUBSimpleLookupSub::TAbstractGSUBSimpleLookupSub;

  void LoadFromFontStream(TOpenTypeFeatureFontStream& aStream) override;
  // Breaks every item into per-glyph items first.
  void SaveToFontStream(TOpenTypeFeatureFontStream& aStream, TTableOptimizer* aOptimizer) override;
  int32_t GetFullItemCount() const override;
  // An alternate index of -1 draws one from the segment's generator.
  bool ApplyToRun(TScriptSegment& aScriptSegment, int32_t aIndex, int32_t aAlternateIndex) override;
  int32_t MarkGlyphFlags() override;
  TOutputGlyphRule OutputRule() const override { return ogrAlternate; }

  void GetFlatList(TFlatItemListAlternate& aList) const;
  void BreakAllItems();
};

class TGSUBAlternateLookup : public TAbstractGSUBSimpleLookup {
  GLYPHTIDE_FEATURE_SET_OBJECT_CLASS(TGSUBAlternateLookup)
 public:
  using TAbstractGSUBSimpleLookup::TAbstractGSUBSimpleLookup;

  static void Register();

  TLookupTypeKind GetLookupType() const override { return 13; }
  std::unique_ptr<TAbstractFeatureSetLookupSub> NewSubTable() override;
  TGSUBAlternateLookupSub* SubTable(int32_t aIndex) const;
};

}  // namespace glyphtide
