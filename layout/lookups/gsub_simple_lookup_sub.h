// What the four simple GSUB subtable kinds (single, multiple, alternate
// and ligature substitution) share: the item list, its streams, breaking
// of classes, automatic classes, range checks, splitting, the preparation
// for a font save; and the base of their lookups.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "layout/lookups/gsub_simple_item.h"
#include "layout/model/feature_set_lookup_sub.h"
#include "layout/model/table_lookup_bases.h"

namespace glyphtide {

class TFirstInputIndex;
class IGlyphNameSuggestions;
class TObjectEx;
class TScriptSegment;

GLYPHTIDE_DECLARE_EXCEPTION(EGSUBSimpleLookupSubError, Exception);

class TAbstractGSUBSimpleLookupSub : public TAbstractFeatureSetLookupSub {
  GLYPHTIDE_FEATURE_SET_OBJECT_CLASS(TAbstractGSUBSimpleLookupSub)
 public:
  GLYPHTIDE_EXCEPTION_CLASS(EGSUBSimpleLookupSubError)

  // The budget of one subtable's estimated bytes.
  static constexpr int64_t kMaxEstimatedBytes = 65000;
  // Glyph-level items one subtable may expand to.
  static constexpr int64_t kMaxRangeItems = 65535;

  TAbstractGSUBSimpleLookupSub(TOpenTypeFeatureSet* aFeatureSet, TAbstractFeatureSetLookup* aParent);
  ~TAbstractGSUBSimpleLookupSub() override;

  TGSUBSimpleList& Items() const { return *fItems; }

  // The object slots.
  bool GetEmpty() const override { return fItems->Empty(); }
  void LoadFromProjectStreamTL13(TStream& aStream) override;
  void SaveToProjectStreamTL14(TStream& aStream) const override;
  void SaveToUndoStream(TStream& aStream) const override;
  void Clear() override;
  void AssignTL14(const TAbstractFeatureSetObject& aSource) override;
  void LoadFromUndoStream(TStream& aStream) override;

  // The subtable slots.
  void BreakClass(TGlyphClass* aClass) override;
  void RemoveClass(TGlyphClass* aClass) override;
  int32_t GetContextInputCount() const override;
  int32_t GetItemCount() const override { return fItems->Count(); }
  int32_t GetFullItemCount() const override { return fItems->Count(); }
  int32_t GetMaxContext() const override { return 1; }
  bool Matches(const TAbstractFeatureSetLookupSub& aOther) const override;
  void AutoClass() override;
  void DeleteMarkedGlyphs() override { fItems->DeleteMarkedGlyphs(OutputRule()); }
  bool GetInputClass(int32_t aIndex, TGlyphClass& aClass) const override;
  void CheckRanges() override;
  void RemoveInvalidItems() override { fItems->RemoveInvalidItems(); }
  void ReferenceClasses(bool aIncludeSingle) override { fItems->ReferenceClasses(aIncludeSingle); }
  void PrepareForSave() override;
  void PrepareForFontSave() override;
  void SortItems() override;

  // The items that get an explorer entry for aGlyph, then for aGlyphClass
  // (either may be nil); an item that matches both is listed twice.
  std::vector<TGSUBSimpleItem*> ExplorerItems(const TGlyphContainer* aGlyph, const TGlyphClass* aGlyphClass) const;
  // An entry per item of ExplorerItems.
  void BuildExplorer(TOTLFExplorerGroup& aOTLFExplorerGroup, TGlyphContainer* aGlyph,
                     TGlyphClass* aGlyphClass) override;

  // Replaces the item at aIndex by its per-glyph items, as the output rule
  // gives them to each glyph of its first input class.
  virtual void BreakItem(int32_t aIndex);
  virtual void AutoClassItems() {}
  // How the output classes answer an input glyph, in shaping and in the file.
  virtual TOutputGlyphRule OutputRule() const { return ogrPositional; }

  // The index of the first item past the byte budget, else the item count.
  int32_t FittingItemCount() const;

  // Shaping: the items by the glyphs of their first input class, checked
  // against the items once per pass of aScriptSegment.
  const TFirstInputIndex& FirstInputIndex(const TScriptSegment& aScriptSegment);

 protected:
  using TNamingTargets =
      std::function<void(const TGSUBSimpleItem& aItem, std::vector<const TGlyphContainer*>& aGlyphs)>;
  // Visits the items that may suggest a name for aGlyph, in item order:
  // through the naming pass's index when aData has one (aTargets adds the
  // glyphs an item may name; more is harmless), else every item.
  void VisitNamingItems(IGlyphNameSuggestions& aData, const TGlyphContainer* aGlyph, const TNamingTargets& aTargets,
                        const std::function<void(const TGSUBSimpleItem& aItem)>& aVisit) const;
  // Builds a new item of single-glyph classes.
  std::unique_ptr<TGSUBSimpleItem> NewItem(const std::vector<TGlyphContainer*>& aInput,
                                           const std::vector<TGlyphContainer*>& aOutput) const;

 private:
  std::unique_ptr<TGSUBSimpleList> fItems;
  std::unique_ptr<TFirstInputIndex> fFirstInputIndex;
  uint64_t fFirstInputPass = 0;
};

class TAbstractGSUBSimpleLookup : public TAbstractGSUBLookup {
 public:
  using TAbstractGSUBLookup::TAbstractGSUBLookup;
};

}  // namespace glyphtide
