/*
 * Holds the pairs of a pair adjustment subtable, each made of two glyph classes and value layers
 * for either side, and the operations on the list of them. Pairs refer to classes by pointer in
 * memory and by id in streams, so the classes must be loaded before the pairs. Duplicates are
 * removed in steps that share the item index: it is first set to the list position, sorting then
 * changes it to -1 for surplus pairs, and the removal deletes those. Undo records keep list
 * positions and must be written before the marked pairs are deleted.
 */
#include "layout/lookups/gpos_pair.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "fontdata/stream_bytes.h"
#include "layout/lookups/distinct_classes.h"
#include "layout/lookups/pair_pos_tables.h"
#include "layout/model/feature_set.h"
#include "layout/model/glyph_class.h"
#include "layout/model/glyph_class_list.h"
#include "layout/model/glyph_class_reference_list.h"
#include "layout/model/gpos_value_layers.h"
#include "layout/model/project_stream_reading.h"

namespace glyphtide {

namespace {

// Two class ids and two layer counts.
constexpr int64_t kMinPairRecordSize = 16;

void WriteInt32(TStream& aStream, int32_t aValue) {
  stream_bytes::WriteLittleEndian<4>(aStream, static_cast<uint32_t>(aValue));
}

// A missing class is written as -1.
int32_t ClassId(const TGlyphClass* aClass) { return aClass != nullptr ? aClass->Id234() : -1; }

}  // namespace

// Fills in a count that was written as a placeholder before the number of records was known.
// aCountAt must be the position of that 4-byte value. The stream is then put back to where it was,
// so that the next write follows the last record. The undo stream of the mark subtable uses it
// too.
void PatchRecordCount(TStream& aStream, int64_t aCountAt, int32_t aCount) {
  const int64_t end = aStream.Position();
  aStream.Seek(aCountAt, soBeginning);
  WriteInt32(aStream, aCount);
  aStream.Seek(end, soBeginning);
}

// TGPOSPair

TGPOSPair::TGPOSPair(TOpenTypeFeatureSet* aFeatureSet, TGlyphClass* aLeft, TGlyphClass* aRight)
    : TAbstractFeatureSetObject(aFeatureSet),
      fClassFirst(aLeft),
      fClassSecond(aRight),
      fLayersFirst(aFeatureSet),
      fLayersSecond(aFeatureSet) {}

TGPOSPair::~TGPOSPair() = default;

TValueFormats TGPOSPair::GetValueFormatsFirst() const { return fLayersFirst.GetValueFormats(); }
TValueFormats TGPOSPair::GetValueFormatsSecond() const { return fLayersSecond.GetValueFormats(); }

// Two pairs that both lack a class still do not match. The classes are compared through their own
// Matches and not by pointer.
bool TGPOSPair::Matches(const TGPOSPair& aPair) const {
  if (HasMissingClass() || aPair.HasMissingClass()) return false;
  return fClassFirst->Matches(*aPair.fClassFirst) && fClassSecond->Matches(*aPair.fClassSecond) &&
         fLayersFirst.Matches(aPair.fLayersFirst) && fLayersSecond.Matches(aPair.fLayersSecond);
}

bool TGPOSPair::AllEmpty() const { return fLayersFirst.AllEmpty() && fLayersSecond.AllEmpty(); }

// Tells whether the pair is plain horizontal kerning in every layer. From left to right just the x
// advance may be set. From right to left the placement must equal the advance, so -30 and -30 is
// basic while 0 and -30 is not. Any value on the second glyph rules it out.
bool TGPOSPair::IsBasic(bool aRTL) const {
  if (!fLayersSecond.GetValueFormats().Empty()) return false;
  for (const TGPOSValueLayerMasterPrimary* layer : fLayersFirst) {
    const TOTGPOSValue& v = layer->Value();
    if (v.YPlacement() != 0 || v.YAdvance() != 0) return false;
    if (aRTL ? v.XPlacement() != v.XAdvance() : v.XPlacement() != 0) return false;
  }
  return true;
}

// Gives the stronger of the two answers, in the order none, some, all: some on the first side and
// all on the second gives all.
TDeleteRange TGPOSPair::ContainsMasterMarkedForDeletion() const {
  const TDeleteRange first = fLayersFirst.ContainsMasterMarkedForDeletion();
  const TDeleteRange second = fLayersSecond.ContainsMasterMarkedForDeletion();
  if (first == drNone) return second;
  if (first == drSome) return second == drAll ? drAll : drSome;
  return drAll;
}

void TGPOSPair::AssignTL14(const TAbstractFeatureSetObject& aSource) {
  TAbstractFeatureSetObject::AssignTL14(aSource);
  const auto& source = dynamic_cast<const TGPOSPair&>(aSource);
  // The classes are looked up in this pair's own feature set, since the source may belong to
  // another.
  TGlyphClassList& classes = FeatureSet()->GlyphClasses();
  fClassFirst = source.fClassFirst != nullptr ? classes.GetClass(*source.fClassFirst) : nullptr;
  fClassSecond = source.fClassSecond != nullptr ? classes.GetClass(*source.fClassSecond) : nullptr;
  fLayersFirst.Assign(source.fLayersFirst);
  fLayersSecond.Assign(source.fLayersSecond);
}

void TGPOSPair::LoadFromProjectStreamTL13(TStream& aStream) {
  TGlyphClassList& classes = FeatureSet()->GlyphClasses();
  fClassFirst = classes.GetItem(project_stream::ReadInt32(aStream));
  fClassSecond = classes.GetItem(project_stream::ReadInt32(aStream));
  // The class ids have the same layout in every version; the value layers changed format after
  // version 10.
  if (FeatureSet()->Version() > 10) {
    fLayersFirst.LoadFromStreamTL14(aStream);
    fLayersSecond.LoadFromStreamTL14(aStream);
  } else {
    fLayersFirst.LoadFromStreamTL13(aStream);
    fLayersSecond.LoadFromStreamTL13(aStream);
  }
}

void TGPOSPair::SaveToProjectStreamTL14(TStream& aStream) const {
  WriteInt32(aStream, ClassId(fClassFirst));
  WriteInt32(aStream, ClassId(fClassSecond));
  fLayersFirst.SaveToStreamTL14(aStream);
  fLayersSecond.SaveToStreamTL14(aStream);
}

// TGPOSPairList

bool TGPOSPairList::FindPair(const TGlyphClass& aFirst, const TGlyphClass& aSecond, TGPOSPair*& aPair) const {
  // Returns the first match in list order. aPair is set to null on failure, so it is defined
  // either way.
  for (TGPOSPair* pair : *this)
    if (!pair->HasMissingClass() && pair->ClassFirst()->Matches(aFirst) && pair->ClassSecond()->Matches(aSecond)) {
      aPair = pair;
      return true;
    }
  aPair = nullptr;
  return false;
}

TValueFormats TGPOSPairList::GetValueFormatsLeft() const {
  TValueFormats formats;
  // The union over all pairs: one pair that uses a field adds it to the format for the whole list.
  for (const TGPOSPair* pair : *this) formats += pair->GetValueFormatsFirst();
  return formats;
}

TValueFormats TGPOSPairList::GetValueFormatsRight() const {
  TValueFormats formats;
  for (const TGPOSPair* pair : *this) formats += pair->GetValueFormatsSecond();
  return formats;
}

void TGPOSPairList::AssignTL14(const TGPOSPairList& aSource) {
  Clear();
  Reserve(aSource.Count());
  for (const TGPOSPair* source : aSource) {
    auto pair = std::make_unique<TGPOSPair>(fFeatureSet, nullptr, nullptr);
    pair->AssignTL14(*source);
    Add(std::move(pair));
  }
}

void TGPOSPairList::GetClassLists(TGlyphClassReferenceList& aFirstClasses,
                                  TGlyphClassReferenceList& aSecondClasses) const {
  // Class 0 goes in before the classes of the pairs, so it has index 0 in both lists as long as
  // the caller passes them in empty.
  TGlyphClass* class0 = fFeatureSet->GlyphClasses().Class0();
  aFirstClasses.AddRef(class0);
  aSecondClasses.AddRef(class0);
  TDistinctClasses firsts(aFirstClasses), seconds(aSecondClasses);
  for (const TGPOSPair* pair : *this) {
    firsts.AddUnique(pair->ClassFirst());
    seconds.AddUnique(pair->ClassSecond());
  }
}

// Numbers the pairs by their present position. SortByGlyphIndex uses these numbers to decide which
// duplicate survives, so run this before it.
void TGPOSPairList::RebuildIds() {
  for (int32_t i = 0; i < Count(); ++i) Items(i)->SetItemIndex(i);
}

// Sorts by the primary glyphs of both classes and marks duplicates for RemoveDuplicates. Both
// classes of every pair must be present, so RemoveInvalidItems belongs before it.
void TGPOSPairList::SortByGlyphIndex() {
  struct TKey {
    int32_t First, Second, Index;
    TGPOSPair* Pair;
  };
  std::vector<TKey> keys;
  keys.reserve(static_cast<size_t>(Count()));
  // PrimaryGlyph raises for an empty class, before anything moves.
  for (TGPOSPair* pair : *this)
    keys.push_back({pair->ClassFirst()->PrimaryGlyph()->GlyphIndex(), pair->ClassSecond()->PrimaryGlyph()->GlyphIndex(),
                    pair->ItemIndex(), pair});
  std::stable_sort(keys.begin(), keys.end(), [](const TKey& a, const TKey& b) {
    if (a.First != b.First) return a.First < b.First;
    if (a.Second != b.Second) return a.Second < b.Second;
    return a.Index < b.Index;
  });
  // Of each group the earliest unmarked pair keeps its number and sorts
  // first; every other one is marked.
  for (size_t start = 0; start < keys.size();) {
    size_t end = start;
    while (end < keys.size() && keys[end].First == keys[start].First && keys[end].Second == keys[start].Second) ++end;
    bool kept = false;
    for (size_t k = start; k < end; ++k) {
      // In a group with the numbers -1, 2 and 5, pair 2 keeps its number and pair 5 is set to -1,
      // so the pair that came first in the list wins.
      if (keys[k].Index != -1 && !kept) {
        kept = true;
        continue;
      }
      keys[k].Pair->SetItemIndex(-1);
    }
    start = end;
  }
  // Ownership is switched off so that Clear empties the list without destroying the pairs, which
  // the keys still point to. They are added back in sorted order before the former setting
  // returns.
  const bool owns = OwnsObjects();
  SetOwnsObjects(false);
  Clear();
  for (const TKey& key : keys) AddRef(key.Pair);
  SetOwnsObjects(owns);
}

void TGPOSPairList::RemoveDuplicates() {
  DeleteIf([](const TGPOSPair* aPair) { return aPair->ItemIndex() == -1; });
}

void TGPOSPairList::RemoveInvalidItems() {
  DeleteIf([](const TGPOSPair* aPair) { return aPair->HasMissingClass(); });
}

void TGPOSPairList::DeleteMarkedGlyphs() {
  DeleteIf([](const TGPOSPair* aPair) {
    return (aPair->ClassFirst() != nullptr && aPair->ClassFirst()->Flags().Contains(kgfMarkedForDeletion)) ||
           (aPair->ClassSecond() != nullptr && aPair->ClassSecond()->Flags().Contains(kgfMarkedForDeletion));
  });
}

void TGPOSPairList::ReferenceClasses(bool aIncludeSingle) const {
  const auto reference = [aIncludeSingle](TGlyphClass* aClass) {
    if (aClass == nullptr) return;
    // Single-glyph classes are left out unless the caller asks for them or they come from the font
    // or the user.
    if (aIncludeSingle || !aClass->IsSingleClass() || aClass->Source() == gcsFont || aClass->Source() == gcsUser)
      aClass->Reference();
  };
  for (const TGPOSPair* pair : *this) {
    reference(pair->ClassFirst());
    reference(pair->ClassSecond());
  }
}

// Records, for each run of equal first glyphs, where it starts (pair index and glyph index within
// the class) and how many entries it has. Single-glyph pairs with first glyphs 5, 5, 9 give a run
// for 5 from pair 0 with length 2 and a run for 9 from pair 2 with length 1. The pairs should be
// sorted by first glyph, or a glyph that returns later opens a second run.
void TGPOSPairList::BuildCoverageTable(TGPOSPairCoverage& aCoverage) const {
  aCoverage.ClearAll();
  if (Empty()) return;
  int32_t last = First()->ClassFirst()->PrimaryGlyph()->GlyphIndex();
  aCoverage.AddRun(last, 0, 0);
  int32_t run = 0;
  for (int32_t i = 0; i < Count(); ++i) {
    const TGlyphContainerList& glyphs = Items(i)->ClassFirst()->Glyphs();
    for (int32_t j = 0; j < glyphs.Count(); ++j) {
      const int32_t glyph = glyphs.Items(j)->GlyphIndex();
      if (glyph != last) {
        aCoverage.CloseRun(run);
        aCoverage.AddRun(glyph, i, j);
        last = glyph;
        run = 0;
      }
      ++run;
    }
  }
  // The loop closes a run when the next glyph starts, so the last one is closed here.
  aCoverage.CloseRun(run);
}

void TGPOSPairList::LoadFromProjectStream(TStream& aStream) {
  Clear();
  const int32_t count = project_stream::ReadCount(aStream, kMinPairRecordSize, u"pair");
  Reserve(count);
  for (int32_t i = 0; i < count; ++i) {
    auto pair = std::make_unique<TGPOSPair>(fFeatureSet, nullptr, nullptr);
    pair->LoadFromProjectStreamTL13(aStream);
    Add(std::move(pair));
  }
}

void TGPOSPairList::SaveToProjectStream(TStream& aStream) const {
  WriteInt32(aStream, Count());
  for (const TGPOSPair* pair : *this) pair->SaveToProjectStreamTL14(aStream);
}

void TGPOSPairList::SaveToUndoStream(TStream& aStream) const {
  const int64_t countAt = aStream.Position();
  WriteInt32(aStream, 0);
  int32_t count = 0;
  for (int32_t i = 0; i < Count(); ++i) {
    const TGPOSPair* pair = Items(i);
    const bool marked =
        (pair->ClassFirst() != nullptr && pair->ClassFirst()->Flags().Contains(kgfMarkedForDeletion)) ||
        (pair->ClassSecond() != nullptr && pair->ClassSecond()->Flags().Contains(kgfMarkedForDeletion));
    if (!marked) continue;
    // The position is that in the full list, marked and unmarked pairs together, since that is
    // where the pair has to return.
    WriteInt32(aStream, i);
    pair->SaveToStreamTL14(aStream);
    ++count;
  }
  PatchRecordCount(aStream, countAt, count);
}

void TGPOSPairList::LoadFromUndoStream(TStream& aStream) {
  // A position and a pair record.
  const int32_t count = project_stream::ReadCount(aStream, 4 + kMinPairRecordSize, u"pair undo");
  for (int32_t i = 0; i < count; ++i) {
    const int32_t position = project_stream::ReadInt32(aStream);
    // A position equal to Count is valid and appends. The records are in ascending order, so each
    // insert finds the pairs before it already in place.
    if (position < 0 || position > Count())
      TOpenTypeFeatureSet::RaiseError(u"Undo/Redo stream error: Pair index out of bounds (%d)", {position});
    auto pair = std::make_unique<TGPOSPair>(fFeatureSet, nullptr, nullptr);
    pair->LoadFromProjectStreamTL13(aStream);
    Insert(position, std::move(pair));
  }
}

// TGPOSPairReferenceList

void TGPOSPairReferenceList::SaveToProjectStream(TStream& aStream) const {
  // Stores ids and not the pairs themselves, so the list can be read back just against a pair list
  // with the same ids. Entries must not be null.
  WriteInt32(aStream, Count());
  for (const TGPOSPair* pair : *this) WriteInt32(aStream, pair->Id234());
}

}  // namespace glyphtide
