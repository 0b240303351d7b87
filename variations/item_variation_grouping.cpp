// The grouping pass of the item variation store: collected entries are
// ordered, placed into data subtables sharing equal rows, the subtables are
// merged greedily while that saves bytes, and every entry's value record is
// filled. Every search of the pass goes through an index, so the pass stays
// near linear in the number of entries.
#include <algorithm>
#include <functional>
#include <map>
#include <queue>
#include <set>
#include <unordered_map>

#include "fontdata/font_exception.h"
#include "fontdata/sfnt_values.h"
#include "variations/item_variation_store.h"

namespace glyphtide {

namespace {

using TRegionKey = std::vector<int32_t>;

// Where an entry's row may go: subtables with its columns whose first row
// fits 8 bits in the same columns, or that have no row yet.
class TPlacementIndex {
 public:
  explicit TPlacementIndex(TItemVariationDataSubtables& aSubtables) : fSubtables(aSubtables) {
    for (int32_t i = 0; i < aSubtables.Count(); ++i) Register(i);
  }

  int32_t Find(const TItemVariationOptimizeEntry& aEntry) const {
    int32_t result = -1;
    const TRegionKey& regions = aEntry.fRegionIndexes.Values();
    if (const auto it = fRowless.find(regions); it != fRowless.end() && !it->second.empty()) result = *it->second.begin();
    if (const auto it = fByPattern.find({regions, FitPattern(aEntry.fDeltaSet)}); it != fByPattern.end())
      result = result < 0 ? it->second : std::min(result, it->second);
    return result;
  }
  // Subtable aOuter is about to receive its first row, or was appended.
  void Register(int32_t aOuter) {
    TItemVariationDataSubtable& subtable = fSubtables[aOuter];
    const TRegionKey& regions = subtable.RegionIndexes.Values();
    if (subtable.DeltaSets.Count() == 0) {
      fRowless[regions].insert(aOuter);
      return;
    }
    fByPattern.emplace(std::make_pair(regions, FitPattern(subtable.DeltaSets[0])), aOuter);
  }
  void RowAdded(int32_t aOuter) {
    TItemVariationDataSubtable& subtable = fSubtables[aOuter];
    if (subtable.DeltaSets.Count() != 1) return;
    fRowless[subtable.RegionIndexes.Values()].erase(aOuter);
    auto [it, added] =
        fByPattern.emplace(std::make_pair(subtable.RegionIndexes.Values(), FitPattern(subtable.DeltaSets[0])), aOuter);
    if (!added) it->second = std::min(it->second, aOuter);
  }

 private:
  static std::vector<bool> FitPattern(const TDeltaSet& aRow) {
    std::vector<bool> result;
    result.reserve(static_cast<size_t>(aRow.Count()));
    for (int32_t value : aRow) result.push_back(IsInt8Value(value));
    return result;
  }

  TItemVariationDataSubtables& fSubtables;
  std::map<TRegionKey, std::set<int32_t>> fRowless;
  std::map<std::pair<TRegionKey, std::vector<bool>>, int32_t> fByPattern;
};

// The candidates of the greedy merge: largest savings first, ties in the
// order they were added. A candidate lapses when either subtable changed.
class TMergeQueue {
 public:
  explicit TMergeQueue(TItemVariationDataSubtables& aSubtables) : fSubtables(aSubtables) {
    for (int32_t i = 0; i < aSubtables.Count(); ++i) {
      fIds.emplace(&aSubtables[i], i);
      fVersions.push_back(0);
    }
  }

  void Run() {
    for (const auto& a : fSubtables)
      for (const auto& b : fSubtables)
        if (a != b) Evaluate(*a, *b);
    while (!fQueue.empty()) {
      const TCandidate candidate = fQueue.top();
      fQueue.pop();
      if (!Current(candidate)) continue;
      Merge(*candidate.fItem1, *candidate.fItem2);
    }
  }

 private:
  struct TCandidate {
    TItemVariationDataSubtable* fItem1;
    TItemVariationDataSubtable* fItem2;
    int32_t fSavings;
    int64_t fSequence;
    int32_t fVersion1;
    int32_t fVersion2;
  };
  struct TLess {
    bool operator()(const TCandidate& a, const TCandidate& b) const {
      if (a.fSavings != b.fSavings) return a.fSavings < b.fSavings;
      return a.fSequence > b.fSequence;
    }
  };

