// Measures the lookups of a GSUB or GPOS table before its LookupList is
// written: each lookup's subtables and their deferred data, which lookups
// repeat an earlier one, and which become extension lookups so that the
// 16-bit offsets from the Lookup tables reach every other subtable.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/exceptions.h"
#include "layout/model/feature_set_object.h"

namespace glyphtide {

class TAbstractFeatureSetLookup;
class TAbstractFeatureSetLookupSub;
class IAnchorStore;
class TOpenTypeFeatureSet;

// The anchors the lookups' subtables name: a half of a split set shares the
// source set's lookups, whose anchors stay in the source set.
const IAnchorStore& AnchorStoreOf(const TOpenTypeFeatureSet& aSet);

// The 16-bit area the Lookup tables' offsets must reach.
inline constexpr int64_t kMaxOffset16 = 65535;
inline constexpr int32_t kExtensionRecordSize = 8;

class TLookupSub : public TObjectEx {
 public:
  explicit TLookupSub(TAbstractFeatureSetLookupSub* aLookupSub) : fLookupSub(aLookupSub) {}

  TOpenTypeFeatureFontStream fStream;  // the subtable as measured
  int64_t fExtensionOffset = 0;
  int64_t fLookupOffset = 0;
  TAbstractFeatureSetLookupSub* fLookupSub;  // not owned
};

class TLookup : public TObjectEx {
 public:
  explicit TLookup(TAbstractFeatureSetLookup* aLookup) : fLookup(aLookup) {}

  int32_t SubCount() const { return static_cast<int32_t>(fSubs.size()); }
  TLookupSub& Sub(int32_t aIndex) const { return *fSubs.at(static_cast<size_t>(aIndex)); }
  // The bytes it takes in the 16-bit area when it is not promoted.
  int64_t AreaSize() const { return fSize + fOptiSize; }
  // What promoting it frees.
  int64_t StreamSizeKey() const { return fSize + fOptiSize - int64_t{kExtensionRecordSize} * SubCount(); }

  std::vector<std::unique_ptr<TLookupSub>> fSubs;
  int64_t fSize = 0;
  int64_t fOptiSize = 0;
  TAbstractFeatureSetLookup* fLookup;  // not owned
  bool fExtended = false;
  int64_t fOffset = 0;
  TLookup* fDupe = nullptr;
};

// Not owned; ascending by StreamSizeKey, equal keys in list order.
class TLookupRefList : public std::vector<TLookup*> {
 public:
  void SortByStreamSize();
};

class TLookupObjectList : public TObjectEx {
 public:
  void Build(TOpenTypeFeatureSet& aFeatureSet);
  // Promotes from the largest key down until the estimate fits; sets
  // fOptimizerOffset. Build calls it; tests call it on entries of their own.
  void PromoteLookups(TLookupRefList& aWorking);
  // 5 x round-half-even((aLookupHeaderSize / 65535 - 1) x 20).
  static int32_t OverrunPercentage(int64_t aLookupHeaderSize);
  // The size of one Lookup table.
  static int64_t LookupTableSize(const TAbstractFeatureSetLookup& aLookup);

  int32_t Count() const { return static_cast<int32_t>(fLookups.size()); }
  TLookup& Items(int32_t aIndex) const { return *fLookups.at(static_cast<size_t>(aIndex)); }
  TLookup& Add(std::unique_ptr<TLookup> aLookup);

  int64_t fLookupHeaderSize = 0;
  int32_t fOverrunPercentage = 0;
  int64_t fOptimizerOffset = 0;

 private:
  // With the anchors of the set being built: mark subtables measure the
  // anchor tables they point at.
  void Measure(TLookup& aLookup);

  std::vector<std::unique_ptr<TLookup>> fLookups;
  const IAnchorStore* fAnchorStore = nullptr;
};

}  // namespace glyphtide
