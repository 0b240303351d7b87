/*
 * Implements the model operations of a pair subtable: queries, value changes across font masters,
 * breaking of class pairs into glyph pairs, explorer entries and the sorting before a font save.
 * The pairs live in fItems, whose order matters because the first pair holding a glyph pair
 * decides. Value operations reach both sides of each pair through ForEachLayers. Breaking builds
 * new pairs with BrokenPairs and puts them where the old pair stood, so that the order of
 * precedence stays.
 */
#include <algorithm>
#include <vector>

#include "layout/lookups/gpos_pair_explorer.h"
#include "layout/lookups/gpos_pair_lookup.h"
#include "layout/lookups/pair_match_index.h"
#include "layout/lookups/pair_pos_io.h"
#include "layout/model/feature_set.h"
#include "layout/model/feature_set_lookup.h"
#include "layout/model/glyph_class.h"
#include "layout/model/glyph_class_list.h"
#include "layout/model/gpos_value_layers.h"

namespace glyphtide {

namespace {

// Both classes must be set, since they are used without a null test.
bool BothSingle(const TGPOSPair& aPair) {
  return aPair.ClassFirst()->IsSingleClass() && aPair.ClassSecond()->IsSingleClass();
}

}  // namespace

TGPOSPairLookupSub::TGPOSPairLookupSub(TOpenTypeFeatureSet* aFeatureSet, TAbstractFeatureSetLookup* aParent)
    : TAbstractGPOSLookupSub(aFeatureSet, aParent), fItems(std::make_unique<TGPOSPairList>(aFeatureSet, true)) {}

TGPOSPairLookupSub::~TGPOSPairLookupSub() = default;

int32_t TGPOSPairLookupSub::GetFullItemCount() const {
  // Summed in 64 bits and capped at the end: one pair of two classes with 50000 glyphs each
  // already makes 2500000000 combinations, above INT32_MAX, and is reported as 2147483647.
  int64_t sum = 0;
  for (const TGPOSPair* pair : *fItems)
    if (!pair->HasMissingClass())
      sum += int64_t(pair->ClassFirst()->Glyphs().Count()) * pair->ClassSecond()->Glyphs().Count();
  return static_cast<int32_t>(std::min<int64_t>(sum, INT32_MAX));
}

TValueFormats TGPOSPairLookupSub::GetValueFormatsLeft() const {
  const TValueFormats left = fItems->GetValueFormatsLeft();
  const TAbstractFeatureSetLookup* parent = Parent();
  // A subtable without values on either side reports an advance when others follow it in the
  // lookup. The last subtable, or a lone one, reports its empty set as it is.
  if (parent != nullptr && parent->SubTables().Count() > 1 && parent->SubTables().Last() != this && left.Empty() &&
      fItems->GetValueFormatsRight().Empty())
    return {vfXAdvance};
  return left;
}

bool TGPOSPairLookupSub::PairExists(const TGlyphClass& aLeft, const TGlyphClass& aRight) const {
  TGPOSPair* pair = nullptr;
  return fItems->FindPair(aLeft, aRight, pair);
}

TGPOSPair* TGPOSPairLookupSub::FindPairByClassNames(TTextView aFirstName, TTextView aSecondName) const {
  // The first match in list order wins. Pairs with a missing class are passed over before their
  // names are read.
  for (TGPOSPair* pair : *fItems)
    if (!pair->HasMissingClass() && pair->ClassFirst()->Name() == aFirstName &&
        pair->ClassSecond()->Name() == aSecondName)
      return pair;
  return nullptr;
}

bool TGPOSPairLookupSub::Matches(const TAbstractFeatureSetLookupSub& aOther) const {
  // A subtable does not match itself, so a caller may compare it with all subtables of a lookup
  // without skipping it.
  if (&aOther == this) return false;
  const auto* other = dynamic_cast<const TGPOSPairLookupSub*>(&aOther);
  if (other == nullptr || Parent() == nullptr || other->Parent() == nullptr) return false;
  if (Parent()->GetLookupType() != other->Parent()->GetLookupType()) return false;
  if (fItems->Count() != other->fItems->Count()) return false;
  // Compared position by position: the same pairs in another order do not match.
  for (int32_t i = 0; i < fItems->Count(); ++i)
    if (!fItems->Items(i)->Matches(*other->fItems->Items(i))) return false;
  return true;
}

bool TGPOSPairLookupSub::GetInputClass(int32_t aIndex, TGlyphClass& aClass) const {
  // Index 0 asks for the first glyphs of the pairs, 1 for the second. Any other index leaves
  // aClass untouched; a valid one adds to what aClass already holds, without clearing it, and
  // returns true even for an empty list.
  if (aIndex != 0 && aIndex != 1) return false;
  for (const TGPOSPair* pair : *fItems) {
    const TGlyphClass* source = aIndex == 0 ? pair->ClassFirst() : pair->ClassSecond();
    if (source == nullptr) continue;
    for (TGlyphContainer* glyph : source->Glyphs()) aClass.AddUniqueByGlyph(glyph);
  }
  return true;
}

void TGPOSPairLookupSub::AssignTL14(const TAbstractFeatureSetObject& aSource) {
  TAbstractGPOSLookupSub::AssignTL14(aSource);
  // A source of another type throws std::bad_cast here, after the base part has been assigned.
  const auto& source = dynamic_cast<const TGPOSPairLookupSub&>(aSource);
  fPairPosFormat1 = source.fPairPosFormat1;
  fItems->AssignTL14(*source.fItems);
}

// Values of every pair.

template <class TAction>
void TGPOSPairLookupSub::ForEachLayers(TAction aAction) {
  for (TGPOSPair* pair : *fItems) {
    aAction(pair->LayersFirst());
    aAction(pair->LayersSecond());
  }
}

void TGPOSPairLookupSub::ForceDefault(TFontMaster* aMaster) {
  if (aMaster != nullptr) ForEachLayers([aMaster](TGPOSValueLayers& aLayers) { aLayers.ForceDefault(*aMaster); });
}

void TGPOSPairLookupSub::ForceIntersections() {
  ForEachLayers([](TGPOSValueLayers& aLayers) { aLayers.ForceIntersections(); });
}

void TGPOSPairLookupSub::DeleteVarLayers() {
  ForEachLayers([](TGPOSValueLayers& aLayers) { aLayers.DeleteVarLayers(); });
}

void TGPOSPairLookupSub::Reinterpolate(TFontMaster* aFontMaster) {
  if (aFontMaster != nullptr)
    ForEachLayers([aFontMaster](TGPOSValueLayers& aLayers) { aLayers.Reinterpolate(*aFontMaster); });
}

void TGPOSPairLookupSub::ClearValues() {
  ForEachLayers([](TGPOSValueLayers& aLayers) { aLayers.ClearValues(); });
}

void TGPOSPairLookupSub::DeleteMaster(TFontMaster* aFontMaster) {
  ForEachLayers([aFontMaster](TGPOSValueLayers& aLayers) { aLayers.DeleteMaster(aFontMaster); });
  // A pair goes as soon as one side has no layers left, even if the other still has some.
  fItems->DeleteIf(
      [](const TGPOSPair* aPair) { return aPair->LayersFirst().Empty() || aPair->LayersSecond().Empty(); });
}

// Classes.

void TGPOSPairLookupSub::RemoveClass(TGlyphClass* aClass) {
  // Classes are compared by pointer, so a different class with the same glyphs keeps its pairs.
  fItems->DeleteIf(
      [aClass](const TGPOSPair* aPair) { return aPair->ClassFirst() == aClass || aPair->ClassSecond() == aClass; });
}

void TGPOSPairLookupSub::RemoveInvalidItems() {
  TAbstractGPOSLookupSub::RemoveInvalidItems();
  fItems->RemoveInvalidItems();
}

// Makes one glyph pair per combination, the first glyph in the outer loop: {A, B} with {V, W}
// gives AV, AW, BV, BW, each with the values of aPair. Both classes must be set. aPair itself is
// not changed, and the caller owns the result.
std::vector<std::unique_ptr<TGPOSPair>> TGPOSPairLookupSub::BrokenPairs(const TGPOSPair& aPair) const {
  TGlyphClassList& classes = FeatureSet()->GlyphClasses();
  const pair_pos_io::TFastSingles fast(classes);
  std::vector<std::unique_ptr<TGPOSPair>> pairs;
  const TGlyphContainerList& firsts = aPair.ClassFirst()->Glyphs();
  const TGlyphContainerList& seconds = aPair.ClassSecond()->Glyphs();
  pairs.reserve(static_cast<size_t>(firsts.Count()) * static_cast<size_t>(seconds.Count()));
  for (TGlyphContainer* first : firsts) {
    TGlyphClass* firstClass = classes.ForceByGlyph(first);
    for (TGlyphContainer* second : seconds) {
      auto pair = std::make_unique<TGPOSPair>(FeatureSet(), firstClass, classes.ForceByGlyph(second));
      pair->LayersFirst().Assign(aPair.LayersFirst());
      pair->LayersSecond().Assign(aPair.LayersSecond());
      pairs.push_back(std::move(pair));
    }
  }
  return pairs;
}

void TGPOSPairLookupSub::BreakItem(TGPOSPair* aPair, int32_t aIndex) {
  if (BothSingle(*aPair)) return;
  // The parts are built before the list changes, so an exception in BrokenPairs leaves the list as
  // it was.
  std::vector<std::unique_ptr<TGPOSPair>> broken = BrokenPairs(*aPair);
  std::unique_ptr<TGPOSPair> old = fItems->ExtractAt(fItems->IndexOf(aPair));
  // Inserting backwards at one fixed index yields forward order: with parts AV, AW and index 3, AW
  // goes to 3, then AV goes to 3 and pushes AW to 4. The index counts in the list from which the
  // old pair is already taken out.
  for (size_t k = broken.size(); k-- > 0;) fItems->Insert(aIndex, std::move(broken[k]));
}

void TGPOSPairLookupSub::BreakAllItems() {
  // With nothing to break the list is not rebuilt. The test reads both classes of the pairs, so
  // they must be set.
  if (std::all_of(fItems->begin(), fItems->end(), [](const TGPOSPair* aPair) { return BothSingle(*aPair); })) return;
  std::vector<std::unique_ptr<TGPOSPair>> old = fItems->ExtractAll();
  for (std::unique_ptr<TGPOSPair>& pair : old) {
    if (BothSingle(*pair)) {
      // A pair that is already single moves back as the same object, so pointers to it stay valid;
      // a broken pair is destroyed together with the local vector.
      fItems->Add(std::move(pair));
      continue;
    }
    for (std::unique_ptr<TGPOSPair>& part : BrokenPairs(*pair)) fItems->Add(std::move(part));
  }
}

// Each pair of the class breaks where it stands: the first pair of the
// list that holds a glyph pair decides, before and after.
void TGPOSPairLookupSub::BreakClass(TGlyphClass* aClass) {
  std::vector<std::unique_ptr<TGPOSPair>> old = fItems->ExtractAll();
  for (std::unique_ptr<TGPOSPair>& pair : old) {
    if (pair->ClassFirst() != aClass && pair->ClassSecond() != aClass) {
      fItems->Add(std::move(pair));
      continue;
    }
    // There is no test for single classes here: a glyph pair that uses aClass is also replaced by
    // a new object, and pointers to the old one end with this call.
    for (std::unique_ptr<TGPOSPair>& part : BrokenPairs(*pair)) fItems->Add(std::move(part));
  }
}

namespace {

bool ClassHoldsGlyph(const TGlyphClass* aClass, const TGlyphContainer* aGlyph) {
  return aClass != nullptr && aClass->Glyphs().IndexOf(aGlyph) >= 0;
}

}  // namespace

void TGPOSPairLookupSub::BuildExplorer(TOTLFExplorerGroup& aOTLFExplorerGroup, TGlyphContainer* aGlyph,
                                       TGlyphClass* aGlyphClass) {
  for (TGPOSPair* pair : *fItems) {
    const bool holdsGlyph = ClassHoldsGlyph(pair->ClassFirst(), aGlyph) || ClassHoldsGlyph(pair->ClassSecond(), aGlyph);
    // One entry for the glyph even if both sides hold it. When the pair also uses aGlyphClass, the
    // next test adds a second entry.
    if (aGlyph != nullptr && holdsGlyph) aOTLFExplorerGroup.AddItem<TOTLFExplorerGPOSPair>(pair);
    if (aGlyphClass != nullptr && (pair->ClassFirst() == aGlyphClass || pair->ClassSecond() == aGlyphClass))
      aOTLFExplorerGroup.AddItem<TOTLFExplorerGPOSPair>(pair);
  }
}

// Order and duplicates.

void TGPOSPairLookupSub::SortItems() {
  // Ids are renewed first, so that the sort does not meet ids or marks left by an earlier one.
  fItems->RebuildIds();
  fItems->SortByGlyphIndex();
}

void TGPOSPairLookupSub::RemoveDuplicatePairs() {
  SortItems();
  RemoveDuplicateItems();
}

// Reorders the list itself, not a copy, so the sorted order remains in the model after the font is
// written.
void TGPOSPairLookupSub::PrepareForFontSave() {
  SortItems();
  RemoveDuplicateItems();
}

void TGPOSPairLookupSub::UpdateInternalFlags(TStream& aExtraData) {
  TAbstractGPOSLookupSub::UpdateInternalFlags(aExtraData);
  // Only adds the bit; when fPairPosFormat1 is false the flags stay as the base call left them.
  if (fPairPosFormat1) SetInternalFlags(InternalFlags() | kLookupSubForcePairFormat1);
}

}  // namespace glyphtide
