#include "layout/tables/tests/test_layout_lookups.h"

#include "fontdata/font_stream.h"
#include "layout/model/feature_set.h"
#include "layout/model/feature_set_lookup.h"
#include "layout/tables/coverage_table.h"
#include "layout/tables/table_optimizer.h"

namespace glyphtide::testing {

namespace {
constexpr int32_t kValueFormatXAdvance = 4;
}  // namespace

bool TTestPairSub::Matches(const TAbstractFeatureSetLookupSub& aOther) const {
  const auto* other = dynamic_cast<const TTestPairSub*>(&aOther);
  return other && other->fPairs == fPairs && other->fPadding == fPadding;
}

void TTestPairSub::SaveToFontStream(TOpenTypeFeatureFontStream& aStream, TTableOptimizer* aOptimizer) {
  ++fSaves;
  TOpenTypeCoverageTable coverage(nullptr);
  std::vector<std::vector<TTestPair>> sets;
  for (const TTestPair& pair : fPairs) {
    if (coverage.Empty() || coverage.Items(coverage.Count() - 1) != std::get<0>(pair)) {
      coverage.Add(std::get<0>(pair));
      sets.emplace_back();
    }
    sets.back().push_back(pair);
  }
  WriteUInt16BE(aStream, 1);
  WriteUInt16BE(aStream, static_cast<int32_t>(aOptimizer->OptStoreCoverage(aStream, aStream.Position(), ofuint16, coverage)));
  WriteUInt16BE(aStream, kValueFormatXAdvance);
  WriteUInt16BE(aStream, 0);
  WriteUInt16BE(aStream, static_cast<int32_t>(sets.size()));
  for (const auto& set : sets) {
    TTableOptimizerBase& node = aOptimizer->AddPlainNode(aStream, aStream.Position(), ofuint16);
    WriteUInt16BE(node.fStream, static_cast<int32_t>(set.size()));
    for (const TTestPair& pair : set) {
      WriteUInt16BE(node.fStream, std::get<1>(pair));
      WriteInt16BE(node.fStream, std::get<2>(pair));
    }
    WriteOffsetPlaceholder(aStream, ofuint16);
  }
  for (int32_t i = 0; i < fPadding; ++i) WriteUInt16BE(aStream, 0);
}

std::unique_ptr<TAbstractFeatureSetLookupSub> TTestPairLookup::NewSubTable() {
  return std::make_unique<TTestPairSub>(FeatureSet(), this);
}

bool TTestSingleSubstSub::Matches(const TAbstractFeatureSetLookupSub& aOther) const {
  const auto* other = dynamic_cast<const TTestSingleSubstSub*>(&aOther);
  return other && other->fMapping == fMapping;
}

void TTestSingleSubstSub::SaveToFontStream(TOpenTypeFeatureFontStream& aStream, TTableOptimizer* aOptimizer) {
  TOpenTypeCoverageTable coverage(nullptr);
  for (const auto& [input, output] : fMapping) coverage.Add(input);
  WriteUInt16BE(aStream, 2);
  aOptimizer->OptStoreInstantCoverage(aStream, coverage);
  WriteUInt16BE(aStream, static_cast<int32_t>(fMapping.size()));
  for (const auto& [input, output] : fMapping) WriteUInt16BE(aStream, output);
}

std::unique_ptr<TAbstractFeatureSetLookupSub> TTestSingleSubstLookup::NewSubTable() {
  return std::make_unique<TTestSingleSubstSub>(FeatureSet(), this);
}

TTestPairLookup& AddKerningLookup(TOpenTypeFeatureSet& aSet, std::vector<TTestPair> aPairs) {
  auto lookup = std::make_unique<TTestPairLookup>(&aSet);
  lookup->SetName(u"latn_kern");
  TTestPairLookup& result = *lookup;
  aSet.Lookups().Add(std::move(lookup));
  static_cast<TTestPairSub&>(*result.AddSubTable()).fPairs = std::move(aPairs);
  aSet.AddLookupToFeature(TOpenTypeScriptTag(OTSignature("latn")), TOpenTypeFeatureTagRec(OTSignature("kern")),
                          &result, false);
  return result;
}

}  // namespace glyphtide::testing
