// One substitution item of the GSUB lookup types 1 to 4 (an input and an
// output sequence of glyph classes), the owning list of a subtable with its
// duplicate-marking sort, expansions and streams, the plain reference list,
// the flat list of a single substitution and the script counter.
//
// Sections: gsub_simple_item.cpp (item, type combination, flat list,
// script counter), gsub_simple_list.cpp (the list), gsub_simple_expansion.cpp
// (the per-glyph expansion shared with the subtables).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "fontdata/enum_set.h"
#include "fontdata/ot_tag.h"
#include "foundation/object_list.h"
#include "layout/model/feature_set_object.h"
#include "layout/model/glyph_class.h"
#include "layout/model/glyph_class_reference_list.h"
#include "layout/tables/table_optimizer_sources.h"

namespace glyphtide {

class TAbstractFeatureSetLookupSub;
class TGlyphClass;
class TGlyphContainer;

enum class TGSUBSimpleItemType : uint8_t { sitInvalid, sitSingle, sitMultiple, sitAlternate, sitLigature };
using enum TGSUBSimpleItemType;

enum class TGSUBSimpleItemFlag : uint8_t { sifMarkedForDeletion, sifMarkedAsAlternate };
using enum TGSUBSimpleItemFlag;
using TGSUBSimpleItemFlags = TEnumSet<TGSUBSimpleItemFlag>;

TGSUBSimpleItemType CombineItemTypes(TGSUBSimpleItemType aCurrent, TGSUBSimpleItemType aNext);

class TGSUBSimpleItem : public TAbstractFeatureSetObject, public IGSUBSimpleItemSource {
  GLYPHTIDE_FEATURE_SET_OBJECT_CLASS(TGSUBSimpleItem)
 public:
  explicit TGSUBSimpleItem(TOpenTypeFeatureSet* aFeatureSet);

  TGlyphClassReferenceList& Input() { return fInput; }
  TGlyphClassReferenceList& Output() { return fOutput; }
  const TGlyphClassReferenceList& Input() const override { return fInput; }
  const TGlyphClassReferenceList& Output() const override { return fOutput; }
  int32_t ItemIndex() const { return fItemIndex; }
  void SetItemIndex(int32_t aValue) { fItemIndex = aValue; }
  TGSUBSimpleItemFlags& Flags() { return fFlags; }
  TGSUBSimpleItemFlags Flags() const { return fFlags; }
  TGSUBSimpleItemType ItemType() const;

  bool Matches(const TGSUBSimpleItem& aSingle) const;
  bool MatchesInput(const TGSUBSimpleItem& aSingle) const { return fInput.Matches(aSingle.fInput); }
  bool Deleting() const { return fInput.Deleting() || fOutput.Deleting(); }
  bool HasInvalidClass() const;
  bool RefersTo(const TGlyphClass* aClass) const;
  void ReferenceClasses(bool aIncludeSingle) const;
  // The product of the glyph counts of the input (output) classes; 0
  // without classes.
  int64_t InputCombinations() const;
  int64_t OutputCombinations() const;

  // Name, comment, then the input and the output class ids.
  void LoadFromProjectStreamTL13(TStream& aStream) override;
  void SaveToProjectStreamTL14(TStream& aStream) const override;

 private:
  TGlyphClassReferenceList fInput;
  TGlyphClassReferenceList fOutput;
  int32_t fItemIndex = 0;
  TGSUBSimpleItemFlags fFlags;
};

// How an output class gives its glyph to input combination k of n.
enum class TOutputGlyphRule : uint8_t {
  ogrPositional,  // glyph k, the first glyph when the class is shorter
  ogrAlternate,   // glyph k, the only glyph of a one-glyph class, else none
  ogrLigature,    // glyph k when the class holds n glyphs, else the first
};
using enum TOutputGlyphRule;

// Nil when the class gives no glyph.
TGlyphContainer* OutputGlyphFor(const TGlyphClass& aClass, int64_t aCombination, int64_t aCombinations,
                                TOutputGlyphRule aRule);

// The glyphs of combination aIndex of the classes (none empty), the first
// position varying slowest and the last fastest.
std::vector<TGlyphContainer*> CombinationGlyphs(const TGlyphClassReferenceList& aClasses, int64_t aIndex);

class TGSUBSimpleList : public TObjectList<TGSUBSimpleItem> {
 public:
  TGSUBSimpleList(TOpenTypeFeatureSet* aFeatureSet, bool aOwnsObjects)
      : TObjectList<TGSUBSimpleItem>(aOwnsObjects), fFeatureSet(aFeatureSet) {}

