// The rows of an item variation store's data subtable (one integer delta per
// column) with the word-count queries that size a subtable, and the
// delta-set index map (OpenType DeltaSetIndexMap format 0) that maps glyph
// IDs to rows.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "fontdata/integer_list.h"
#include "variations/var_value_record.h"

namespace glyphtide {

class TDeltaSet : public TIntegerList {
 public:
  using TIntegerList::TIntegerList;
  // One more than the index of the last value outside -128..127; 0 when all fit.
  int32_t CalcShortDeltaCount() const;
};

class TDeltaSets : public TObjectEx {
 public:
  GLYPHTIDE_EXCEPTION_CLASS(EListError)

  int32_t Count() const { return static_cast<int32_t>(fItems.size()); }
  // Raises EListError outside 0..Count-1.
  TDeltaSet& Items(int32_t aIndex) const;
  TDeltaSet& operator[](int32_t aIndex) const { return Items(aIndex); }
  TDeltaSet& Add(std::unique_ptr<TDeltaSet> aDeltaSet);
  TDeltaSet& AddNew() { return Add(std::make_unique<TDeltaSet>()); }
  // Hands row aIndex to the caller; the list no longer holds it.
  std::unique_ptr<TDeltaSet> Extract(int32_t aIndex);
  void Clear() { fItems.clear(); }
  std::vector<std::unique_ptr<TDeltaSet>>::const_iterator begin() const { return fItems.begin(); }
  std::vector<std::unique_ptr<TDeltaSet>>::const_iterator end() const { return fItems.end(); }

  // Appends a deep copy of each of aOther's rows.
  void Assign(const TDeltaSets& aOther);
  bool Matches(const TDeltaSets& aOther) const;
  bool AllZero() const;
  bool ValidIndex(int32_t aIndex) const { return aIndex >= 0 && aIndex < Count(); }
  // A new column of zeros at aIndex of every row.
  void InsertZero(int32_t aIndex);
  // Every row's value in column aIndex fits 8 bits (true without rows).
  bool IndexFitsInINT8(int32_t aIndex) const;
  // One more than the last column in which some value does not fit 8 bits.
  int32_t CalcShortDeltaCount() const;
  // The number of columns in which some value does not fit 8 bits.
  int32_t CalcOptimizedShortDeltaCount() const;
  // Without rows true; else aDeltaSet fits 8 bits in exactly the columns in
  // which the first row does.
  bool AddDeltaSetMaintainsOptimizedShortDeltaCount(const TDeltaSet& aDeltaSet) const;

 private:
  int32_t ColumnCount() const { return fItems.empty() ? 0 : fItems.front()->Count(); }

  std::vector<std::unique_ptr<TDeltaSet>> fItems;
};

// Position k is the entry of glyph ID k; the records are not owned.
class TDeltaSetIndexMap : public TObjectEx {
 public:
  int32_t Count() const { return static_cast<int32_t>(fItems.size()); }
  const TVarValueRecord& Items(int32_t aIndex) const { return *fItems.at(static_cast<size_t>(aIndex)); }
  void Add(const TVarValueRecord* aRecord) { fItems.push_back(aRecord); }
  void Clear() { fItems.clear(); }

  // Drops trailing entries equal to the one before them.
  void TrimTrailing();
  // TrimTrailing, then the map. More than 65,535 entries raise FontException.
  void SaveToStream(TStream& aStream);

 private:
  std::vector<const TVarValueRecord*> fItems;
};

// The entryFormat byte a map with these largest indexes is written with.
uint8_t DeltaSetIndexMapEntryFormat(uint32_t aMaxOuter, uint32_t aMaxInner);

}  // namespace glyphtide
