// The single-adjustment subtable: model operations, project and undo
// streams, shaping.
#include <algorithm>
#include <vector>

#include "fontdata/stream_bytes.h"
#include "layout/lookups/gpos_pair.h"
#include "layout/lookups/gpos_single_lookup.h"
#include "layout/lookups/single_class_converter.h"
#include "layout/model/feature_set.h"
#include "layout/model/feature_set_lookup.h"
#include "layout/model/glyph_class.h"
#include "layout/model/glyph_class_list.h"
#include "layout/model/gpos_value_layers.h"
#include "layout/model/project_stream_reading.h"
#include "layout/model/script_segment.h"
#include "layout/shaping/glyph_positioning.h"
#include "variations/base_layer_instance.h"

namespace glyphtide {

namespace {

// A position and an item record; a flag more for the masters' record.
constexpr int64_t kMinUndoRecordSize = 4 + 8;
// The added byte is the flag that tells a deleted item from a changed one, so a masters' record
// takes at least 1 + 4 + 8 = 13 bytes.
constexpr int64_t kMinMasterUndoRecordSize = 1 + 4 + 8;

// Integers go out as four bytes, lowest first, so 258 becomes 02 01 00 00. The cast keeps the bit
// pattern of a negative value.
void WriteInt32(TStream& aStream, int32_t aValue) {
  stream_bytes::WriteLittleEndian<4>(aStream, static_cast<uint32_t>(aValue));
}

// An item without a glyph class counts as unmarked, so SaveToUndoStream leaves it out.
bool MarkedForDeletion(const TGPOSSingleItem& aItem) {
  return aItem.GlyphClass() != nullptr && aItem.GlyphClass()->Flags().Contains(kgfMarkedForDeletion);
}

}  // namespace

TGPOSSingleLookupSub::TGPOSSingleLookupSub(TOpenTypeFeatureSet* aFeatureSet, TAbstractFeatureSetLookup* aParent)
    : TAbstractGPOSLookupSub(aFeatureSet, aParent), fItems(std::make_unique<TGPOSSingleList>(aFeatureSet, true)) {}

TGPOSSingleLookupSub::~TGPOSSingleLookupSub() = default;

// Counts glyphs, not items: classes of 3 and 5 glyphs give 8. The sum runs in 64 bits and is
// capped at INT32_MAX, so the narrowing cast cannot wrap.
int32_t TGPOSSingleLookupSub::GetFullItemCount() const {
  int64_t sum = 0;
  for (const TGPOSSingleItem* item : *fItems)
    if (item->GlyphClass() != nullptr) sum += item->GlyphClass()->Glyphs().Count();
  return static_cast<int32_t>(std::min<int64_t>(sum, INT32_MAX));
}

bool TGPOSSingleLookupSub::ItemExists(const TGlyphClass& aGlyph) const {
  TGPOSSingleItem* item = nullptr;
  return fItems->FindSingle(aGlyph, item);
}

// The first item in list order wins when several classes share the name; null means no item has
// it.
TGPOSSingleItem* TGPOSSingleLookupSub::FindItemByClassName(TTextView aName) const {
  for (TGPOSSingleItem* item : *fItems)
    if (item->GlyphClass() != nullptr && item->GlyphClass()->Name() == aName) return item;
  return nullptr;
}

// A subtable does not match itself, and both sides need a parent because the lookup type is read
// from there. Items are compared pairwise by position, so the same items in another order do not
// match.
bool TGPOSSingleLookupSub::Matches(const TAbstractFeatureSetLookupSub& aOther) const {
  if (&aOther == this) return false;
  const auto* other = dynamic_cast<const TGPOSSingleLookupSub*>(&aOther);
  if (other == nullptr || Parent() == nullptr || other->Parent() == nullptr) return false;
  if (Parent()->GetLookupType() != other->Parent()->GetLookupType()) return false;
  if (fItems->Count() != other->fItems->Count()) return false;
  for (int32_t i = 0; i < fItems->Count(); ++i)
    if (!fItems->Items(i)->Matches(*other->fItems->Items(i))) return false;
  return true;
}

// Adds the glyph classes of the items to aClass without clearing it first. The result is true even
// when no item had a class to add.
bool TGPOSSingleLookupSub::GetInputClass(int32_t /*aIndex*/, TGlyphClass& aClass) const {
  for (const TGPOSSingleItem* item : *fItems)
    if (item->GlyphClass() != nullptr) aClass.AddByClass(*item->GlyphClass());
  return true;
}

void TGPOSSingleLookupSub::AssignTL14(const TAbstractFeatureSetObject& aSource) {
  TAbstractGPOSLookupSub::AssignTL14(aSource);
  // The cast is to a reference, so a source of another class throws std::bad_cast instead of
  // giving null.
  fItems->AssignTL14(*dynamic_cast<const TGPOSSingleLookupSub&>(aSource).fItems);
}

// Values.

void TGPOSSingleLookupSub::ForceDefault(TFontMaster* aMaster) {
  if (aMaster == nullptr) return;
  for (TGPOSSingleItem* item : *fItems) item->Layers().ForceDefault(*aMaster);
}

void TGPOSSingleLookupSub::ForceIntersections() {
  for (TGPOSSingleItem* item : *fItems) item->Layers().ForceIntersections();
}

void TGPOSSingleLookupSub::DeleteVarLayers() {
  for (TGPOSSingleItem* item : *fItems) item->Layers().DeleteVarLayers();
}

void TGPOSSingleLookupSub::Reinterpolate(TFontMaster* aFontMaster) {
  if (aFontMaster == nullptr) return;
  for (TGPOSSingleItem* item : *fItems) item->Layers().Reinterpolate(*aFontMaster);
}

void TGPOSSingleLookupSub::ClearValues() {
  for (TGPOSSingleItem* item : *fItems) item->Layers().ClearValues();
}

void TGPOSSingleLookupSub::DeleteMaster(TFontMaster* aFontMaster) {
  for (TGPOSSingleItem* item : *fItems) item->Layers().DeleteMaster(aFontMaster);
  // An item whose layers are empty once the master is gone is dropped from the list. This shifts
  // the positions of later items, which is why the masters' undo record tells items to insert from
  // items to overwrite.
  fItems->DeleteIf([](const TGPOSSingleItem* aItem) { return aItem->Layers().Empty(); });
}

// Classes.

void TGPOSSingleLookupSub::BreakClass(TGlyphClass* aClass) {
  TGlyphClassList& classes = FeatureSet()->GlyphClasses();
  // Runs from the end, so the items inserted at i push back only positions that have already been
  // visited.
  for (int32_t i = fItems->Count() - 1; i >= 0; --i) {
    if (fItems->Items(i)->GlyphClass() != aClass) continue;
    // The item leaves the list but stays alive in old, because each new item copies its layers.
    // With an empty class nothing replaces it.
    std::unique_ptr<TGPOSSingleItem> old = fItems->ExtractAt(i);
    const TGlyphContainerList& glyphs = aClass->Glyphs();
    // Each new item goes in at the same position i, so the glyphs are taken last to first. For a,
    // b, c at position 4, c goes in first, then b, then a, and the list reads a, b, c from 4 on.
    for (int32_t g = glyphs.Count() - 1; g >= 0; --g) {
      auto item = std::make_unique<TGPOSSingleItem>(FeatureSet(), classes.ForceByGlyph(glyphs.Items(g)));
      item->Layers().Assign(old->Layers());
      fItems->Insert(i, std::move(item));
    }
  }
}

void TGPOSSingleLookupSub::DeleteMarkedGlyphs() {
  TAbstractGPOSLookupSub::DeleteMarkedGlyphs();
  fItems->DeleteMarkedGlyphs();
}

void TGPOSSingleLookupSub::RemoveInvalidItems() {
  TAbstractGPOSLookupSub::RemoveInvalidItems();
  fItems->RemoveInvalid();
}

// The steps build on each other: referenced classes are broken up first, ids are renumbered before
// the sort, and duplicates go before the converter sees the items.
void TGPOSSingleLookupSub::AutoClass() {
  BreakReferencedClasses();
  fItems->RebuildIds();
  fItems->SortByGlyphIndex();
  fItems->RemoveDuplicates();
  {
    // The block ends the converter's life before the last sort, so whatever its destructor does
    // has happened by then.
    TAdvancedSingleToClassKernConverter converter(*FeatureSet());
    converter.ConvertSingleLookupSub(*this);
  }
  fItems->SortByGlyphIndex();
}

void TGPOSSingleLookupSub::SortItems() {
  fItems->RebuildIds();
  fItems->SortByGlyphIndex();
}

// Extraction repeats at the same index because the list closes up after each one, which also keeps
// the order. With five items and aIndex 2, items 2, 3 and 4 move and two stay. aTarget must be
// another subtable, or the count would not fall and the loop would not end.
void TGPOSSingleLookupSub::MoveItemsTo(TGPOSSingleLookupSub& aTarget, int32_t aIndex) {
  while (fItems->Count() > aIndex) aTarget.fItems->Add(fItems->ExtractAt(aIndex));
}

// Shaping.

bool TGPOSSingleLookupSub::ApplyToRun(TScriptSegment& aScriptSegment, int32_t aIndex, int32_t /*aAlternateIndex*/) {
  if (aScriptSegment.AtBreakPoint() || aIndex < 0 || aIndex >= aScriptSegment.Count()) return false;
  const TGlyphContainer* glyph = aScriptSegment.Record(aIndex).Glyph();
  // The first item whose class holds the glyph decides, so item order matters when a glyph is in
  // several classes.
  for (const TGPOSSingleItem* item : *fItems) {
    if (item->GlyphClass() == nullptr || item->GlyphClass()->Glyphs().IndexOf(glyph) < 0) continue;
    // The instance is made for the layer the segment is shaped with and is owned here until the
    // block ends.
    const std::unique_ptr<TGPOSLayerInstance> value =
        item->Layers().InstanceNeededEx(*aScriptSegment.LayerInstance().Layer());
    aScriptSegment.StoreSingle(aIndex, item, glyph, value->Value());
    return true;
  }
  return false;
}

// Project and undo streams.

void TGPOSSingleLookupSub::LoadFromProjectStreamTL13(TStream& aStream) {
  // The base part comes before the items, in the order SaveToProjectStreamTL14 writes them.
  TAbstractGPOSLookupSub::LoadFromProjectStreamTL13(aStream);
  fItems->LoadFromProjectStream(aStream);
}

void TGPOSSingleLookupSub::SaveToProjectStreamTL14(TStream& aStream) const {
  TAbstractGPOSLookupSub::SaveToProjectStreamTL14(aStream);
  fItems->SaveToProjectStream(aStream);
}

void TGPOSSingleLookupSub::SaveToUndoStream(TStream& aStream) const {
  // The count is known only after the loop, so a zero holds its place and PatchRecordCount fills
  // it in at countAt.
  const int64_t countAt = aStream.Position();
  WriteInt32(aStream, 0);
  int32_t count = 0;
  for (int32_t i = 0; i < fItems->Count(); ++i) {
    if (!MarkedForDeletion(*fItems->Items(i))) continue;
    // The position is that in the full list, marked items included, and positions rise through the
    // stream. LoadFromUndoStream relies on both.
    WriteInt32(aStream, i);
    fItems->Items(i)->SaveToProjectStreamTL14(aStream);
    ++count;
  }
  PatchRecordCount(aStream, countAt, count);
}

void TGPOSSingleLookupSub::LoadFromUndoStream(TStream& aStream) {
  const int32_t count = project_stream::ReadCount(aStream, kMinUndoRecordSize, u"single undo");
  for (int32_t i = 0; i < count; ++i) {
    const int32_t position = project_stream::ReadInt32(aStream);
    // A position equal to the count is valid and appends. If B and D of A, B, C, D were deleted,
    // the stream holds 1 and 3: B goes into A, C at 1, then D goes in at 3, now the end.
    if (position < 0 || position > fItems->Count())
      TOpenTypeFeatureSet::RaiseError(u"Undo/Redo stream error: Single index out of bounds (%d)", {position});
    auto item = std::make_unique<TGPOSSingleItem>(FeatureSet(), nullptr);
    item->LoadFromProjectStreamTL13(aStream);
    fItems->Insert(position, std::move(item));
  }
}

void TGPOSSingleLookupSub::SaveToUndoStreamMasters(TStream& aStream) const {
  const int64_t countAt = aStream.Position();
  WriteInt32(aStream, 0);
  int32_t count = 0;
  for (int32_t i = 0; i < fItems->Count(); ++i) {
    const TGPOSValueLayers& layers = fItems->Items(i)->Layers();
    const TDeleteRange range = layers.ContainsMasterMarkedForDeletion();
    if (range == drNone || layers.Empty()) continue;
    // The flag is 1 when all the layers are marked, so that the item itself will go with the
    // masters, and 0 when some of them remain.
    stream_bytes::WriteLittleEndian<1>(aStream, range == drAll ? 1 : 0);
    WriteInt32(aStream, i);
    fItems->Items(i)->SaveToProjectStreamTL14(aStream);
    ++count;
  }
  PatchRecordCount(aStream, countAt, count);
}

void TGPOSSingleLookupSub::LoadFromUndoStreamMasters(TStream& aStream) {
  const int32_t count = project_stream::ReadCount(aStream, kMinMasterUndoRecordSize, u"single master undo");
  for (int32_t i = 0; i < count; ++i) {
    const bool recreate = project_stream::ReadUInt8(aStream) != 0;
    const int32_t position = project_stream::ReadInt32(aStream);
    // An insertion may go one past the last item, while an overwrite needs an existing one. With
    // two items, position 2 is valid for the first and out of bounds for the second.
    const int32_t limit = recreate ? fItems->Count() : fItems->Count() - 1;
    if (position < 0 || position > limit)
      TOpenTypeFeatureSet::RaiseError(u"Undo/Redo stream error: Single index out of bounds (%d)", {position});
    if (recreate) {
      auto item = std::make_unique<TGPOSSingleItem>(FeatureSet(), nullptr);
      item->LoadFromProjectStreamTL13(aStream);
      fItems->Insert(position, std::move(item));
    } else {
      // The item is still in the list and is read over in place. Earlier records have already put
      // back the deleted items before it, so the saved position fits again.
      fItems->Items(position)->LoadFromProjectStreamTL13(aStream);
    }
  }
}

}  // namespace glyphtide
