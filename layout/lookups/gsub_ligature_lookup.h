// GSUB lookup type 4, ligature substitution: a sequence of components
// replaced by one ligature glyph. The subtable with its LigatureSubst
// format 1 and the grouping of ligatures into sets, its shaping step, class
// ligatures, glyph flags and types, name hints, and the lookup.
//
// Sections: gsub_ligature_lookup_sub.cpp (model, breaking, passes),
// gsub_ligature_apply.cpp (shaping), ligature_subst_format1.cpp (reading
// and writing).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "layout/lookups/first_input_index.h"
#include "layout/lookups/gsub_simple_lookup_sub.h"

namespace glyphtide {

// One glyph-level ligature: its first component, its position in the flat
// list before sorting, and an item of its own (single-glyph classes of the
// set's class list: the components and the ligature glyph).
struct TFlatListItemLigature {
  TGlyphContainer* Left = nullptr;
  int32_t Index = 0;
  std::unique_ptr<TGSUBSimpleItem> Item;
};

class TFlatItemListLigature : public std::vector<TFlatListItemLigature> {};

class TGSUBLigatureLookupSub : public TAbstractGSUBSimpleLookupSub {
  GLYPHTIDE_FEATURE_SET_OBJECT_CLASS(TGSUBLigatureLookupSub)
 public:
  using TAbstractGSUBSimpleLookupSub::TAbstractGSUBSimpleLookupSub;

  void LoadFromFontStream(TOpenTypeFeatureFontStream& aStream) override;
  void SaveToFontStream(TOpenTypeFeatureFontStream& aStream, TTableOptimizer* aOptimizer) override;
  int32_t GetFullItemCount() const override;
  bool ApplyToRun(TScriptSegment& aScriptSegment, int32_t aIndex, int32_t aAlternateIndex) override;
  const TGlyphClassIndex* StartGlyphs(const TScriptSegment& aScriptSegment) override {
    return &FirstInputIndex(aScriptSegment).FirstGlyphs();
  }
  int32_t GetMaxContext() const override;
  bool GetSuggestedGlyphNameInfo(IGlyphNameSuggestions& aGlyphNameData) override;
  int32_t MarkGlyphFlags() override;
  void PrepareForFontSave() override;
  void BreakItem(int32_t aIndex) override;
  TOutputGlyphRule OutputRule() const override { return ogrLigature; }

  void BreakAllItems();
  // Every glyph combination of every item, by first glyph, then in item
  // order. Items without input or ligature glyph give none.
  void GetFlatList(TFlatItemListLigature& aList) const;

 private:
  // The ligature glyph of combination aCombination of aItem, nil when none.
  TGlyphContainer* LigatureGlyph(const TGSUBSimpleItem& aItem, int64_t aCombination, int64_t aCombinations) const;
};

class TGSUBLigatureLookup : public TAbstractGSUBSimpleLookup {
  GLYPHTIDE_FEATURE_SET_OBJECT_CLASS(TGSUBLigatureLookup)
 public:
  using TAbstractGSUBSimpleLookup::TAbstractGSUBSimpleLookup;

  static void Register();

  TLookupTypeKind GetLookupType() const override { return 14; }
  std::unique_ptr<TAbstractFeatureSetLookupSub> NewSubTable() override;
  TGSUBLigatureLookupSub* SubTable(int32_t aIndex) const;
};

}  // namespace glyphtide
