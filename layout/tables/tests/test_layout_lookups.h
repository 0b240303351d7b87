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
  int32_t GetMaxContext() const override { return 2; }
  bool Matches(const TAbstractFeatureSetLookupSub& aOther) const override;
  void SaveToFontStream(TOpenTypeFeatureFontStream& aStream, TTableOptimizer* aOptimizer) override;
  void LoadFromProjectStreamTL13(TStream& aStream) override;
  void SaveToProjectStreamTL14(TStream& aStream) const override;
  void AssignTL14(const TAbstractFeatureSetObject& aSource) override;
};

class TTestPairLookup : public TAbstractGPOSLookup {
 public:
  using TAbstractGPOSLookup::TAbstractGPOSLookup;
  TLookupTypeKind GetLookupType() const override { return 2; }
  std::unique_ptr<TAbstractFeatureSetLookupSub> NewSubTable() override;
};

// PairPos format 2: classes of first and of second glyphs (class values
// from 1, in list order) and one XAdvance per class pair (class 0 rows and
// columns 0).
class TTestClassPairSub : public TAbstractFeatureSetLookupSub {
 public:
  using TAbstractFeatureSetLookupSub::TAbstractFeatureSetLookupSub;
  std::vector<std::vector<TGlyphID>> fFirstClasses;
  std::vector<std::vector<TGlyphID>> fSecondClasses;
  std::vector<std::vector<int16_t>> fValues;  // [first class][second class]

  bool GetEmpty() const override { return fFirstClasses.empty(); }
  int32_t GetMaxContext() const override { return 2; }
  bool Matches(const TAbstractFeatureSetLookupSub& aOther) const override;
  void SaveToFontStream(TOpenTypeFeatureFontStream& aStream, TTableOptimizer* aOptimizer) override;
};

class TTestClassPairLookup : public TAbstractGPOSLookup {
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
  int32_t GetMaxContext() const override { return 1; }
  bool Matches(const TAbstractFeatureSetLookupSub& aOther) const override;
  void SaveToFontStream(TOpenTypeFeatureFontStream& aStream, TTableOptimizer* aOptimizer) override;
  void LoadFromProjectStreamTL13(TStream& aStream) override;
  void SaveToProjectStreamTL14(TStream& aStream) const override;
  void AssignTL14(const TAbstractFeatureSetObject& aSource) override;
};

class TTestSingleSubstLookup : public TAbstractGSUBLookup {
 public:
  using TAbstractGSUBLookup::TAbstractGSUBLookup;
  TLookupTypeKind GetLookupType() const override { return 11; }
  std::unique_ptr<TAbstractFeatureSetLookupSub> NewSubTable() override;
};

// The doubles stand for the pair and the single-substitution lookup
// classes, so that font copies (the export's working copy) make them.
void RegisterTestLookups();

// A "latn_kern" lookup of the pairs in aSet's 'kern' feature of 'latn'.
TTestPairLookup& AddKerningLookup(TOpenTypeFeatureSet& aSet, std::vector<TTestPair> aPairs);

}  // namespace glyphtide::testing