  int32_t Id(const TItemVariationDataSubtable& aSubtable) const { return fIds.at(&aSubtable); }
  // Both subtables still in the list and unchanged since the candidate.
  bool Current(const TCandidate& aCandidate) const {
    const auto first = fIds.find(aCandidate.fItem1);
    const auto second = fIds.find(aCandidate.fItem2);
    return first != fIds.end() && second != fIds.end() &&
           fVersions[static_cast<size_t>(first->second)] == aCandidate.fVersion1 &&
           fVersions[static_cast<size_t>(second->second)] == aCandidate.fVersion2;
  }

  // The size of A with B's rows merged in, when B's columns are a
  // subsequence of A's; -1 otherwise. Nothing is copied.
  static int32_t MergedSize(TItemVariationDataSubtable& aA, TItemVariationDataSubtable& aB) {
    const TIntegerList& a = aA.RegionIndexes;
    const TIntegerList& b = aB.RegionIndexes;
    std::vector<bool> words = aA.WordColumns();
    const std::vector<bool>& bWords = aB.WordColumns();
    size_t j = 0;
    for (size_t i = 0; i < a.Values().size() && j < b.Values().size(); ++i)
      if (a.Values()[i] == b.Values()[j]) {
        if (bWords[j]) words[i] = true;
        ++j;
      }
    if (j != b.Values().size()) return -1;
    const int32_t n = a.Count();
    if (n == 0) return 6;
    const int32_t w = static_cast<int32_t>(std::count(words.begin(), words.end(), true));
    return 6 + 2 * n + (aA.DeltaSets.Count() + aB.DeltaSets.Count()) * (2 * w + (n - w));
  }

  void Evaluate(TItemVariationDataSubtable& aA, TItemVariationDataSubtable& aB) {
    const int32_t merged = MergedSize(aA, aB);
    if (merged < 0) return;
    const int32_t savings = aA.GetOptimizedSubtableSize() + aB.GetOptimizedSubtableSize() - merged + 4;
    if (savings <= 0) return;
    fQueue.push({&aA, &aB, savings, fSequence++, fVersions[static_cast<size_t>(Id(aA))],
                 fVersions[static_cast<size_t>(Id(aB))]});
  }

  // B takes A's columns and, after its own rows, A's rows; A goes.
  void Merge(TItemVariationDataSubtable& aA, TItemVariationDataSubtable& aB) {
    for (int32_t i = 0; i < aA.RegionIndexes.Count(); ++i) {
      if (i < aB.RegionIndexes.Count() && aB.RegionIndexes[i] == aA.RegionIndexes[i]) continue;
      aB.RegionIndexes.Insert(i, aA.RegionIndexes[i]);
      aB.DeltaSets.InsertZero(i);
    }
    while (aA.DeltaSets.Count() > 0) aB.DeltaSets.Add(aA.DeltaSets.Extract(0));
    aB.RowsChanged();
    ++fVersions[static_cast<size_t>(Id(aA))];
    ++fVersions[static_cast<size_t>(Id(aB))];
    fIds.erase(&aA);
    fSubtables.Delete(fSubtables.IndexOf(&aA));
    for (const auto& s : fSubtables) {
      if (s.get() == &aB) continue;
      Evaluate(*s, aB);
      Evaluate(aB, *s);
    }
  }

