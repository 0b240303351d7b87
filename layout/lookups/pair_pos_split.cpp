// The format a pair subtable is written in, its size with everything it
// points at, and the split of a subtable too large for 16-bit offsets.
//
// Glyph-pair subtables split in four by the halves of their first and
// second glyph lists: a format-1 subtable that covers a first glyph but has
// no pair for the second lets the next subtable try. A class subtable
// answers for every first glyph it covers, pair or not, so it is split by
// its first classes only: each first glyph stays in exactly one subtable.
#include <algorithm>
#include <atomic>
#include <vector>
#include <unordered_set>

#include "layout/lookups/distinct_classes.h"
#include "layout/lookups/gpos_pair_lookup.h"
#include "layout/model/feature_set.h"
#include "layout/model/feature_set_lookup.h"
#include "layout/model/glyph_class.h"
#include "layout/model/glyph_class_reference_list.h"
#include "layout/model/gpos_value_layers.h"
#include "layout/tables/table_optimizer.h"

namespace glyphtide {

namespace {

std::atomic<int32_t> gAutoSplitCounter{0};

struct TClassSides {
  std::vector<TGlyphClass*> Firsts, Seconds;
  bool AnyMultiGlyph = false;
};

// The content-distinct first and second classes in order of first use.
TClassSides CollectClasses(const TGPOSPairList& aItems) {
  TGlyphClassReferenceList firsts(aItems.FeatureSet()), seconds(aItems.FeatureSet());
  TDistinctClasses firstSet(firsts), secondSet(seconds);
  TClassSides sides;
  for (const TGPOSPair* pair : aItems) {
    firstSet.AddUnique(pair->ClassFirst());
    secondSet.AddUnique(pair->ClassSecond());
    if (pair->ClassFirst()->Glyphs().Count() > 1 || pair->ClassSecond()->Glyphs().Count() > 1)
      sides.AnyMultiGlyph = true;
  }
  sides.Firsts.assign(firsts.begin(), firsts.end());
  sides.Seconds.assign(seconds.begin(), seconds.end());
  return sides;
}

// The first two classes in pairwise order (each with every later one) that
// share a glyph.
bool FirstOverlap(const std::vector<TGlyphClass*>& aClasses, TGlyphClass*& aEarlier, TGlyphClass*& aLater) {
  for (size_t i = 0; i < aClasses.size(); ++i)
    for (size_t j = i + 1; j < aClasses.size(); ++j)
      if (aClasses[i]->OverlapsWith(*aClasses[j])) {
        aEarlier = aClasses[i];
        aLater = aClasses[j];
        return true;
      }
  return false;
}

}  // namespace

void TGPOSPairLookupSub::ResetAutoSplitCounter() { gAutoSplitCounter = 0; }

void TGPOSPairLookupSub::DetermineSaveFormat() {
  if (fPairPosFormat1) {
    fSaveFormat = plsfSingle;
    return;
  }
  fSaveFormat = plsfClasses;
  const TClassSides sides = CollectClasses(*fItems);
  if (!sides.AnyMultiGlyph) {
    fSaveFormat = plsfSingle;
    return;
  }
  if (!AnyClassesOverlap(sides.Firsts) && !AnyClassesOverlap(sides.Seconds)) return;
  // Written in glyph pairs, its first glyphs would pass on to the subtables
  // behind: zero pairs stop them as the class subtable does.
  const TStoppedPairs stopped = StoppedPairsBehind();
  // The sorted subtables stay when they write smaller than the glyph pairs.
  const int64_t broken = MeasureBrokenSize();
  std::vector<TGPOSPairLookupSub*> made;
  if (SeparateOverlappingPairs(made) && MeasureWith(made) < broken) {
    StopUncoveredFirsts(stopped, made);
    return;
  }
  Rejoin(made);
  BreakReferencedClasses();
  fSaveFormat = plsfSingle;
  AddStoppers(stopped, {});
}

int64_t TGPOSPairLookupSub::MeasureBrokenSize() const {
  std::unique_ptr<TAbstractFeatureSetLookupSub> made = Parent()->CreateSubTable();
  auto* copy = dynamic_cast<TGPOSPairLookupSub*>(made.get());
  if (copy == nullptr) RaiseError(u"Lookup \"%s\" cannot hold pair subtables", {Parent()->Name()});
  for (const TGPOSPair* pair : *fItems) {
    auto item = std::make_unique<TGPOSPair>(FeatureSet(), pair->ClassFirst(), pair->ClassSecond());
    item->LayersFirst().Assign(pair->LayersFirst());
    item->LayersSecond().Assign(pair->LayersSecond());
    copy->fItems->Add(std::move(item));
  }
  copy->fSaveFormat = plsfSingle;
  copy->BreakAllItems();
  copy->SortItems();
  copy->RemoveDuplicateItems();
  return copy->MeasureSize();
}

int64_t TGPOSPairLookupSub::MeasureWith(const std::vector<TGPOSPairLookupSub*>& aMade) {
  int64_t size = 0;
  for (TAbstractFeatureSetLookupSub* sub : Parent()->SubTables().Values()) {
    auto* pairs = dynamic_cast<TGPOSPairLookupSub*>(sub);
    if (pairs == nullptr || (pairs != this && std::find(aMade.begin(), aMade.end(), pairs) == aMade.end())) continue;
    pairs->SortItems();
    pairs->RemoveDuplicateItems();
    size += pairs->MeasureSize();
  }
  return size;
}

// The items of the made subtables back into this one, in subtable order.
void TGPOSPairLookupSub::Rejoin(const std::vector<TGPOSPairLookupSub*>& aMade) {
  if (aMade.empty()) return;
  std::vector<std::unique_ptr<TGPOSPair>> items;
  for (TAbstractFeatureSetLookupSub* sub : Parent()->SubTables().Values()) {
    auto* pairs = dynamic_cast<TGPOSPairLookupSub*>(sub);
    if (pairs == nullptr || (pairs != this && std::find(aMade.begin(), aMade.end(), pairs) == aMade.end())) continue;
    for (std::unique_ptr<TGPOSPair>& pair : pairs->fItems->ExtractAll()) items.push_back(std::move(pair));
  }
  for (TGPOSPairLookupSub* sub : aMade) Parent()->SubTables().Remove(sub);
  for (std::unique_ptr<TGPOSPair>& pair : items) fItems->Add(std::move(pair));
}

void TGPOSPairLookupSub::DetermineFormat() {
  const bool single = fPairPosFormat1 || std::all_of(fItems->begin(), fItems->end(), [](const TGPOSPair* aPair) {
                        return aPair->ClassFirst()->IsSingleClass() && aPair->ClassSecond()->IsSingleClass();
                      });
  fSaveFormat = single ? plsfSingle : plsfClasses;
}

TOverlappingClasses TGPOSPairLookupSub::OverlappingClasses() const {
  const TClassSides sides = CollectClasses(*fItems);
  TGlyphClass* earlier = nullptr;
  TGlyphClass* later = nullptr;
  if (FirstOverlap(sides.Firsts, earlier, later))
    return {true, SafeFormat(u"First Classes %s and %s overlap", {earlier->DisplayName(), later->DisplayName()})};
  if (FirstOverlap(sides.Seconds, earlier, later))
    return {true, SafeFormat(u"Second Classes %s and %s overlap", {earlier->DisplayName(), later->DisplayName()})};
  return {};
}

int64_t TGPOSPairLookupSub::MeasureSize() {
  TOpenTypeFeatureFontStream stream;
  TTableOptimizer optimizer(stream, 0);
  optimizer.fDummyMode = true;
  SaveToFontStream(stream, &optimizer);
  optimizer.ProcessAll(stream, stream.Position());
  return stream.Size();
}

void TGPOSPairLookupSub::PrepareForSave() {
  if (fSaveFormat == plsfSingle) {
    BreakAllItems();
    SortItems();
    RemoveDuplicateItems();
  }
  while (MeasureSize() > kMaxSubTableSize) {
    const bool moved = fSaveFormat == plsfClasses ? SplitByFirstClasses() : SplitInFour();
    if (moved) continue;
    // Nothing divides (one first class, or at most two classes a side):
    // glyph pairs split further.
    fSaveFormat = plsfSingle;
    BreakAllItems();
    SortItems();
    RemoveDuplicateItems();
  }
}

TGPOSPairLookupSub* TGPOSPairLookupSub::CreateSplitSubTable(int32_t aPosition) {
  std::unique_ptr<TAbstractFeatureSetLookupSub> made = Parent()->CreateSubTable();
  auto* sub = dynamic_cast<TGPOSPairLookupSub*>(made.get());
  if (sub == nullptr) RaiseError(u"Lookup \"%s\" cannot hold pair subtables", {Parent()->Name()});
  sub->SetName(SafeFormat(u"AutoSplit_%d", {gAutoSplitCounter++}));
  sub->fSaveFormat = fSaveFormat;
  Parent()->SubTables().Insert(aPosition, std::move(made));
  return sub;
}

bool TGPOSPairLookupSub::SplitInFour() {
  TGlyphClassReferenceList firsts(FeatureSet()), seconds(FeatureSet());
  fItems->GetClassLists(firsts, seconds);
  const TDistinctClasses firstIndex(firsts), secondIndex(seconds);
  const int32_t firstHalf = firsts.Count() / 2;
  const int32_t secondHalf = seconds.Count() / 2;
  // 0 stays, 1 second, 2 third, 3 fourth subtable.
  std::vector<uint8_t> targets;
  targets.reserve(static_cast<size_t>(fItems->Count()));
  std::unordered_set<uint8_t> used;
  for (const TGPOSPair* pair : *fItems) {
    const bool firstLow = firstIndex.IndexOf(*pair->ClassFirst()) < firstHalf;
    const bool secondLow = secondIndex.IndexOf(*pair->ClassSecond()) < secondHalf;
    const uint8_t target = firstLow ? (secondLow ? 0 : 3) : (secondLow ? 1 : 2);
    targets.push_back(target);
    used.insert(target);
  }
  // All pairs in one quadrant (at most two classes a side): nothing divides.
  if (used.size() < 2) return false;
  const int32_t position = Parent()->SubTables().IndexOf(this);
  TGPOSPairLookupSub* parts[4] = {this, nullptr, nullptr, nullptr};
  for (int32_t k = 1; k <= 3; ++k) parts[k] = CreateSplitSubTable(position + k);
  std::vector<std::unique_ptr<TGPOSPair>> pairs = fItems->ExtractAll();
  for (size_t i = 0; i < pairs.size(); ++i) parts[targets[i]]->fItems->Add(std::move(pairs[i]));
  if (fItems->Empty())
    for (std::unique_ptr<TGPOSPair>& pair : parts[1]->fItems->ExtractAll()) fItems->Add(std::move(pair));
  for (int32_t k = 3; k >= 1; --k)
    if (parts[k]->fItems->Empty()) Parent()->SubTables().Remove(parts[k]);
  return true;
}

bool TGPOSPairLookupSub::SplitByFirstClasses() {
  TGlyphClassReferenceList firsts(FeatureSet()), seconds(FeatureSet());
  fItems->GetClassLists(firsts, seconds);
  // Class 0 heads the list and holds no pair's class.
  const int32_t distinct = firsts.Count() - 1;
  if (distinct < 2) return false;
  const TDistinctClasses firstIndex(firsts);
  const int32_t half = 1 + distinct / 2;
  TGPOSPairLookupSub* later = CreateSplitSubTable(Parent()->SubTables().IndexOf(this) + 1);
  std::vector<std::unique_ptr<TGPOSPair>> pairs = fItems->ExtractAll();
  for (std::unique_ptr<TGPOSPair>& pair : pairs) {
    TGPOSPairLookupSub* target = firstIndex.IndexOf(*pair->ClassFirst()) < half ? this : later;
    target->fItems->Add(std::move(pair));
  }
  return true;
}

}  // namespace glyphtide
