// Single-to-class conversion: the one-glyph items of a single adjustment
// subtable that share a value (a whole layer set, every master) are
// replaced by one item of a class of their glyphs when there are at least
// four of them.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "foundation/object_list.h"
#include "layout/lookups/kern_converter.h"

namespace glyphtide {

class TGPOSSingleItem;
class TGPOSValueLayers;

class TSingleAdjArrayEntry : public TObjectEx {
 public:
  explicit TSingleAdjArrayEntry(TGPOSSingleItem* aEntry) : fEntry(aEntry) {}
  TGPOSSingleItem* Entry() const { return fEntry; }

 private:
  TGPOSSingleItem* fEntry;  // not owned
};

using TSingleAdjArrayEntries = TObjectList<TSingleAdjArrayEntry>;

// One distinct value and the items that carry it.
class TSingeAdjArrayRow : public TObjectEx {
 public:
  TSingeAdjArrayRow(TOpenTypeFeatureSet* aFeatureSet, const TGPOSValueLayers& aValue);
  ~TSingeAdjArrayRow() override;

  const TGPOSValueLayers& Value() const { return *fValue; }
  TSingleAdjArrayEntries& Entries() { return fEntries; }

 private:
  std::unique_ptr<TGPOSValueLayers> fValue;
  TSingleAdjArrayEntries fEntries;
};

class TSingeAdjArray : public TObjectList<TSingeAdjArrayRow> {
 public:
  explicit TSingeAdjArray(TOpenTypeFeatureSet* aFeatureSet) : fFeatureSet(aFeatureSet) {}

  // The first row of an equal layer set.
  bool FindByValue(const TGPOSValueLayers& aValue, TSingeAdjArrayRow*& aRow) const;
  // The row of the value, appended when missing.
  TSingeAdjArrayRow& ForceByValue(const TGPOSValueLayers& aValue);
  void Reset();

 private:
  TOpenTypeFeatureSet* fFeatureSet;  // not owned
  std::unordered_map<size_t, std::vector<TSingeAdjArrayRow*>> fIndex;
};

class TAdvancedSingleToClassKernConverter : public TAbstractKernConverter {
 public:
  // A group needs more items than this.
  static constexpr int32_t kMaxUngroupedItems = 3;

  explicit TAdvancedSingleToClassKernConverter(TOpenTypeFeatureSet& aFeatureSet);
  ~TAdvancedSingleToClassKernConverter() override;

  void ConvertSingleLookupSub(TGPOSSingleLookupSub& aLookupSub) override;

 private:
  void ConvertSingleItems();
  void AddClassItem(TSingeAdjArrayRow& aRow);

  TGPOSSingleLookupSub* fLookup = nullptr;  // not owned
  TSingeAdjArray fArray;
};

}  // namespace glyphtide
