// GPOS lookup type 1, single adjustment: items of a glyph class with a
// value per font master, the subtable with its model operations, its binary
// formats 1 and 2 and the split of a subtable too large for 16-bit offsets,
// and the lookup.
//
// Sections: gpos_single.cpp (item and list), gpos_single_lookup_sub.cpp
// (model operations, streams, shaping), single_pos_formats.cpp (reading,
// writing, splitting), gpos_single_lookup.cpp (the lookup, master import).
#pragma once

#include <cstdint>
#include <memory>

#include "fontdata/font_enums.h"
#include "foundation/object_list.h"
#include "layout/model/feature_set_object.h"
#include "layout/model/gpos_lookup_sub.h"
#include "layout/model/gpos_value.h"
#include "layout/model/table_lookup_bases.h"

namespace glyphtide {

class TGlyphClass;
class TGPOSValueLayers;
class TOpenTypeCoverageTable;

// One item: the glyphs it adjusts and their value per master.
class TGPOSSingleItem : public TAbstractFeatureSetObject {
  GLYPHTIDE_FEATURE_SET_OBJECT_CLASS(TGPOSSingleItem)
 public:
  TGPOSSingleItem(TOpenTypeFeatureSet* aFeatureSet, TGlyphClass* aGlyph);
  ~TGPOSSingleItem() override;

  TGlyphClass* GlyphClass() const { return fGlyphClass; }
  void SetGlyphClass(TGlyphClass* aClass) { fGlyphClass = aClass; }
  int32_t ItemIndex() const { return fItemIndex; }
  void SetItemIndex(int32_t aValue) { fItemIndex = aValue; }
  TGPOSValueLayers& Layers() const { return *fLayers; }
  // The first layer's value; an item without layers raises.
  const TOTGPOSValue& ValueNoMoreUse() const;

  // Same glyphs in the same order and equal first values.
  bool Matches(const TGPOSSingleItem& aSingle) const;
  TValueFormats GetValueFormats() const;

  void AssignTL14(const TAbstractFeatureSetObject& aSource) override;
  // Class id, then the value layers; no name or comment.
  void LoadFromProjectStreamTL13(TStream& aStream) override;
  void SaveToProjectStreamTL14(TStream& aStream) const override;

 private:
  TGlyphClass* fGlyphClass = nullptr;  // not owned
  int32_t fItemIndex = 0;
  std::unique_ptr<TGPOSValueLayers> fLayers;
};

class TGPOSSingleList : public TObjectList<TGPOSSingleItem> {
 public:
  TGPOSSingleList(TOpenTypeFeatureSet* aParent, bool aOwnsObjects)
      : TObjectList<TGPOSSingleItem>(aOwnsObjects), fFeatureSet(aParent) {}

  TOpenTypeFeatureSet* FeatureSet() const { return fFeatureSet; }
  void AssignTL14(const TGPOSSingleList& aSource);
  bool FindSingle(const TGlyphClass& aGlyphClass, TGPOSSingleItem*& aSingle) const;
  void RebuildIds();
  // Stable by (primary glyph id, ItemIndex); of the items of one glyph all
  // but the first get ItemIndex -1, so the one shaping applies stays.
  void SortByGlyphIndex();
  // Every item's whole layer set equals the first item's; an empty list raises.
  bool AllValuesEqual() const;
  TValueFormats GetValueFormats() const;
  void BuildCoverage(TOpenTypeCoverageTable& aCoverage) const;
  void ReferenceClasses(bool aIncludeSingle) const;
  void DeleteMarkedGlyphs();
  void RemoveClass(const TGlyphClass* aClass);
  void RemoveDuplicates();
  void RemoveInvalid();

  virtual void LoadFromProjectStream(TStream& aStream);
  virtual void SaveToProjectStream(TStream& aStream) const;

 private:
  TOpenTypeFeatureSet* fFeatureSet;  // not owned
};

class TGPOSSingleLookupSub : public TAbstractGPOSLookupSub {
  GLYPHTIDE_FEATURE_SET_OBJECT_CLASS(TGPOSSingleLookupSub)
 public:
  // 65535 minus the 20 bytes a format-2 header and its coverage may need.
  static constexpr int32_t kSplitBudget = 65535 - 20;

