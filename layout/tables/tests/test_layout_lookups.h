// Lookup doubles that write real OpenType subtables: PairPos format 1 with
// its PairSets as deferred nodes, and SingleSubst format 2. The export
// tests and the benchmarks use them until the lookups of their own land.
#pragma once

#include <cstdint>
#include <memory>
#include <tuple>
#include <vector>

#include "layout/model/feature_set_lookup_sub.h"
#include "layout/model/table_lookup_bases.h"
#include "layout/tables/glyph_id_list.h"

namespace glyphtide::testing {

// First glyph, second glyph, XAdvance of the first.
using TTestPair = std::tuple<TGlyphID, TGlyphID, int16_t>;

class TTestPairSub : public TAbstractFeatureSetLookupSub {
 public:
  using TAbstractFeatureSetLookupSub::TAbstractFeatureSetLookupSub;
  std::vector<TTestPair> fPairs;  // sorted by first, then second glyph
  int32_t fPadding = 0;           // zero words behind the PairSet offsets
  int32_t fSaves = 0;

  bool GetEmpty() const override { return fPairs.empty(); }
  int32_t GetItemCount() const override { return static_cast<int32_t>(fPairs.size()); }
  bool Matches(const TAbstractFeatureSetLookupSub& aOther) const override;
  void SaveToFontStream(TOpenTypeFeatureFontStream& aStream, TTableOptimizer* aOptimizer) override;
};

class TTestPairLookup : public TAbstractGPOSLookup {
 public:
  using TAbstractGPOSLookup::TAbstractGPOSLookup;
  TLookupTypeKind GetLookupType() const override { return 2; }
  std::unique_ptr<TAbstractFeatureSetLookupSub> NewSubTable() override;
};

class TTestSingleSubstSub : public TAbstractFeatureSetLookupSub {
 public:
  using TAbstractFeatureSetLookupSub::TAbstractFeatureSetLookupSub;
  std::vector<std::pair<TGlyphID, TGlyphID>> fMapping;  // sorted by input

  bool GetEmpty() const override { return fMapping.empty(); }
  bool Matches(const TAbstractFeatureSetLookupSub& aOther) const override;
  void SaveToFontStream(TOpenTypeFeatureFontStream& aStream, TTableOptimizer* aOptimizer) override;
};

class TTestSingleSubstLookup : public TAbstractGSUBLookup {
 public:
  using TAbstractGSUBLookup::TAbstractGSUBLookup;
  TLookupTypeKind GetLookupType() const override { return 11; }
  std::unique_ptr<TAbstractFeatureSetLookupSub> NewSubTable() override;
};

// A "latn_kern" lookup of the pairs in aSet's 'kern' feature of 'latn'.
TTestPairLookup& AddKerningLookup(TOpenTypeFeatureSet& aSet, std::vector<TTestPair> aPairs);

}  // namespace glyphtide::testing
