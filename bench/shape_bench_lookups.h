// A bench-only stand-in for the pair-adjustment lookup (class pairs), on
// the subtable base: it matches the way OpenType PairPos format 2 does and
// writes through the segment's result operations.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "layout/model/table_lookup_bases.h"

namespace glyphtide::bench {

class TBenchClassPairSub : public TAbstractFeatureSetLookupSub {
 public:
  using TAbstractFeatureSetLookupSub::TAbstractFeatureSetLookupSub;
  bool ApplyToRun(TScriptSegment& aSegment, int32_t aIndex, int32_t aAlternateIndex) override;

  std::unordered_map<int32_t, bool> fCoverage;
  std::unordered_map<int32_t, int32_t> fClass1, fClass2;  // missing: class 0
  int32_t fClass2Count = 0;
  std::vector<int16_t> fXAdvances;  // class1 x class2, of the first glyph
};

template <class TSub, TLookupTypeKind kType, class TBase>
class TBenchLookup : public TBase {
 public:
  using TBase::TBase;
  TLookupTypeKind GetLookupType() const override { return kType; }
  std::unique_ptr<TAbstractFeatureSetLookupSub> NewSubTable() override {
    return std::make_unique<TSub>(this->FeatureSet(), this);
  }
};

using TBenchPairLookup = TBenchLookup<TBenchClassPairSub, 2, TAbstractGPOSLookup>;

}  // namespace glyphtide::bench
