// GSUB lookup type 1, single substitution: the subtable with its SingleSubst
// formats 1 (delta) and 2 (substitute list), its shaping step, the merging
// of glyph runs into automatic classes, its glyph passes, and the lookup.
//
// Sections: gsub_single_lookup_sub.cpp (model, shaping, passes),
// single_subst_formats.cpp (reading and writing).
#pragma once

#include <cstdint>
#include <memory>

#include "fontdata/font_reader.h"
#include "layout/lookups/first_input_index.h"
#include "layout/lookups/gsub_simple_lookup_sub.h"

namespace glyphtide {

class TGSUBSingleLookupSub : public TAbstractGSUBSimpleLookupSub {
  GLYPHTIDE_FEATURE_SET_OBJECT_CLASS(TGSUBSingleLookupSub)
 public:
  using TAbstractGSUBSimpleLookupSub::TAbstractGSUBSimpleLookupSub;

  // Format 1 below this many covered glyphs gives one item per glyph.
  static constexpr int32_t kMinClassItemGlyphs = 3;

  void LoadFromFontStream(TOpenTypeFeatureFontStream& aStream) override;
  void SaveToFontStream(TOpenTypeFeatureFontStream& aStream, TTableOptimizer* aOptimizer) override;
  int32_t GetFullItemCount() const override;
  bool ApplyToRun(TScriptSegment& aScriptSegment, int32_t aIndex, int32_t aAlternateIndex) override;
  const TGlyphClassIndex* StartGlyphs(const TScriptSegment& aScriptSegment) override {
    return &FirstInputIndex(aScriptSegment).FirstGlyphs();
  }
  bool GetSuggestedGlyphNameInfo(IGlyphNameSuggestions& aGlyphNameData) override;
  int32_t MarkGlyphFlags() override;
  void MoveCodepoints() override;
  void AutoClassItems() override;

  bool IncludesGlyph(const TGlyphContainer* aGlyph) const;
  // Per input glyph its substitute, by the output rule, the first item
  // winning; sorted by input glyph. An item without input or output raises.
  void GetFlatList(TFlatItemList& aList) const;
  // Format 1 when every pair has the same delta (or there are fewer than two).
  static bool CanUseDeltaFormat(const TFlatItemList& aList);

 private:
  void LoadFormat1(TFontReader& aSub);
  void LoadFormat2(TFontReader& aSub);
  // Items aFirst to aLast (single-glyph classes) become one class item.
  void MergeRunToClass(int32_t aFirst, int32_t aLast);
};

class TGSUBSingleLookup : public TAbstractGSUBSimpleLookup {
  GLYPHTIDE_FEATURE_SET_OBJECT_CLASS(TGSUBSingleLookup)
 public:
  using TAbstractGSUBSimpleLookup::TAbstractGSUBSimpleLookup;

  // Enters the class with the lookup class registry.
  static void Register();

  TLookupTypeKind GetLookupType() const override { return 11; }
  std::unique_ptr<TAbstractFeatureSetLookupSub> NewSubTable() override;
  TGSUBSingleLookupSub* SubTable(int32_t aIndex) const;
};

}  // namespace glyphtide
