// The mark/anchor-class pairs of a mark subtable.
#include <unordered_set>

#include "fontdata/stream_bytes.h"
#include "layout/anchors/anchor_class_list.h"
#include "layout/lookups/gpos_mark_lookup.h"
#include "layout/model/feature_set.h"
#include "layout/model/glyph_class.h"
#include "layout/model/glyph_class_list.h"
#include "layout/model/project_stream_reading.h"

namespace glyphtide {

namespace {

// Two class ids.
constexpr int64_t kPairRecordSize = 8;

void WriteInt32(TStream& aStream, int32_t aValue) {
  stream_bytes::WriteLittleEndian<4>(aStream, static_cast<uint32_t>(aValue));
}

}  // namespace

void TMarkBaseSetAnchorPair::LoadFromProjectStreamTL13(TStream& aStream) {
  TOpenTypeFeatureSet& set = *FeatureSet();
  // Version 2 streams carry one more integer before the mark class id. It is read and dropped to
  // keep the two ids aligned.
  if (set.Version() == 2) project_stream::ReadInt32(aStream);
  fMarkClass = set.GlyphClasses().GetItem(project_stream::ReadInt32(aStream));
  int32_t anchorIndex = project_stream::ReadInt32(aStream);
  // Older streams store the id plus one, so a stored 0 becomes -1, the entry/exit class, and a
  // stored 5 becomes 4.
  if (set.Version() <= 10) --anchorIndex;
  fAnchorClass = set.AnchorClasses().FindClassByIndex(anchorIndex);
  if (fAnchorClass == nullptr) set.RaiseError(u"Feature set stream: anchor class index %d out of range", {anchorIndex});
}

void TMarkBaseSetAnchorPair::SaveToProjectStreamTL14(TStream& aStream) const {
  WriteInt32(aStream, fMarkClass ? fMarkClass->Id234() : -1);
  WriteInt32(aStream, fAnchorClass ? fAnchorClass->Id() : -1);
}

// Searches the pairs in order, so a glyph held by several mark classes gets the anchor class of
// the first. Pairs without a mark class are passed over.
const TAnchorClass* TMarkBaseSetAnchorPairList::AnchorClassByGlyph(const TGlyphContainer* aGlyph) const {
  for (const TMarkBaseSetAnchorPair* pair : *this)
    if (pair->MarkClass() != nullptr && pair->MarkClass()->Glyphs().IndexOf(aGlyph) >= 0) return pair->AnchorClass();
  return nullptr;
}

// Compares class pointers and not their glyphs. Null means either that no pair has this mark class
// or that its pair has no anchor class.
TAnchorClass* TMarkBaseSetAnchorPairList::FindAnchor(const TGlyphClass* aMarkClass) const {
  for (const TMarkBaseSetAnchorPair* pair : *this)
    if (pair->MarkClass() == aMarkClass) return pair->AnchorClass();
  return nullptr;
}

// Appends a new pair without looking for an existing one, so calling it twice for a mark class
// leaves two pairs, of which FindAnchor sees the first. The reference returned stays valid until
// that pair is deleted, since the pair itself does not move when the list grows.
TMarkBaseSetAnchorPair& TMarkBaseSetAnchorPairList::ForceAnchor(TGlyphClass* aMarkClass, TAnchorClass* aAnchorClass) {
  auto pair = std::make_unique<TMarkBaseSetAnchorPair>(fFeatureSet, aMarkClass, aAnchorClass);
  TMarkBaseSetAnchorPair& result = *pair;
  Add(std::move(pair));
  return result;
}

// Removes the first match alone. On false aClass is left untouched, so callers set it beforehand.
bool TMarkBaseSetAnchorPairList::RemoveByMark(const TGlyphClass* aMarkClass, TAnchorClass*& aClass) {
  for (int32_t i = 0; i < Count(); ++i) {
    if (Items(i)->MarkClass() != aMarkClass) continue;
    // Read before the Delete, which destroys the pair.
    aClass = Items(i)->AnchorClass();
    Delete(i);
    return true;
  }
  return false;
}

bool TMarkBaseSetAnchorPairList::UpdateAnchor(const TGlyphClass* aMarkClass, TAnchorClass* aAnchorClass) {
  for (TMarkBaseSetAnchorPair* pair : *this)
    if (pair->MarkClass() == aMarkClass) {
      pair->SetAnchorClass(aAnchorClass);
      return true;
    }
  return false;
}

void TMarkBaseSetAnchorPairList::AssignTL14(const TMarkBaseSetAnchorPairList& aSource) {
  // Without this test, Clear would empty the source before it is copied.
  if (&aSource == this) return;
  Clear();
  TGlyphClassList& classes = fFeatureSet->GlyphClasses();
  TAnchorClassList& anchorClasses = fFeatureSet->AnchorClasses();
  for (const TMarkBaseSetAnchorPair* source : aSource) {
    // The source may belong to another feature set, so its pointers are not taken over; each class
    // is looked up in this set.
    TGlyphClass* markClass = source->MarkClass() ? classes.GetClass(*source->MarkClass()) : nullptr;
    const TAnchorClass* sourceClass = source->AnchorClass();
    TAnchorClass* anchorClass = nullptr;
    // The entry/exit class is handled apart from the others: each set has its own, and it is taken
    // directly instead of being searched for.
    if (sourceClass != nullptr && sourceClass->IsCursive()) {
      anchorClass = &anchorClasses.EntryExitClass();
    } else if (sourceClass != nullptr) {
      anchorClass = anchorClasses.CounterpartOf(*sourceClass);
    }
    // The pair is added even when a class came out null, so count and order stay those of the
    // source. RemoveInvalidItems of the subtable later drops those without a mark class.
    ForceAnchor(markClass, anchorClass);
  }
}

void TMarkBaseSetAnchorPairList::DeleteMarkedGlyphs() {
  DeleteIf([](const TMarkBaseSetAnchorPair* aPair) {
    return aPair->MarkClass() != nullptr && aPair->MarkClass()->Flags().Contains(kgfMarkedForDeletion);
  });
}

std::vector<const TAnchorClass*> TMarkBaseSetAnchorPairList::CollectAnchorClasses() const {
  std::vector<const TAnchorClass*> result;
  std::unordered_set<const TAnchorClass*> seen;
  // The set answers whether a class was seen before, while the vector keeps the order, which the
  // set does not. Pairs without an anchor class are left out.
  for (const TMarkBaseSetAnchorPair* pair : *this)
    if (pair->AnchorClass() != nullptr && seen.insert(pair->AnchorClass()).second) result.push_back(pair->AnchorClass());
  return result;
}

void TMarkBaseSetAnchorPairList::LoadFromProjectStream(TStream& aStream) {
  const int32_t count = project_stream::ReadCount(aStream, kPairRecordSize, u"anchor pair");
  // The pairs are read into a local list first. If a read raises, for example on a bad anchor
  // class index, the list still holds its former pairs.
  std::vector<std::unique_ptr<TMarkBaseSetAnchorPair>> pairs;
  pairs.reserve(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) {
    pairs.push_back(std::make_unique<TMarkBaseSetAnchorPair>(fFeatureSet, nullptr, nullptr));
    pairs.back()->LoadFromProjectStreamTL13(aStream);
  }
  Clear();
  for (auto& pair : pairs) Add(std::move(pair));
}

void TMarkBaseSetAnchorPairList::SaveToProjectStream(TStream& aStream) const {
  WriteInt32(aStream, Count());
  for (const TMarkBaseSetAnchorPair* pair : *this) pair->SaveToProjectStreamTL14(aStream);
}

}  // namespace glyphtide
