// The data subtables of an item variation store (OpenType ItemVariationData):
// the region index of each column and the rows of deltas, with the look-ups
// the store places rows by and the merging of the grouping pass.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include "fontdata/integer_list.h"
#include "variations/delta_sets.h"

namespace glyphtide {

class TFontReader;

class TItemVariationDataSubtable : public TObjectEx {
 public:
  TItemVariationDataSubtable() = default;
  TItemVariationDataSubtable(const TItemVariationDataSubtable&) = delete;
  TItemVariationDataSubtable& operator=(const TItemVariationDataSubtable&) = delete;

  void Clear();
  void Assign(const TItemVariationDataSubtable& aSource);
  TDeltaSet& AddDeltaSet();
  // Appends a copy of aRow, keeping the cached column facts; its index.
  int32_t AppendCopy(const TDeltaSet& aRow);
  // The first row with the same values, -1 when none. Rows are indexed by
  // their values as they are appended, so a search costs one look-up.
  int32_t FindEqualSet(const TDeltaSet& aSet) const;
  bool Same(const TItemVariationDataSubtable& aOther) const;
  // Call after changing rows other than by appending.
  void RowsChanged();

  // One ItemVariationData record in its own window. False (the subtable
  // left empty) when it is damaged.
  bool LoadFromStream(TFontReader& aReader);
  // Raises FontException (naming aTableName) for more than 65,535 rows or
  // columns, or a delta outside int16.
  void SaveToStream(TStream& aStream, TTextView aTableName) const;
  void DumpToLog() const {}

  // Grouping: aOther's rows join this subtable's when aOther's columns are
  // a subsequence of this one's.
  bool Merge(const TItemVariationDataSubtable& aOther);
  // 16-bit columns first, 8-bit columns last, each in its earlier order.
  void Optimize();
  // Estimated bytes as written after Optimize; cached until RowsChanged.
  int32_t GetOptimizedSubtableSize();
  // Per column: some row's value lies outside -128..127.
  const std::vector<bool>& WordColumns() const;
  // DeltaSets.CalcShortDeltaCount from the cached column facts.
  int32_t CachedShortDeltaCount() const;

  int32_t fOptimizedSubtableSize = 0;
  TIntegerList RegionIndexes;
  TDeltaSets DeltaSets;

 private:
  struct TRowHash {
    size_t operator()(const std::vector<int32_t>& aRow) const;
  };
  mutable std::unordered_map<std::vector<int32_t>, int32_t, TRowHash> fRowIndex;
  mutable int32_t fIndexedRows = 0;
  mutable std::vector<bool> fWordColumns;
  mutable bool fWordColumnsValid = false;
};

class TItemVariationDataSubtables : public TObjectEx {
 public:
  GLYPHTIDE_EXCEPTION_CLASS(EListError)

  int32_t Count() const { return static_cast<int32_t>(fItems.size()); }
  TItemVariationDataSubtable& Items(int32_t aIndex) const;
  TItemVariationDataSubtable& operator[](int32_t aIndex) const { return Items(aIndex); }
  TItemVariationDataSubtable& Add(std::unique_ptr<TItemVariationDataSubtable> aSubtable);
  TItemVariationDataSubtable& AddNew() { return Add(std::make_unique<TItemVariationDataSubtable>()); }
  void Delete(int32_t aIndex);
  int32_t IndexOf(const TItemVariationDataSubtable* aSubtable) const;
  void Clear() { fItems.clear(); }
  std::vector<std::unique_ptr<TItemVariationDataSubtable>>::const_iterator begin() const { return fItems.begin(); }
  std::vector<std::unique_ptr<TItemVariationDataSubtable>>::const_iterator end() const { return fItems.end(); }

  bool ValidIndex(int32_t aIndex) const { return aIndex >= 0 && aIndex < Count(); }
  // The first subtable with aOther's columns whose word count halved equals
  // aOther's halved; -1 when none.
  int32_t FindOptimalOuterIndex(const TItemVariationDataSubtable& aOther) const;
  int32_t FindEqualRegion(const TIntegerList& aRegionIndexes) const;
  // First index in aIndexStart..aIndexEnd whose subtable is Same as aOther.
  int32_t FindEqualSubtable(const TItemVariationDataSubtable& aOther, int32_t aIndexStart, int32_t aIndexEnd) const;

  // Greedy merging while it saves bytes, then Optimize on every subtable.
  void MergeSubtables();
  void OptimizeAll();

 private:
  std::vector<std::unique_ptr<TItemVariationDataSubtable>> fItems;
};

}  // namespace glyphtide
