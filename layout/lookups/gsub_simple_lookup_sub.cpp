/*
 * Edits, compares and saves the items of one substitution subtable, leaving list-wide work to
 * fItems and adding what needs the parent lookup, the feature set or the output rule. Class edits
 * replace an item by per-glyph items through BreakItem. Sorting follows a fixed course: number the
 * items, sort them, which marks later duplicates, then remove the marked ones. Saving estimates
 * the size and moves the surplus to a new subtable placed right behind this one. Shaping and glyph
 * naming read the same items through indexes that spare them a walk over the whole list.
 */
#include "layout/lookups/gsub_simple_lookup_sub.h"

#include <algorithm>

#include "container/glyph_container.h"
#include "container/glyph_name_suggestions.h"
#include "layout/lookups/first_input_index.h"
#include "layout/lookups/gsub_simple_explorer.h"
#include "layout/lookups/pair_pos_io.h"
#include "layout/model/feature_set.h"
#include "layout/model/feature_set_lookup.h"
#include "layout/model/glyph_class.h"
#include "layout/model/glyph_class_list.h"
#include "layout/model/script_segment.h"

namespace glyphtide {

TAbstractGSUBSimpleLookupSub::TAbstractGSUBSimpleLookupSub(TOpenTypeFeatureSet* aFeatureSet,
                                                           TAbstractFeatureSetLookup* aParent)
    : TAbstractFeatureSetLookupSub(aFeatureSet, aParent), fItems(std::make_unique<TGSUBSimpleList>(aFeatureSet, true)) {
  // The list takes the subtable and lookup names in its error texts from this owner.
  fItems->SetOwner(this);
}

// Defined here, where TFirstInputIndex is complete; the header only declares it, and the
// unique_ptr member needs the full type to destroy it.
TAbstractGSUBSimpleLookupSub::~TAbstractGSUBSimpleLookupSub() = default;

// The index is compared with the items only when the pass stamp changes, and rebuilt only if it no
// longer describes them. Items must therefore not change within a pass, or the index of the
// earlier state is returned.
const TFirstInputIndex& TAbstractGSUBSimpleLookupSub::FirstInputIndex(const TScriptSegment& aScriptSegment) {
  const uint64_t pass = aScriptSegment.PassStamp();
  if (fFirstInputIndex != nullptr && fFirstInputPass == pass) return *fFirstInputIndex;
  // The null test above matters too: fFirstInputPass starts at 0, which alone could equal a stamp.
  if (fFirstInputIndex == nullptr) fFirstInputIndex = std::make_unique<TFirstInputIndex>();
  if (!fFirstInputIndex->Describes(*fItems)) fFirstInputIndex->Build(*fItems);
  fFirstInputPass = pass;
  return *fFirstInputIndex;
}

// Without a shared index each item is visited. With one, the fill callback maps each target glyph
// to the item numbers that may name it, and only the numbers stored for aGlyph are visited; none
// are if the index has no entry.
void TAbstractGSUBSimpleLookupSub::VisitNamingItems(
    IGlyphNameSuggestions& aData, const TGlyphContainer* aGlyph, const TNamingTargets& aTargets,
    const std::function<void(const TGSUBSimpleItem& aItem)>& aVisit) const {
  TGlyphNameSuggestionIndex* index = aData.SuggestionIndex();
  if (index == nullptr) {
    for (const TGSUBSimpleItem* item : Items()) aVisit(*item);
    return;
  }
  const auto fill = [&](TGlyphNameSuggestionIndex::TItemsByGlyph& aItemsByGlyph) {
    std::vector<const TGlyphContainer*> targets;
    for (int32_t i = 0; i < Items().Count(); ++i) {
      targets.clear();
      aTargets(*Items().Items(i), targets);
      for (const TGlyphContainer* target : targets) {
        std::vector<int32_t>& items = aItemsByGlyph[target];
        // Item numbers come in rising order, so comparing with the last entry is enough to keep an
        // item from being listed twice when it names the glyph twice.
        if (items.empty() || items.back() != i) items.push_back(i);
      }
    }
  };
  if (const std::vector<int32_t>* items = index->Items(this, aGlyph, fill))
    for (const int32_t i : *items) aVisit(*Items().Items(i));
}

// Base data first, then items, in the order SaveToProjectStreamTL14 writes them. The items are
// appended to those already present.
void TAbstractGSUBSimpleLookupSub::LoadFromProjectStreamTL13(TStream& aStream) {
  TAbstractFeatureSetLookupSub::LoadFromProjectStreamTL13(aStream);
  fItems->LoadFromProjectStream(aStream);
}

void TAbstractGSUBSimpleLookupSub::SaveToProjectStreamTL14(TStream& aStream) const {
  TAbstractFeatureSetLookupSub::SaveToProjectStreamTL14(aStream);
  fItems->SaveToProjectStream(aStream);
}

void TAbstractGSUBSimpleLookupSub::SaveToUndoStream(TStream& aStream) const {
  fItems->SaveToUndoStreamGlyphsDel(aStream, OutputRule());
}

void TAbstractGSUBSimpleLookupSub::LoadFromUndoStream(TStream& aStream) {
  TAbstractFeatureSetLookupSub::LoadFromUndoStream(aStream);
  fItems->LoadFromUndoStreamGlyphsDel(aStream);
}

void TAbstractGSUBSimpleLookupSub::Clear() {
  TAbstractFeatureSetLookupSub::Clear();
  fItems->Clear();
}

// A source of another class passes on only its base data; the items here then stay as they are.
void TAbstractGSUBSimpleLookupSub::AssignTL14(const TAbstractFeatureSetObject& aSource) {
  TAbstractFeatureSetLookupSub::AssignTL14(aSource);
  if (const auto* source = dynamic_cast<const TAbstractGSUBSimpleLookupSub*>(&aSource))
    fItems->AssignTL14(*source->fItems);
}

// BreakItem puts the new items at i, so the loop meets them next. They consist of single-glyph
// classes, which BreakItem leaves alone, so the loop ends.
void TAbstractGSUBSimpleLookupSub::BreakClass(TGlyphClass* aClass) {
  const pair_pos_io::TFastSingles fast(FeatureSet()->GlyphClasses());
  for (int32_t i = 0; i < fItems->Count(); ++i)
    if (fItems->Items(i)->RefersTo(aClass)) BreakItem(i);
}

// Drops the whole item, not just the reference to the class.
void TAbstractGSUBSimpleLookupSub::RemoveClass(TGlyphClass* aClass) {
  for (int32_t i = fItems->Count() - 1; i >= 0; --i)
    if (fItems->Items(i)->RefersTo(aClass)) fItems->Delete(i);
}

// Answers for the first item only and raises on an empty list.
int32_t TAbstractGSUBSimpleLookupSub::GetContextInputCount() const {
  if (fItems->Empty()) RaiseError(u"GetContextInputCount: No input items!");
  return fItems->First()->Input().Count();
}

// Compares items pairwise by position, so the same items in another order do not match. A subtable
// does not match itself, nor one without a parent.
bool TAbstractGSUBSimpleLookupSub::Matches(const TAbstractFeatureSetLookupSub& aOther) const {
  if (&aOther == this) return false;
  const auto* other = dynamic_cast<const TAbstractGSUBSimpleLookupSub*>(&aOther);
  if (other == nullptr || Parent() == nullptr || other->Parent() == nullptr) return false;
  if (Parent()->GetLookupType() != other->Parent()->GetLookupType()) return false;
  if (fItems->Count() != other->fItems->Count()) return false;
  for (int32_t i = 0; i < fItems->Count(); ++i)
    if (!fItems->Items(i)->Matches(*other->fItems->Items(i))) return false;
  return true;
}

// Goes down to single glyphs and removes duplicates first, so that AutoClassItems gets sorted,
// distinct items. It may merge or replace items, hence the new numbering and sort at the end.
void TAbstractGSUBSimpleLookupSub::AutoClass() {
  BreakReferencedClasses();
  fItems->RebuildIds();
  fItems->SortByGlyphIndex();
  fItems->RemoveDuplicates();
  AutoClassItems();
  SortItems();
}

// Adds to aClass without clearing it. Items with too few input positions, and a negative aIndex,
// contribute nothing; the result is true even then.
bool TAbstractGSUBSimpleLookupSub::GetInputClass(int32_t aIndex, TGlyphClass& aClass) const {
  for (const TGSUBSimpleItem* item : *fItems) {
    if (item->Input().Count() <= aIndex || aIndex < 0) continue;
    if (const TGlyphClass* input = item->Input().Items(aIndex))
      for (TGlyphContainer* glyph : input->Glyphs()) aClass.AddUniqueByGlyph(glyph);
  }
  return true;
}

// Sums over all items what they expand to, inputs and outputs apart. A total of 65535 passes,
// 65536 raises.
void TAbstractGSUBSimpleLookupSub::CheckRanges() {
  int64_t inputs = 0, outputs = 0;
  for (const TGSUBSimpleItem* item : *fItems) {
    inputs += item->InputCombinations();
    outputs += item->OutputCombinations();
  }
  if (inputs > kMaxRangeItems) fItems->RaiseTooManyItems(inputs);
  if (outputs > kMaxRangeItems) {
    const TText lookup = Parent() != nullptr ? Parent()->DisplayName() : TText(u"(none)");
    TOpenTypeFeatureSet::RaiseError(u"Lookup %s subtable %s has too many output items (%d)",
                                    {lookup, DisplayName(), outputs});
  }
}

// Counts two bytes for each input, each output and two further values per item. A one-to-one item
// takes (1 + 1 + 2) * 2 = 8 bytes, so 8125 of them make exactly 65000 and fit, and the next one is
// the first to move.
int32_t TAbstractGSUBSimpleLookupSub::FittingItemCount() const {
  int64_t total = 0;
  for (int32_t i = 0; i < fItems->Count(); ++i) {
    const TGSUBSimpleItem& item = *fItems->Items(i);
    total += (int64_t(item.Input().Count()) + item.Output().Count() + 2) * 2;
    if (total > kMaxEstimatedBytes) return i;
  }
  return fItems->Count();
}

// Splits off everything past the budget in one step. Of 10000 one-to-one items 8125 stay and 1875
// move.
void TAbstractGSUBSimpleLookupSub::PrepareForSave() {
  if (fItems->Empty() || Parent() == nullptr) return;
  const int32_t fitting = FittingItemCount();
  if (fitting >= fItems->Count()) return;
  std::unique_ptr<TAbstractFeatureSetLookupSub> made = Parent()->CreateSubTable();
  auto* split = dynamic_cast<TAbstractGSUBSimpleLookupSub*>(made.get());
  // Raised before the lookup's list or the items change.
  if (split == nullptr) RaiseError(u"PrepareForSave: the lookup makes no substitution subtables");
  TFeatureSetLookupSubList& list = Parent()->SubTables();
  // Directly behind this subtable, so the moved items keep their place in the lookup's order. The
  // list takes ownership here; split still points to the same object.
  list.Insert(list.IndexOf(this) + 1, std::move(made));
  fItems->MoveItemsTo(fitting, *split->fItems);
  split->PrepareForFontSave();
}

void TAbstractGSUBSimpleLookupSub::PrepareForFontSave() {
  TAbstractFeatureSetLookupSub::PrepareForFontSave();
  // A null class counts as single here. In an output it passes; in an input SortByGlyphIndex
  // raises on it.
  const auto single = [](const TGlyphClass* c) { return c == nullptr || c->IsSingleClass(); };
  const bool allSingle = std::all_of(fItems->begin(), fItems->end(), [&](const TGSUBSimpleItem* item) {
    return std::all_of(item->Input().begin(), item->Input().end(), single) &&
           std::all_of(item->Output().begin(), item->Output().end(), single);
  });
  // Without a class to break, breaking the referenced classes only sorts.
  if (allSingle)
    SortItems();
  else
    BreakReferencedClasses();
  // Duplicates are removed only now that classes are broken, since the sort compares primary
  // glyphs and would take two classes that share one for the same input.
  fItems->SortByGlyphIndex();
  fItems->RemoveDuplicates();
}

// Numbering first lets the earlier of two equal inputs win. Later duplicates are marked but stay
// in the list until RemoveDuplicates.
void TAbstractGSUBSimpleLookupSub::SortItems() {
  fItems->RebuildIds();
  fItems->SortByGlyphIndex();
}

// The pointers belong to fItems and are good only while their items stay in it.
std::vector<TGSUBSimpleItem*> TAbstractGSUBSimpleLookupSub::ExplorerItems(const TGlyphContainer* aGlyph,
                                                                         const TGlyphClass* aGlyphClass) const {
  std::vector<TGSUBSimpleItem*> entries;
  for (TGSUBSimpleItem* item : *fItems) {
    if (aGlyph != nullptr && (item->Input().ContainsGlyph(aGlyph) || item->Output().ContainsGlyph(aGlyph)))
      entries.push_back(item);
    if (aGlyphClass != nullptr && item->RefersTo(aGlyphClass)) entries.push_back(item);
  }
  return entries;
}

void TAbstractGSUBSimpleLookupSub::BuildExplorer(TOTLFExplorerGroup& aOTLFExplorerGroup, TGlyphContainer* aGlyph,
                                                 TGlyphClass* aGlyphClass) {
  for (TGSUBSimpleItem* item : ExplorerItems(aGlyph, aGlyphClass))
    aOTLFExplorerGroup.AddItem<TOTLFExplorerGSUBSimple>(item);
}

std::unique_ptr<TGSUBSimpleItem> TAbstractGSUBSimpleLookupSub::NewItem(
    const std::vector<TGlyphContainer*>& aInput, const std::vector<TGlyphContainer*>& aOutput) const {
  auto item = std::make_unique<TGSUBSimpleItem>(FeatureSet());
  for (TGlyphContainer* glyph : aInput) item->Input().AddRef(fItems->SingleClass(glyph));
  for (TGlyphContainer* glyph : aOutput) item->Output().AddRef(fItems->SingleClass(glyph));
  return item;
}

// Unlike BuildFlattened, this makes one item per glyph of the first input class and takes just the
// first glyph of each later class: {A, B} {C, D} gives A C and B C. An item with an empty input
// class is left unchanged.
void TAbstractGSUBSimpleLookupSub::BreakItem(int32_t aIndex) {
  const TGSUBSimpleItem& item = *fItems->Items(aIndex);
  if (item.Input().Empty() || item.HasInvalidClass()) return;
  const auto single = [](const TGlyphClass* c) { return c->IsSingleClass(); };
  // Rebuilding would give the same item.
  if (std::all_of(item.Input().begin(), item.Input().end(), single) &&
      std::all_of(item.Output().begin(), item.Output().end(), single))
    return;
  const TGlyphContainerList& first = item.Input().Items(0)->Glyphs();
  if (first.Empty()) return;
  for (int32_t p = 1; p < item.Input().Count(); ++p)
    if (item.Input().Items(p)->Glyphs().Empty()) return;
  const int64_t count = first.Count();
  if (count > kMaxRangeItems) fItems->RaiseTooManyItems(count);
  // All new items are built before the old one is deleted, because item refers into the list and
  // is gone after Delete. An error on the way also leaves the old item in place.
  std::vector<std::unique_ptr<TGSUBSimpleItem>> made;
  made.reserve(size_t(count));
  for (int64_t k = 0; k < count; ++k) {
    std::vector<TGlyphContainer*> input{first.Items(int32_t(k))}, output;
    for (int32_t p = 1; p < item.Input().Count(); ++p) input.push_back(item.Input().Items(p)->Glyphs().First());
    for (const TGlyphClass* glyphClass : item.Output())
      if (TGlyphContainer* glyph = OutputGlyphFor(*glyphClass, k, count, OutputRule())) output.push_back(glyph);
    made.push_back(NewItem(input, output));
  }
  fItems->Delete(aIndex);
  // Backwards at a fixed index, so the items end up in the glyph order of the first class.
  for (size_t k = made.size(); k-- > 0;) fItems->Insert(aIndex, std::move(made[k]));
}

}  // namespace glyphtide