  TGPOSSingleLookupSub(TOpenTypeFeatureSet* aFeatureSet, TAbstractFeatureSetLookup* aParent);
  ~TGPOSSingleLookupSub() override;

  TGPOSSingleList& Items() const { return *fItems; }

  // The object slots.
  bool GetEmpty() const override { return fItems->Empty(); }
  void LoadFromProjectStreamTL13(TStream& aStream) override;
  void SaveToProjectStreamTL14(TStream& aStream) const override;
  void SaveToUndoStream(TStream& aStream) const override;
  void Clear() override { fItems->Clear(); }
  void AssignTL14(const TAbstractFeatureSetObject& aSource) override;
  void LoadFromUndoStream(TStream& aStream) override;
  // Formats 1 and 2; any other format reads nothing.
  void LoadFromFontStream(TOpenTypeFeatureFontStream& aStream) override;
  void SaveToFontStream(TOpenTypeFeatureFontStream& aStream, TTableOptimizer* aOptimizer) override;

  // The subtable slots.
  void ForceDefault(TFontMaster* aMaster) override;
  void ForceIntersections() override;
  void DeleteVarLayers() override;
  void DeleteMaster(TFontMaster* aFontMaster) override;
  void Reinterpolate(TFontMaster* aFontMaster) override;
  void BreakClass(TGlyphClass* aClass) override;
  void RemoveClass(TGlyphClass* aClass) override { fItems->RemoveClass(aClass); }
  int32_t GetItemCount() const override { return fItems->Count(); }
  int32_t GetFullItemCount() const override;
  bool ApplyToRun(TScriptSegment& aScriptSegment, int32_t aIndex, int32_t aAlternateIndex) override;
  int32_t GetMaxContext() const override { return 1; }
  bool Matches(const TAbstractFeatureSetLookupSub& aOther) const override;
  // Breaks the classes into glyph items, removes duplicates and merges
  // the items of equal values into class items.
  void AutoClass() override;
  void ClearValues() override;
  void DeleteMarkedGlyphs() override;
  bool GetInputClass(int32_t aIndex, TGlyphClass& aClass) const override;
  void RemoveInvalidItems() override;
  void ReferenceClasses(bool aIncludeSingle) override { fItems->ReferenceClasses(aIncludeSingle); }
  void RemoveDuplicateItems() override { fItems->RemoveDuplicates(); }
  void PrepareForSave() override;
  void PrepareForFontSave() override;
  void LoadFromUndoStreamMasters(TStream& aStream) override;
  void SaveToUndoStreamMasters(TStream& aStream) const override;
  void SortItems() override;
  // An entry per item whose class holds aGlyph, another per item of aGlyphClass.
  void BuildExplorer(TOTLFExplorerGroup& aOTLFExplorerGroup, TGlyphContainer* aGlyph,
                     TGlyphClass* aGlyphClass) override;

  TValueFormats GetValueFormats() const { return fItems->GetValueFormats(); }
  bool ItemExists(const TGlyphClass& aGlyph) const;
  TGPOSSingleItem* FindItemByClassName(TTextView aName) const;
  // Moves the items from aIndex on to aTarget's list, in order.
  void MoveItemsTo(TGPOSSingleLookupSub& aTarget, int32_t aIndex);

 private:
  std::unique_ptr<TGPOSSingleList> fItems;
};

class TGPOSSingleLookup : public TAbstractGPOSLookup {
  GLYPHTIDE_FEATURE_SET_OBJECT_CLASS(TGPOSSingleLookup)
 public:
  explicit TGPOSSingleLookup(TOpenTypeFeatureSet* aFeatureSet) : TAbstractGPOSLookup(aFeatureSet) {}

  static void Register();

  TLookupTypeKind GetLookupType() const override { return 1; }
  std::unique_ptr<TAbstractFeatureSetLookupSub> NewSubTable() override;
  void ImportMaster(TFontMaster* aDstMaster, const TAbstractFeatureSetLookup& aSrcLookup,
                    TFontMaster* aSrcMaster) override;

  TGPOSSingleLookupSub* SubTable(int32_t aIndex) const;
  TGPOSSingleItem* FindItemByClassName(TTextView aName) const;
};

}  // namespace glyphtide
