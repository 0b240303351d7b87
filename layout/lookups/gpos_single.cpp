// The single-adjustment item and the item list of a subtable.
#include <algorithm>
#include <vector>

#include "fontdata/stream_bytes.h"
#include "layout/lookups/gpos_pair.h"
#include "layout/lookups/gpos_single_lookup.h"
#include "layout/model/feature_set.h"
#include "layout/model/glyph_class.h"
#include "layout/model/glyph_class_list.h"
#include "layout/model/gpos_value_layers.h"
#include "layout/model/project_stream_reading.h"
#include "layout/tables/coverage_table.h"

namespace glyphtide {

namespace {

// A class id and a layer count.
constexpr int64_t kMinSingleRecordSize = 8;

// The cast keeps the bits, so the class id -1 is written as four bytes FF.
void WriteInt32(TStream& aStream, int32_t aValue) {
  stream_bytes::WriteLittleEndian<4>(aStream, static_cast<uint32_t>(aValue));
}

}  // namespace

// TGPOSSingleItem

TGPOSSingleItem::TGPOSSingleItem(TOpenTypeFeatureSet* aFeatureSet, TGlyphClass* aGlyph)
    : TAbstractFeatureSetObject(aFeatureSet),
      fGlyphClass(aGlyph),
      fLayers(std::make_unique<TGPOSValueLayers>(aFeatureSet)) {}

TGPOSSingleItem::~TGPOSSingleItem() = default;

const TOTGPOSValue& TGPOSSingleItem::ValueNoMoreUse() const { return fLayers->Items(0)->Value(); }

bool TGPOSSingleItem::Matches(const TGPOSSingleItem& aSingle) const {
  // An item without a class matches nothing, not even another item without one.
  if (fGlyphClass == nullptr || aSingle.fGlyphClass == nullptr) return false;
  // Only the first layers are compared, so items that differ in a later master still match;
  // AllValuesEqual compares whole layer sets.
  return fGlyphClass->Matches(*aSingle.fGlyphClass) && ValueNoMoreUse().Matches(&aSingle.ValueNoMoreUse());
}

TValueFormats TGPOSSingleItem::GetValueFormats() const { return fLayers->GetValueFormats(); }

void TGPOSSingleItem::AssignTL14(const TAbstractFeatureSetObject& aSource) {
  TAbstractFeatureSetObject::AssignTL14(aSource);
  const auto& source = dynamic_cast<const TGPOSSingleItem&>(aSource);
  // The source may belong to another feature set, so its class is exchanged for the one this
  // item's own set gives for it; the pointer is not copied.
  fGlyphClass = source.fGlyphClass ? FeatureSet()->GlyphClasses().GetClass(*source.fGlyphClass) : nullptr;
  fLayers->Assign(*source.fLayers);
}

void TGPOSSingleItem::LoadFromProjectStreamTL13(TStream& aStream) {
  fGlyphClass = FeatureSet()->GlyphClasses().GetItem(project_stream::ReadInt32(aStream));
  // The version of the feature set picks the layer layout: 11 and above read the TL14 form, 10 and
  // below the TL13 form. The saver writes the TL14 form.
  if (FeatureSet()->Version() > 10)
    fLayers->LoadFromStreamTL14(aStream);
  else
    fLayers->LoadFromStreamTL13(aStream);
}

void TGPOSSingleItem::SaveToProjectStreamTL14(TStream& aStream) const {
  WriteInt32(aStream, fGlyphClass ? fGlyphClass->Id234() : -1);
  fLayers->SaveToStreamTL14(aStream);
}

// TGPOSSingleList

void TGPOSSingleList::AssignTL14(const TGPOSSingleList& aSource) {
  // Without this test, Clear would empty the source before it is read.
  if (&aSource == this) return;
  Clear();
  Reserve(aSource.Count());
  for (const TGPOSSingleItem* source : aSource) {
    auto item = std::make_unique<TGPOSSingleItem>(fFeatureSet, nullptr);
    item->AssignTL14(*source);
    Add(std::move(item));
  }
}

bool TGPOSSingleList::FindSingle(const TGlyphClass& aGlyphClass, TGPOSSingleItem*& aSingle) const {
  // Compares the glyphs of the classes, not the pointers, and takes the first match in list order.
  // On failure aSingle is set to null.
  for (TGPOSSingleItem* item : *this)
    if (item->GlyphClass() != nullptr && item->GlyphClass()->Matches(aGlyphClass)) {
      aSingle = item;
      return true;
    }
  aSingle = nullptr;
  return false;
}

void TGPOSSingleList::RebuildIds() {
  // Numbers the items in their present order, which also wipes the -1 marks of an earlier sort.
  for (int32_t i = 0; i < Count(); ++i) Items(i)->SetItemIndex(i);
}

// Sorts a vector of keys, marks the duplicates through the item pointers, then refills the list in
// key order. Call RebuildIds first when the present list order is to decide between items of one
// glyph. Every item needs a class with at least one glyph.
void TGPOSSingleList::SortByGlyphIndex() {
  struct TKey {
    int32_t Glyph, Index;
    TGPOSSingleItem* Item;
  };
  std::vector<TKey> keys;
  keys.reserve(static_cast<size_t>(Count()));
  // PrimaryGlyph raises for an empty class before anything moves.
  for (TGPOSSingleItem* item : *this)
    keys.push_back({item->GlyphClass()->PrimaryGlyph()->GlyphIndex(), item->ItemIndex(), item});
  std::stable_sort(keys.begin(), keys.end(), [](const TKey& a, const TKey& b) {
    if (a.Glyph != b.Glyph) return a.Glyph < b.Glyph;
    // Marked items (-1) sort before their twins, as they did before.
    return a.Index < b.Index;
  });
  // Walks through the runs of equal glyphs. Items with (glyph, index) of (5, 0), (2, 1), (5, 3)
  // sort to (2, 1), (5, 0), (5, 3); the run of glyph 5 keeps index 0 and its last item becomes -1.
  for (size_t start = 0; start < keys.size();) {
    size_t end = start;
    while (end < keys.size() && keys[end].Glyph == keys[start].Glyph) ++end;
    bool kept = false;
    for (size_t k = start; k < end; ++k) {
      // An item already marked cannot be the one that is kept: of the indexes -1, 2, 4 the 2 stays
      // and the 4 becomes -1. If the whole run is marked, none is kept.
      if (keys[k].Index != -1 && !kept) {
        kept = true;
        continue;
      }
      keys[k].Item->SetItemIndex(-1);
    }
    start = end;
  }
  const bool owns = OwnsObjects();
  // Ownership is off while the list is emptied and refilled, otherwise Clear would destroy the
  // items the keys still point to.
  SetOwnsObjects(false);
  Clear();
  for (const TKey& key : keys) AddRef(key.Item);
  SetOwnsObjects(owns);
}

bool TGPOSSingleList::AllValuesEqual() const {
  const TGPOSSingleItem* first = Items(0);
  for (const TGPOSSingleItem* item : *this)
    if (!item->Layers().Matches(first->Layers())) return false;
  return true;
}

TValueFormats TGPOSSingleList::GetValueFormats() const {
  // Collects the formats of all the items; an empty list gives the empty set.
  TValueFormats formats;
  for (const TGPOSSingleItem* item : *this) formats += item->GetValueFormats();
  return formats;
}

void TGPOSSingleList::BuildCoverage(TOpenTypeCoverageTable& aCoverage) const {
  aCoverage.Clear();
  // Each item must have a class here; RemoveInvalid drops those without one. Glyphs are added in
  // item order, then class order.
  for (const TGPOSSingleItem* item : *this)
    for (const TGlyphContainer* glyph : item->GlyphClass()->Glyphs())
      aCoverage.Add(static_cast<TGlyphID>(glyph->GlyphIndex()));
}

void TGPOSSingleList::ReferenceClasses(bool aIncludeSingle) const {
  for (const TGPOSSingleItem* item : *this) {
    TGlyphClass* glyphClass = item->GlyphClass();
    // With aIncludeSingle false, classes of a single glyph are left unreferenced.
    if (glyphClass != nullptr && (aIncludeSingle || !glyphClass->IsSingleClass())) glyphClass->Reference();
  }
}

void TGPOSSingleList::DeleteMarkedGlyphs() {
  DeleteIf([](const TGPOSSingleItem* aItem) {
    // The mark sits on the class, so the item goes as a whole; glyphs are not looked at one by
    // one.
    return aItem->GlyphClass() != nullptr && aItem->GlyphClass()->Flags().Contains(kgfMarkedForDeletion);
  });
}

void TGPOSSingleList::RemoveClass(const TGlyphClass* aClass) {
  DeleteIf([aClass](const TGPOSSingleItem* aItem) { return aItem->GlyphClass() == aClass; });
}

void TGPOSSingleList::RemoveDuplicates() {
  // Depends on the marks of SortByGlyphIndex: after a bare RebuildIds no item has index -1 and
  // nothing is removed.
  DeleteIf([](const TGPOSSingleItem* aItem) { return aItem->ItemIndex() == -1; });
}

void TGPOSSingleList::RemoveInvalid() {
  DeleteIf([](const TGPOSSingleItem* aItem) { return aItem->GlyphClass() == nullptr; });
}

void TGPOSSingleList::LoadFromProjectStream(TStream& aStream) {
  const int32_t count = project_stream::ReadCount(aStream, kMinSingleRecordSize, u"single");
  // Read into a local vector first, so the old items survive if a record raises halfway.
  std::vector<std::unique_ptr<TGPOSSingleItem>> items;
  items.reserve(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) {
    items.push_back(std::make_unique<TGPOSSingleItem>(fFeatureSet, nullptr));
    items.back()->LoadFromProjectStreamTL13(aStream);
  }
  Clear();
  for (auto& item : items) Add(std::move(item));
}

void TGPOSSingleList::SaveToProjectStream(TStream& aStream) const {
  // The count comes first because LoadFromProjectStream reads it before the items.
  WriteInt32(aStream, Count());
  for (const TGPOSSingleItem* item : *this) item->SaveToProjectStreamTL14(aStream);
}

}  // namespace glyphtide
