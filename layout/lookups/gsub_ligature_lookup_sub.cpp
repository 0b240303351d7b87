/*
 * Models ligature substitution, in which an item's input classes stand for as many ligatures as
 * there are ways to take one glyph from each. Most methods work from that combination number: it
 * selects the components and, through LigatureGlyph, the output glyph. Breaking replaces an item
 * by one item per combination, and the flat list gives the same expansion without changing the
 * model. Saving to a font needs the breaking first, then new ids, then the list's own preparation.
 * Other passes suggest glyph names from the components and set flags and types on the outputs.
 */
#include <algorithm>

#include "container/glyph_container.h"
#include "container/glyph_name_data.h"
#include "layout/lookups/gsub_ligature_lookup.h"
#include "layout/lookups/pair_pos_io.h"
#include "layout/model/feature_set.h"
#include "layout/model/glyph_class.h"
#include "layout/model/glyph_class_list.h"
#include "layout/model/lookup_classes.h"

namespace glyphtide {

// The lookup

void TGSUBLigatureLookup::Register() {
  TLookupClassRegistry::RegisterClassOf<TGSUBLigatureLookup>(u"TGSUBLigatureLookup");
}

std::unique_ptr<TAbstractFeatureSetLookupSub> TGSUBLigatureLookup::NewSubTable() {
  return std::make_unique<TGSUBLigatureLookupSub>(FeatureSet(), this);
}

TGSUBLigatureLookupSub* TGSUBLigatureLookup::SubTable(int32_t aIndex) const {
  return dynamic_cast<TGSUBLigatureLookupSub*>(SubTables().Items(aIndex));
}

// The subtable

int32_t TGSUBLigatureLookupSub::GetFullItemCount() const {
  // Input classes of 2 and 3 glyphs make 6 ligatures. Such products grow fast, so the sum is kept
  // in 64 bits and capped at INT32_MAX.
  int64_t count = 0;
  for (const TGSUBSimpleItem* item : Items()) count += item->InputCombinations();
  return int32_t(std::min<int64_t>(count, INT32_MAX));
}

// The longest input sequence sets the context; a subtable without items gives 0.
int32_t TGSUBLigatureLookupSub::GetMaxContext() const {
  int32_t context = 0;
  for (const TGSUBSimpleItem* item : Items()) context = std::max(context, item->Input().Count());
  return context;
}

bool TGSUBLigatureLookupSub::GetSuggestedGlyphNameInfo(IGlyphNameSuggestions& aGlyphNameData) {
  auto* data = dynamic_cast<TGlyphNameData*>(&aGlyphNameData);
  // Suggestions need a TGlyphNameData with a glyph to name; anything else is turned down before an
  // item is visited.
  if (data == nullptr || data->Glyph == nullptr) return false;
  bool added = false;
  const auto ligatureGlyph = [](const TGSUBSimpleItem& aItem, std::vector<const TGlyphContainer*>& aGlyphs) {
    if (aItem.Output().Empty() || aItem.Output().First()->Glyphs().Empty()) return;
    aGlyphs.push_back(aItem.Output().First()->PrimaryGlyph());
  };
  VisitNamingItems(aGlyphNameData, data->Glyph, ligatureGlyph, [&](const TGSUBSimpleItem& aItem) {
    if (aItem.Input().Empty() || aItem.Output().Empty() || aItem.HasInvalidClass()) return;
    const TGlyphClass& output = *aItem.Output().First();
    // An item helps only if the glyph to be named is the primary glyph of its output class,
    // because the primary glyphs of the inputs are recorded as its components.
    if (output.Glyphs().Empty() || output.PrimaryGlyph() != data->Glyph) return;
    if (std::any_of(aItem.Input().begin(), aItem.Input().end(),
                    [](const TGlyphClass* c) { return c->Glyphs().Empty(); }))
      return;
    TGNDSubst& entry = data->AddFromLigature();
    for (const TGlyphClass* input : aItem.Input()) entry.Glyphs.push_back(input->PrimaryGlyph());
    added = true;
  });
  return added;
}

int32_t TGSUBLigatureLookupSub::MarkGlyphFlags() {
  int32_t flagged = 0;
  for (const TGSUBSimpleItem* item : Items()) {
    if (item->Input().Empty() || item->HasInvalidClass()) continue;
    bool used = true;
    int32_t comps = 0;
    for (const TGlyphClass* input : item->Input()) {
      if (input->Glyphs().Empty()) {
        used = false;
        continue;
      }
      const TGlyphContainer* primary = input->PrimaryGlyph();
      used = used && primary->IsUsed();
      // Counts bases and ligatures but not marks, and a ligature component counts as one whatever
      // it is made of.
      if (primary->OTTypeUsed() == gotBase || primary->OTTypeUsed() == gotLigature) ++comps;
    }
    TGlyphClass* output = item->Output().Items(0);
    // Only the flag depends on the inputs being used; the type below is set either way.
    if (used) flagged += output->MarkGlyphFlags(gfOTLFGSUB, 1);
    if (item->Input().First()->Glyphs().Empty()) continue;
    // The first component decides the type. Base plus mark has one counted component and stays a
    // base, base plus base becomes a ligature of 2, and an input that starts with a mark gives a
    // mark.
    switch (item->Input().First()->PrimaryGlyph()->OTTypeUsed()) {
      case gotBase:
        if (comps < 2)
          output->SetOTTypeCalc(gotBase, 0);
        else
          output->SetOTTypeCalc(gotLigature, comps);
        break;
      case gotLigature:
        output->SetOTTypeCalc(gotLigature, comps);
        break;
      case gotMark:
        output->SetOTTypeCalc(gotMark, 0);
        break;
      default:
        break;
    }
  }
  return flagged;
}

TGlyphContainer* TGSUBLigatureLookupSub::LigatureGlyph(const TGSUBSimpleItem& aItem, int64_t aCombination,
                                                       int64_t aCombinations) const {
  if (aItem.Output().Empty() || aItem.Output().First() == nullptr) return nullptr;
  // BreakItem and GetFlatList both come through here, so they pick the same glyph for a
  // combination.
  return OutputGlyphFor(*aItem.Output().First(), aCombination, aCombinations, ogrLigature);
}

void TGSUBLigatureLookupSub::BreakItem(int32_t aIndex) {
  const TGSUBSimpleItem& item = *Items().Items(aIndex);
  if (item.HasInvalidClass()) return;
  const int64_t combinations = item.InputCombinations();
  // An item with one combination is already at glyph level, and one with none has nothing to break
  // into.
  if (combinations < 2) return;
  // The limit is checked before the reserve below, so a huge product raises instead of asking for
  // the memory.
  if (combinations > kMaxRangeItems) Items().RaiseTooManyItems(combinations);
  std::vector<std::unique_ptr<TGSUBSimpleItem>> made;
  made.reserve(size_t(combinations));
  for (int64_t k = 0; k < combinations; ++k) {
    TGlyphContainer* ligature = LigatureGlyph(item, k, combinations);
    // The new items are still outside the list, so leaving here discards them and changes nothing.
    if (ligature == nullptr) return;  // no ligature glyph: left as it is
    made.push_back(NewItem(CombinationGlyphs(item.Input(), k), {ligature}));
  }
  // item refers into the list and must not be used after this line.
  Items().Delete(aIndex);
  // Inserting last to first at one index leaves the combinations in ascending order, starting
  // where the old item was.
  for (size_t k = made.size(); k-- > 0;) Items().Insert(aIndex, std::move(made[k]));
}

void TGSUBLigatureLookupSub::BreakAllItems() {
  const pair_pos_io::TFastSingles fast(FeatureSet()->GlyphClasses());
  // Backwards, so that the items inserted at i do not shift those still to be broken.
  for (int32_t i = Items().Count() - 1; i >= 0; --i) BreakItem(i);
}

void TGSUBLigatureLookupSub::PrepareForFontSave() {
  BreakAllItems();
  // Numbered in list order, so that of equal inputs the one shaping meets
  // first is kept.
  Items().RebuildIds();
  // Comes last because it works on the per-glyph items and their new ids.
  Items().PrepareForFontSave();
}

void TGSUBLigatureLookupSub::GetFlatList(TFlatItemListLigature& aList) const {
  aList.clear();
  const pair_pos_io::TFastSingles fast(FeatureSet()->GlyphClasses());
  int64_t total = 0;
  for (const TGSUBSimpleItem* item : Items()) total += item->InputCombinations();
  // The total over all items is checked before the first entry is made.
  if (total > kMaxRangeItems) Items().RaiseTooManyItems(total);
  for (const TGSUBSimpleItem* item : Items()) {
    if (item->Input().Empty() || item->HasInvalidClass()) continue;
    const int64_t combinations = item->InputCombinations();
    for (int64_t k = 0; k < combinations; ++k) {
      TGlyphContainer* ligature = LigatureGlyph(*item, k, combinations);
      // A missing ligature glyph ends this item's expansion; entries already added stay.
      if (ligature == nullptr) break;
      const std::vector<TGlyphContainer*> components = CombinationGlyphs(item->Input(), k);
      TFlatListItemLigature entry;
      entry.Left = components.front();
      entry.Item = NewItem(components, {ligature});
      aList.push_back(std::move(entry));
    }
  }
  // Index records the order before sorting, and the stable sort keeps it among equal first glyphs.
  // First glyphs 40, 12, 40 come out as 12, 40, 40 with indices 1, 0, 2.
  for (size_t i = 0; i < aList.size(); ++i) aList[i].Index = int32_t(i);
  std::stable_sort(aList.begin(), aList.end(), [](const TFlatListItemLigature& a, const TFlatListItemLigature& b) {
    return a.Left->GlyphIndex() < b.Left->GlyphIndex();
  });
}

}  // namespace glyphtide