  TItemVariationDataSubtables& fSubtables;
  std::unordered_map<const TItemVariationDataSubtable*, int32_t> fIds;
  std::vector<int32_t> fVersions;
  std::priority_queue<TCandidate, std::vector<TCandidate>, TLess> fQueue;
  int64_t fSequence = 0;
};

}  // namespace

void TItemVariationOptimizeEntry::MoveRegionToFront(int32_t aRegionIndex) {
  const int32_t position = fRegionIndexes.IndexOf(aRegionIndex);
  if (position <= 0) return;
  const int32_t delta = fDeltaSet[position];
  fRegionIndexes.Delete(position);
  fRegionIndexes.Insert(0, aRegionIndex);
  fDeltaSet.Delete(position);
  fDeltaSet.Insert(0, delta);
}

bool TItemVariationOptimizeEntry::RegionNeedsWord(int32_t aRegionIndex) const {
  const int32_t position = fRegionIndexes.IndexOf(aRegionIndex);
  return position >= 0 && !IsInt8Value(fDeltaSet[position]);
}

TItemVariationOptimizeEntry& TItemVariationStore::CollectVariation(
    std::unique_ptr<TItemVariationOptimizeEntry> aEntry) {
  fEntries.push_back(std::move(aEntry));
  return *fEntries.back();
}

void TItemVariationDataSubtables::MergeSubtables() { TMergeQueue(*this).Run(); }

void TItemVariationStore::ProcessCollectedEntries() {
  GroupEntries();
  PlaceEntries();
  fItemVariationDataSubtables.OptimizeAll();
  AssignValueRecords();
}

// Moving to the front every region of the store from the last to the first
// only moves the regions an entry holds, so only those are visited.
void TItemVariationStore::GroupEntries() {
  const int32_t regionCount = fVariationRegionList.Count();
  std::map<TRegionKey, std::vector<TItemVariationOptimizeEntry*>> groupOf;
  std::vector<std::vector<TItemVariationOptimizeEntry*>*> groups;
  for (const auto& entry : fEntries) {
    std::vector<int32_t> held;
    for (int32_t region : entry->fRegionIndexes)
      if (region >= 0 && region < regionCount) held.push_back(region);
    std::sort(held.begin(), held.end(), std::greater<int32_t>());
    held.erase(std::unique(held.begin(), held.end()), held.end());
    for (int32_t region : held) entry->MoveRegionToFront(region);
    auto [it, added] = groupOf.try_emplace(entry->fRegionIndexes.Values());
    if (added) groups.push_back(&it->second);
    it->second.push_back(entry.get());
  }
  for (std::vector<TItemVariationOptimizeEntry*>* group : groups) {
    // The regions of the group's own list, by ascending counter, then index.
    const TIntegerList& regions = group->front()->fRegionIndexes;
    std::vector<std::pair<int32_t, int32_t>> records;
    for (int32_t region : regions) {
      if (region < 0 || region >= regionCount) continue;
      int32_t counter = 0;
      for (const TItemVariationOptimizeEntry* entry : *group)
        if (entry->fRegionIndexes.Count() >= 2 && entry->RegionNeedsWord(region)) ++counter;
      records.emplace_back(counter, region);
    }
    std::sort(records.begin(), records.end());
    records.erase(std::unique(records.begin(), records.end()), records.end());
    for (const auto& record : records)
      for (TItemVariationOptimizeEntry* entry : *group) entry->MoveRegionToFront(record.second);
  }
}

void TItemVariationStore::PlaceEntries() {
  TPlacementIndex index(fItemVariationDataSubtables);
  for (const auto& entry : fEntries) {
    int32_t outer = index.Find(*entry);
    if (outer < 0) {
      outer = fItemVariationDataSubtables.Count();
      AddDataSubtable().RegionIndexes.Assign(entry->fRegionIndexes);
      index.Register(outer);
    }
    TItemVariationDataSubtable& subtable = fItemVariationDataSubtables[outer];
    int32_t inner = subtable.FindEqualSet(entry->fDeltaSet);
    if (inner < 0) {
      inner = subtable.AppendCopy(entry->fDeltaSet);
      index.RowAdded(outer);
    }
    entry->fConnectedDeltaSet = &subtable.DeltaSets[inner];
  }
}

void TItemVariationStore::AssignValueRecords() {
  std::unordered_map<const TDeltaSet*, std::pair<int32_t, int32_t>> rowOf;
  for (int32_t outer = 0; outer < fItemVariationDataSubtables.Count(); ++outer) {
    const TDeltaSets& rows = fItemVariationDataSubtables[outer].DeltaSets;
    for (int32_t inner = 0; inner < rows.Count(); ++inner) rowOf.try_emplace(&rows[inner], outer, inner);
  }
  for (const auto& entry : fEntries) {
    const auto it = rowOf.find(entry->fConnectedDeltaSet);
    if (it == rowOf.end()) RaiseFontException(u"Could not find variation value record info!");
    SetValueRecordIndexes(entry->fValueRecord, it->second.first, it->second.second, u"HVAR");
  }
}

}  // namespace glyphtide
