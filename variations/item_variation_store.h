// The item variation store: the deltas of every varying single value outside
// the outlines (GPOS values and anchors through GDEF, advance widths through
// HVAR, font-wide metrics through MVAR) as regions and data subtables, and
// its OpenType form (ItemVariationStore format 1).
//
// Sections: item_variation_store.cpp (store, reading, writing, deltas),
// item_variation_grouping.cpp (collected entries and the grouping pass).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "fontdata/tag.h"
#include "variations/item_variation_data.h"
#include "variations/variation_region_list.h"

namespace glyphtide {

class TAnchorVariationHeadersEx;
class TFontMaster;
class TFontReader;
class TVariationAxes;

// An MVAR value record: the value tag and its delta-set indexes.
class TMVValueRecord : public TVarValueRecord {
 public:
  TTag valueTag;
};

class TMVValueRecords : public TObjectEx {
 public:
  int32_t Count() const { return static_cast<int32_t>(fItems.size()); }
  TMVValueRecord& Items(int32_t aIndex) const { return *fItems.at(static_cast<size_t>(aIndex)); }
  TMVValueRecord& Add() { return *fItems.emplace_back(std::make_unique<TMVValueRecord>()); }
  // Ascending by the tag's 32-bit value.
  void SortByTag();

 private:
  std::vector<std::unique_ptr<TMVValueRecord>> fItems;
};

// Non-owning references to tuples, each distinct within 1e-4 once.
class TVarTupleRefs : public TObjectEx {
 public:
  int32_t Count() const { return static_cast<int32_t>(fItems.size()); }
  const TVarTuple& Items(int32_t aIndex) const { return *fItems.at(static_cast<size_t>(aIndex)); }
  void AddUnique(const TVarTuple& aVarTuple);

 private:
  std::vector<const TVarTuple*> fItems;
};

// One value collected for the grouping pass.
class TItemVariationOptimizeEntry : public TObjectEx {
 public:
  void MoveRegionToFront(int32_t aRegionIndex);
  bool RegionNeedsWord(int32_t aRegionIndex) const;

  TIntegerList fRegionIndexes;
  TDeltaSet fDeltaSet;
  TVarValueRecord fValueRecord;
  const TDeltaSet* fConnectedDeltaSet = nullptr;  // a row of a subtable, not owned
};

class TItemVariationStore : public TObjectEx {
 public:
  TItemVariationStore() = default;
  TItemVariationStore(const TItemVariationStore&) = delete;
  TItemVariationStore& operator=(const TItemVariationStore&) = delete;

  TVariationRegionList& VariationRegionList() { return fVariationRegionList; }
  const TVariationRegionList& VariationRegionList() const { return fVariationRegionList; }
  TItemVariationDataSubtables& ItemVariationDataSubtables() { return fItemVariationDataSubtables; }
  const TItemVariationDataSubtables& ItemVariationDataSubtables() const { return fItemVariationDataSubtables; }
  const std::vector<std::unique_ptr<TItemVariationOptimizeEntry>>& OptimizeEntries() const { return fEntries; }

  void Clear();
  bool IsEmpty() const { return fItemVariationDataSubtables.Count() == 0; }
  TItemVariationDataSubtable& AddDataSubtable() { return fItemVariationDataSubtables.AddNew(); }

  // A store in aReader's window (from its start). Another format is
  // skipped (true, nothing read); a region list of another axis count warns
  // naming aTableName and loads no region. False when the store is damaged:
  // the store is then unchanged.
  bool LoadFromStream(TFontReader& aReader, int32_t aAxesCount, TTextView aTableName);
  // Raises FontException naming aTableName for counts beyond 65,535 or a
  // delta outside int16, before anything is written.
  void SaveToStream(TStream& aStream, const TVariationAxes& aVariationAxes, TTextView aTableName) const;

  // The delta at a normalised location, rounded half to even; 0 for
  // 0xFFFF/0xFFFF and for indexes outside the store.
  int32_t GetDelta(const TVarTuple& aTuple, int32_t aDeltaOuter, int32_t aDeltaInner) const;
  // Adds the record's delta at the master's location to its metric.
  void Apply(TFontMaster& aFontMaster, const TMVValueRecord& aValueRecord) const;
  // The start, peak and end tuples of one subtable's regions.
  void ApplicableTuples(int32_t aDeltaOuter, TVarTupleRefs& aVarTupleList) const;
  int32_t ForceRegion(const TVariationRegion& aVariationRegion);
  // Stores a one-row subtable (the caller's) and fills the value record;
  // all zeros give 0xFFFF/0xFFFF. A data subtable past 65,535 rows or a
  // store past 65,535 data subtables raises FontException naming aTableName
  // (the table whose VariationIndex needs the row) before a row is added.
  void MergeVariation(const TItemVariationDataSubtable& aItemVariationDataSubtable, TVarValueRecord& aValueRecord,
                      TTextView aTableName = u"item variation store");
  // The variation of one anchor coordinate; nullptr when it does not vary.
  std::unique_ptr<TVarValueRecord> StoreAnchorVar(const TAnchorVariationHeadersEx& aHeaders, int32_t aComponentIndex,
                                                  bool aX, TTextView aTableName = u"item variation store");

  // Grouping (item_variation_grouping.cpp). The store owns the entry.
  TItemVariationOptimizeEntry& CollectVariation(std::unique_ptr<TItemVariationOptimizeEntry> aEntry);
  void ProcessCollectedEntries();

  void LogStore() const;
  void LogDeltas() const {}

 private:
  void GroupEntries();
  void PlaceEntries();
  void AssignValueRecords();

  TVariationRegionList fVariationRegionList;
  TItemVariationDataSubtables fItemVariationDataSubtables;
  std::vector<std::unique_ptr<TItemVariationOptimizeEntry>> fEntries;
};

// The value record of a subtable index and row index; beyond 65,535 raises
// FontException naming aWhat.
void SetValueRecordIndexes(TVarValueRecord& aRecord, int32_t aOuter, int32_t aInner, TTextView aWhat);

}  // namespace glyphtide