  TOpenTypeFeatureSet* FeatureSet() const { return fFeatureSet; }
  // The subtable named in the messages of expansions that pass the limit.
  void SetOwner(const TAbstractFeatureSetLookupSub* aOwner) { fOwner = aOwner; }
  const TAbstractFeatureSetLookupSub* Owner() const { return fOwner; }

  TGSUBSimpleItemType ItemType() const;
  TOpenTypeScriptTag GetBestInputScript() const;
  bool InputExists(const TGSUBSimpleItem& aItem) const;
  void AssignMove(TGSUBSimpleList& aItems);
  void AssignTL14(const TGSUBSimpleList& aSource);
  // The per-glyph items of aItem by aRule; none when every class holds one
  // glyph. More than 65,535 items raise before the list changes.
  void BuildFlattened(const TGSUBSimpleItem& aItem, TOutputGlyphRule aRule);
  int32_t Deleting() const;
  void DeleteMarkedGlyphs(TOutputGlyphRule aRule);
  void SaveToUndoStreamGlyphsDel(TStream& aStream, TOutputGlyphRule aRule);
  void LoadFromUndoStreamGlyphsDel(TStream& aStream);
  void RemoveMarkedItems();
  void RebuildIds();
  // Stable, by first input glyph, longer inputs first, the following input
  // glyphs, then item index; of equal inputs all but the lowest item index
  // get -1. An item without input raises before anything moves.
  void SortByGlyphIndex();
  void RemoveDuplicates();
  void RemoveInvalidItems();
  void PrepareForFontSave();
  void ReferenceClasses(bool aIncludeSingle) const;
  // Appends the items from aIndex on to aTarget, in order.
  void MoveItemsTo(int32_t aIndex, TGSUBSimpleList& aTarget);

  void LoadFromProjectStream(TStream& aStream);
  void SaveToProjectStream(TStream& aStream) const;

  // Raises the range message of CheckRanges for aCount items of this
  // list's subtable.
  [[noreturn]] void RaiseTooManyItems(int64_t aCount) const;
  // The single-glyph class of aGlyph with fresh deletion flags.
  TGlyphClass* SingleClass(TGlyphContainer* aGlyph) const;

 private:
  bool Affected(const TGSUBSimpleItem& aItem, const TGSUBSimpleList& aExpansion) const;

  TOpenTypeFeatureSet* fFeatureSet;                      // not owned
  const TAbstractFeatureSetLookupSub* fOwner = nullptr;  // not owned
};

// Items of one ligature set; never owns them.
class TGSUBSimpleReferenceList : public TGSUBSimpleList {
 public:
  explicit TGSUBSimpleReferenceList(TOpenTypeFeatureSet* aFeatureSet) : TGSUBSimpleList(aFeatureSet, false) {}
};

// One input glyph with its substitute; the glyphs are not owned.
struct TFlatListItem {
  TGlyphContainer* Left = nullptr;
  TGlyphContainer* Right = nullptr;
};

class TFlatItemList : public std::vector<TFlatListItem> {
 public:
  // Only when no pair has that Left yet.
  void AddUnique(TGlyphContainer* aLeft, TGlyphContainer* aRight);
  void SortByGlyphId();

 private:
  std::vector<bool> fSeen;  // by glyph index
};

// One input glyph with the item that substitutes it (multiple and
// alternate substitution); neither is owned.
struct TFlatListItemMultiple {
  TGlyphContainer* Left = nullptr;
  const TGSUBSimpleItem* Item = nullptr;
};
using TFlatListItemAlternate = TFlatListItemMultiple;

class TFlatItemListMultiple : public std::vector<TFlatListItemMultiple> {
 public:
  // Only when no entry has that Left yet: the first item wins.
  void AddUnique(TGlyphContainer* aLeft, const TGSUBSimpleItem* aItem);
  void SortByGlyphId();

 private:
  std::vector<bool> fSeen;  // by glyph index
};
using TFlatItemListAlternate = TFlatItemListMultiple;

struct TScriptCount {
  TOpenTypeScriptTag Script;
  int32_t Count = 0;
};

class TScriptCountList : public std::vector<TScriptCount> {
 public:
  void AddScript(TOpenTypeScriptTag aScript);
  const TScriptCount* FindScript(TOpenTypeScriptTag aScript) const;
  // The first of the largest counts; the undetermined script when empty.
  TOpenTypeScriptTag MostPopularScript() const;
};

}  // namespace glyphtide
