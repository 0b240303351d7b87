// The owning item list of a simple substitution subtable: copying, the
// duplicate-marking sort, the per-glyph expansion, deletion of glyphs with
// its undo record, and the project form.
#include <algorithm>
#include <unordered_map>

#include "container/glyph_container.h"
#include "fontdata/stream_bytes.h"
#include "layout/lookups/gsub_simple_item.h"
#include "layout/lookups/pair_pos_io.h"
#include "layout/model/feature_set.h"
#include "layout/model/feature_set_lookup.h"
#include "layout/model/glyph_class.h"
#include "layout/model/glyph_class_list.h"
#include "layout/model/project_stream_reading.h"

namespace glyphtide {

namespace {

// More items than one expansion may make.
constexpr int64_t kMaxExpansion = 65535;
// The smallest item of the project form: name, comment and two lists, each
// an empty int32 count.
constexpr int64_t kMinItemSize = 16;
// An undo record: index, replacement count and an item.
constexpr int64_t kMinUndoRecordSize = 8 + kMinItemSize;

// Raised by SortByGlyphIndex with 0 whichever item is at fault, because what is lacking is element
// 0 of an input list or of a class's glyphs.
[[noreturn]] void RaiseListIndexError(int32_t aIndex) {
  RaiseErrorAs<Exception>(SafeFormat(u"List index out of bounds (%d)", {aIndex}));
}

void WriteInt32(TStream& aStream, int32_t aValue) {
  stream_bytes::WriteLittleEndian<4>(aStream, static_cast<uint32_t>(aValue));
}

// The sort key: primary glyph indices of the input classes.
struct TSortKey {
  // One entry per input position. CompareInputs reads Glyphs[0] without a test, which holds
  // because SortByGlyphIndex raises on an item without input before any comparison runs.
  std::vector<int32_t> Glyphs;
  int32_t ItemIndex = 0;
};

// <0, 0, >0 on the input keys alone, as the comparer orders them.
int CompareInputs(const TSortKey& a, const TSortKey& b) {
  if (a.Glyphs[0] != b.Glyphs[0]) return a.Glyphs[0] < b.Glyphs[0] ? -1 : 1;
  if (a.Glyphs.size() == 1 && b.Glyphs.size() == 1) return 0;
  // With the same first glyph the longer input goes first, and equal lengths compare position by
  // position: [5,7], [5,9], [5]. A reader that takes the first match would otherwise stop at [5]
  // and miss the longer inputs.
  if (a.Glyphs.size() != b.Glyphs.size()) return a.Glyphs.size() > b.Glyphs.size() ? -1 : 1;
  for (size_t i = 1; i < a.Glyphs.size(); ++i)
    if (a.Glyphs[i] != b.Glyphs[i]) return a.Glyphs[i] < b.Glyphs[i] ? -1 : 1;
  return 0;
}

}  // namespace

// Folds the item types in list order with CombineItemTypes; an empty list has no type to start
// from and answers sitInvalid.
TGSUBSimpleItemType TGSUBSimpleList::ItemType() const {
  if (Empty()) return sitInvalid;
  TGSUBSimpleItemType type = First()->ItemType();
  for (int32_t i = 1; i < Count(); ++i) type = CombineItemTypes(type, Items(i)->ItemType());
  return type;
}

// AddScript runs once for each place a glyph stands in, so a glyph found in the input of three
// items weighs three times as much as one found once.
TOpenTypeScriptTag TGSUBSimpleList::GetBestInputScript() const {
  TScriptCountList scripts;
  for (const TGSUBSimpleItem* item : *this)
    for (const TGlyphClass* glyphClass : item->Input())
      if (glyphClass != nullptr)
        for (TGlyphContainer* glyph : glyphClass->Glyphs()) scripts.AddScript(glyph->GetScriptEnum());
  return scripts.MostPopularScript();
}

bool TGSUBSimpleList::InputExists(const TGSUBSimpleItem& aItem) const {
  return std::any_of(begin(), end(), [&](const TGSUBSimpleItem* item) { return item->MatchesInput(aItem); });
}

// Appends to what this list already holds, in source order, and leaves the source empty.
void TGSUBSimpleList::AssignMove(TGSUBSimpleList& aItems) {
  const bool owned = aItems.OwnsObjects();
  // With ownership off, the closing Clear drops only the source's pointers and does not destroy
  // the items that now stand in this list. The source gets its former setting back at the end.
  aItems.SetOwnsObjects(false);
  for (TGSUBSimpleItem* item : aItems) {
    if (owned && OwnsObjects())
      Add(std::unique_ptr<TGSUBSimpleItem>(item));
    else
      AddRef(item);
  }
  aItems.Clear();
  aItems.SetOwnsObjects(owned);
}

// Copies into new items made for this list's own feature set. aSource must be another list, since
// Clear runs before it is read.
void TGSUBSimpleList::AssignTL14(const TGSUBSimpleList& aSource) {
  Clear();
  for (const TGSUBSimpleItem* source : aSource) {
    auto item = std::make_unique<TGSUBSimpleItem>(fFeatureSet);
    item->Input().AssignTL14(source->Input());
    item->Output().AssignTL14(source->Output());
    Add(std::move(item));
  }
}

void TGSUBSimpleList::RaiseTooManyItems(int64_t aCount) const {
  TText lookup = u"(none)", sub = u"(none)";
  if (fOwner != nullptr) {
    sub = fOwner->DisplayName();
    if (fOwner->Parent() != nullptr) lookup = fOwner->Parent()->DisplayName();
  }
  TOpenTypeFeatureSet::RaiseError(u"Lookup %s subtable %s has too many input items (%d)", {lookup, sub, aCount});
}

// Recalculates the deletion flags each time, so that the flag tests on flattened items see the
// current state of the glyph.
TGlyphClass* TGSUBSimpleList::SingleClass(TGlyphContainer* aGlyph) const {
  TGlyphClass* single = fFeatureSet->GlyphClasses().ForceByGlyph(aGlyph);
  single->CalculateClassDeletionFlags();
  return single;
}

// Makes one item of single-glyph classes for each k below InputCombinations(). aItem must not
// belong to this list, because Clear comes first. An empty result means there was nothing to
// expand; DeleteMarkedGlyphs and the undo writer then go by the item's own flags alone.
void TGSUBSimpleList::BuildFlattened(const TGSUBSimpleItem& aItem, TOutputGlyphRule aRule) {
  Clear();
  if (aItem.Input().Empty() || aItem.Output().Empty() || aItem.HasInvalidClass()) return;
  const int64_t combinations = aItem.InputCombinations();
  if (combinations < 1) return;
  if (combinations == 1 && aItem.OutputCombinations() <= 1) return;
  // Checked before Reserve, which also keeps the cast to int32_t in range.
  if (combinations > kMaxExpansion) RaiseTooManyItems(combinations);
  const pair_pos_io::TFastSingles fast(fFeatureSet->GlyphClasses());
  Reserve(int32_t(combinations));
  for (int64_t k = 0; k < combinations; ++k) {
    auto item = std::make_unique<TGSUBSimpleItem>(fFeatureSet);
    for (TGlyphContainer* glyph : CombinationGlyphs(aItem.Input(), k)) item->Input().AddRef(SingleClass(glyph));
    // An output class for which the rule yields no glyph is left out, so a flattened item can have
    // fewer outputs than aItem.
    for (const TGlyphClass* output : aItem.Output())
      if (TGlyphContainer* glyph = OutputGlyphFor(*output, k, combinations, aRule))
        item->Output().AddRef(SingleClass(glyph));
    Add(std::move(item));
  }
}

int32_t TGSUBSimpleList::Deleting() const {
  return int32_t(std::count_if(begin(), end(), [](const TGSUBSimpleItem* item) { return item->Deleting(); }));
}

// The item's own flags are needed besides the expansion, since an item that is already one-to-one
// flattens to nothing.
bool TGSUBSimpleList::Affected(const TGSUBSimpleItem& aItem, const TGSUBSimpleList& aExpansion) const {
  if (aItem.Input().Flags().Contains(kgfHasGlyphsDeleting) || aItem.Output().Flags().Contains(kgfHasGlyphsDeleting))
    return true;
  return aExpansion.Deleting() > 0;
}

void TGSUBSimpleList::RemoveMarkedItems() {
  for (int32_t i = Count() - 1; i >= 0; --i)
    if (Items(i)->Input().Flags().Contains(kgfHasGlyphsDeleting) ||
        Items(i)->Output().Flags().Contains(kgfHasGlyphsDeleting))
      Delete(i);
}

// Replaces each affected item, at its own place, by those of its flattened items that hold no
// deleted glyph; when none is left the item just disappears. Unaffected items keep their classes.
// The choice of items and the replacement counts must stay in step with SaveToUndoStreamGlyphsDel,
// which predicts them.
void TGSUBSimpleList::DeleteMarkedGlyphs(TOutputGlyphRule aRule) {
  const pair_pos_io::TFastSingles fast(fFeatureSet->GlyphClasses());
  TGSUBSimpleList expansion(fFeatureSet, true);
  expansion.SetOwner(fOwner);
  // Going backwards, the replacements inserted at i are not visited again and the lower indices
  // stay valid.
  for (int32_t i = Count() - 1; i >= 0; --i) {
    expansion.BuildFlattened(*Items(i), aRule);
    if (!Affected(*Items(i), expansion)) continue;
    expansion.RemoveMarkedItems();
    Delete(i);
    // Inserting the last one first at the same index keeps the expansion's order.
    for (int32_t k = expansion.Count() - 1; k >= 0; --k) Insert(i, expansion.ExtractAt(k));
  }
}

// Runs before the deletion, with the same rule, and writes for each affected item its index, the
// number of items that will replace it and the item itself. Indices are those of the list before
// deletion, in ascending order, as the loader needs them.
void TGSUBSimpleList::SaveToUndoStreamGlyphsDel(TStream& aStream, TOutputGlyphRule aRule) {
  const pair_pos_io::TFastSingles fast(fFeatureSet->GlyphClasses());
  const int64_t countAt = aStream.Position();
  WriteInt32(aStream, 0);
  int32_t records = 0;
  TGSUBSimpleList expansion(fFeatureSet, true);
  expansion.SetOwner(fOwner);
  for (int32_t i = 0; i < Count(); ++i) {
    TGSUBSimpleItem& item = *Items(i);
    expansion.BuildFlattened(item, aRule);
    if (!Affected(item, expansion)) continue;
    expansion.RemoveMarkedItems();
    WriteInt32(aStream, i);
    WriteInt32(aStream, expansion.Count());
    item.SaveToProjectStreamTL14(aStream);
    item.Flags() += {sifMarkedForDeletion};
    ++records;
  }
  // The record count is known only now, so it overwrites the zero written at countAt, and the
  // stream then returns to its end.
  const int64_t end = aStream.Position();
  aStream.Seek(countAt, soBeginning);
  WriteInt32(aStream, records);
  aStream.Seek(end, soBeginning);
}

// Undoes the deletion record by record. Ascending order makes each index right, as everything
// before it is already restored. Say items 1 and 3 of five were affected, with 2 and 0
// replacements: the list is 0, 1a, 1b, 2, 4. Record (1, 2) turns it into 0, 1, 2, 4, and record
// (3, 0) inserts 3 before 4.
void TGSUBSimpleList::LoadFromUndoStreamGlyphsDel(TStream& aStream) {
  const int32_t records = project_stream::ReadCount(aStream, kMinUndoRecordSize, u"substitution undo");
  for (int32_t r = 0; r < records; ++r) {
    const int32_t index = project_stream::ReadInt32(aStream);
    const int32_t replaced = project_stream::ReadInt32(aStream);
    // An index equal to Count() is valid: it is the last item, removed without replacements.
    if (index < 0 || index > Count())
      TOpenTypeFeatureSet::RaiseError(u"Undo/Redo stream error: Substitution index out of bounds (%d)", {index});
    // Subtracting from Count() avoids the overflow that index + replaced could have.
    if (replaced < 0 || replaced > Count() - index)
      TOpenTypeFeatureSet::RaiseError(u"Undo/Redo stream error: %d replacement items at index %d exceed the %d items",
                                      {replaced, index, Count()});
    auto item = std::make_unique<TGSUBSimpleItem>(fFeatureSet);
    // Read before the replacements are deleted, so a read that raises leaves them in place.
    item->LoadFromProjectStreamTL13(aStream);
    for (int32_t k = 0; k < replaced; ++k) Delete(index);
    Insert(index, std::move(item));
  }
}

// Numbers the items by position. SortByGlyphIndex settles equal inputs by this number, so the item
// that stood first wins.
void TGSUBSimpleList::RebuildIds() {
  for (int32_t i = 0; i < Count(); ++i) Items(i)->SetItemIndex(i);
}

// Sorts by input and sets the item index of later duplicates to -1, for RemoveDuplicates to
// delete. A class counts only by its primary glyph, so two different classes with the same primary
// glyph pass for equal; break classes before removing anything. All keys are built before Sort, so
// an item without usable input raises while the order is still untouched.
void TGSUBSimpleList::SortByGlyphIndex() {
  std::vector<TSortKey> keys(static_cast<size_t>(Count()));
  std::unordered_map<const TGSUBSimpleItem*, const TSortKey*> keyOf;
  keyOf.reserve(keys.size());
  for (int32_t i = 0; i < Count(); ++i) {
    const TGSUBSimpleItem& item = *Items(i);
    if (item.Input().Empty()) RaiseListIndexError(0);
    TSortKey& key = keys[size_t(i)];
    for (const TGlyphClass* glyphClass : item.Input()) {
      if (glyphClass == nullptr || glyphClass->Glyphs().Empty()) RaiseListIndexError(0);
      key.Glyphs.push_back(glyphClass->PrimaryGlyphIndex());
    }
    key.ItemIndex = item.ItemIndex();
    keyOf.emplace(&item, &key);
  }
  Sort([&](const TGSUBSimpleItem* a, const TGSUBSimpleItem* b) {
    const TSortKey& ka = *keyOf.at(a);
    const TSortKey& kb = *keyOf.at(b);
    const int order = CompareInputs(ka, kb);
    return order != 0 ? order < 0 : ka.ItemIndex < kb.ItemIndex;
  });
  // Equal inputs are adjacent, lowest item index first.
  int32_t groupStart = 0;
  // Runs one step past the end to close the last group. In a group with item indices 0, 2 and 4,
  // item 0 survives and the others become -1.
  for (int32_t i = 1; i <= Count(); ++i) {
    if (i < Count() && CompareInputs(*keyOf.at(Items(groupStart)), *keyOf.at(Items(i))) == 0) continue;
    int32_t survivor = -1;
    for (int32_t j = groupStart; j < i; ++j) {
      TGSUBSimpleItem& item = *Items(j);
      // Items marked by an earlier sort stay marked and cannot become the survivor, which lets the
      // sort be repeated before RemoveDuplicates.
      if (item.ItemIndex() < 0) continue;
      if (survivor < 0)
        survivor = item.ItemIndex();
      else if (item.ItemIndex() > survivor)
        item.SetItemIndex(-1);
    }
    groupStart = i;
  }
}

void TGSUBSimpleList::RemoveDuplicates() {
  for (int32_t i = Count() - 1; i >= 0; --i)
    if (Items(i)->ItemIndex() == -1) Delete(i);
}

void TGSUBSimpleList::RemoveInvalidItems() {
  for (int32_t i = Count() - 1; i >= 0; --i)
    if (Items(i)->HasInvalidClass()) Delete(i);
}

void TGSUBSimpleList::PrepareForFontSave() {
  SortByGlyphIndex();
  RemoveDuplicates();
}

void TGSUBSimpleList::ReferenceClasses(bool aIncludeSingle) const {
  for (const TGSUBSimpleItem* item : *this) item->ReferenceClasses(aIncludeSingle);
}

// Takes items from the end, so nothing shifts, then adds them in reverse to restore their order:
// with five items and aIndex 3, items 4 and 3 are extracted and added as 3, 4.
void TGSUBSimpleList::MoveItemsTo(int32_t aIndex, TGSUBSimpleList& aTarget) {
  std::vector<std::unique_ptr<TGSUBSimpleItem>> moved;
  while (Count() > aIndex) moved.push_back(ExtractAt(Count() - 1));
  for (auto it = moved.rbegin(); it != moved.rend(); ++it) aTarget.Add(std::move(*it));
}

// Appends to the present items; a caller that wants only the loaded ones must clear first.
void TGSUBSimpleList::LoadFromProjectStream(TStream& aStream) {
  const int32_t count = project_stream::ReadCount(aStream, kMinItemSize, u"substitution items");
  Reserve(Count() + count);
  for (int32_t i = 0; i < count; ++i) {
    auto item = std::make_unique<TGSUBSimpleItem>(fFeatureSet);
    item->LoadFromProjectStreamTL13(aStream);
    Add(std::move(item));
  }
}

void TGSUBSimpleList::SaveToProjectStream(TStream& aStream) const {
  WriteInt32(aStream, Count());
  for (const TGSUBSimpleItem* item : *this) item->SaveToProjectStreamTL14(aStream);
}

}  // namespace glyphtide
