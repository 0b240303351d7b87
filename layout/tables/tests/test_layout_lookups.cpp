/*
 * Implements lookups for tests that write real pair and single-substitution subtables into a font
 * stream. Saving writes a subtable's fixed words directly and hands coverages, class definitions
 * and pair sets to the table optimiser, which leaves placeholder offsets to be filled in later.
 * The pair and single-substitution subtables can also be stored in a project stream, loaded from
 * it and assigned, while the class-pair one has just the font form. Lookups create their own kind
 * of subtable through NewSubTable, and AddKerningLookup ties these parts together into a ready
 * kerning feature.
 */
#include "layout/tables/tests/test_layout_lookups.h"

#include "fontdata/font_stream.h"
#include "fontdata/stream_bytes.h"
#include "layout/model/lookup_classes.h"
#include "layout/model/feature_set.h"
#include "layout/model/feature_set_lookup.h"
#include "layout/tables/class_def.h"
#include "layout/tables/coverage_table.h"
#include "layout/tables/table_optimizer.h"

namespace glyphtide::testing {

namespace {

// The XAdvance bit of an OpenType value format. With 0 as the second format, a pair carries a
// single 16-bit value, that of its first glyph.
constexpr int32_t kValueFormatXAdvance = 4;

// Words in the project stream are 4 bytes, unlike the 2-byte words of the font stream.
uint32_t ReadWord(TStream& aStream) { return static_cast<uint32_t>(stream_bytes::ReadBigEndian<4>(aStream)); }
void WriteWord(TStream& aStream, uint32_t aValue) { stream_bytes::WriteBigEndian<4>(aStream, aValue); }

}  // namespace

// Reads in exactly the order SaveToProjectStreamTL14 writes: base part, pair count, three words
// per pair, padding. A change to one needs the same change in the other. Existing pairs are
// replaced.
void TTestPairSub::LoadFromProjectStreamTL13(TStream& aStream) {
  TAbstractFeatureSetLookupSub::LoadFromProjectStreamTL13(aStream);
  fPairs.resize(ReadWord(aStream));
  for (TTestPair& pair : fPairs) {
    std::get<0>(pair) = static_cast<TGlyphID>(ReadWord(aStream));
    std::get<1>(pair) = static_cast<TGlyphID>(ReadWord(aStream));
    std::get<2>(pair) = static_cast<int16_t>(ReadWord(aStream));
  }
  fPadding = static_cast<int32_t>(ReadWord(aStream));
}

void TTestPairSub::SaveToProjectStreamTL14(TStream& aStream) const {
  TAbstractFeatureSetLookupSub::SaveToProjectStreamTL14(aStream);
  WriteWord(aStream, static_cast<uint32_t>(fPairs.size()));
  for (const auto& [first, second, value] : fPairs) {
    WriteWord(aStream, first);
    WriteWord(aStream, second);
    // Going through uint16_t keeps the upper half of the word zero: -50 is stored as 0x0000FFCE,
    // and the cast to int16_t on loading turns it back into -50.
    WriteWord(aStream, static_cast<uint16_t>(value));
  }
  WriteWord(aStream, static_cast<uint32_t>(fPadding));
}

void TTestPairSub::AssignTL14(const TAbstractFeatureSetObject& aSource) {
  TAbstractFeatureSetLookupSub::AssignTL14(aSource);
  // A source of another type hands over its base part alone and leaves the pairs here as they
  // were. fSaves is not copied, so a copy keeps its own count of saves.
  if (const auto* source = dynamic_cast<const TTestPairSub*>(&aSource)) {
    fPairs = source->fPairs;
    fPadding = source->fPadding;
  }
}

void TTestSingleSubstSub::AssignTL14(const TAbstractFeatureSetObject& aSource) {
  TAbstractFeatureSetLookupSub::AssignTL14(aSource);
  if (const auto* source = dynamic_cast<const TTestSingleSubstSub*>(&aSource)) fMapping = source->fMapping;
}

void TTestSingleSubstSub::LoadFromProjectStreamTL13(TStream& aStream) {
  TAbstractFeatureSetLookupSub::LoadFromProjectStreamTL13(aStream);
  // Replaces the old mapping. The count comes first, then two words per entry, as the save method
  // writes them.
  fMapping.resize(ReadWord(aStream));
  for (auto& [input, output] : fMapping) {
    input = static_cast<TGlyphID>(ReadWord(aStream));
    output = static_cast<TGlyphID>(ReadWord(aStream));
  }
}

void TTestSingleSubstSub::SaveToProjectStreamTL14(TStream& aStream) const {
  TAbstractFeatureSetLookupSub::SaveToProjectStreamTL14(aStream);
  WriteWord(aStream, static_cast<uint32_t>(fMapping.size()));
  for (const auto& [input, output] : fMapping) {
    WriteWord(aStream, input);
    WriteWord(aStream, output);
  }
}

// AddKerningLookup calls this each time, so the same names can be registered repeatedly.
void RegisterTestLookups() {
  TLookupClassRegistry::Register(u"TGPOSPairLookup",
                                 [](TOpenTypeFeatureSet* aSet) { return std::make_unique<TTestPairLookup>(aSet); });
  TLookupClassRegistry::Register(u"TGSUBSingleLookup",
                                 [](TOpenTypeFeatureSet* aSet) { return std::make_unique<TTestSingleSubstLookup>(aSet); });
}

bool TTestPairSub::Matches(const TAbstractFeatureSetLookupSub& aOther) const {
  const auto* other = dynamic_cast<const TTestPairSub*>(&aOther);
  // A subtable of another type gives a null pointer and so no match. Padding counts because it
  // changes the bytes written; fSaves does not.
  return other && other->fPairs == fPairs && other->fPadding == fPadding;
}

void TTestPairSub::SaveToFontStream(TOpenTypeFeatureFontStream& aStream, TTableOptimizer* aOptimizer) {
  ++fSaves;
  TOpenTypeCoverageTable coverage(nullptr);
  std::vector<std::vector<TTestPair>> sets;
  for (const TTestPair& pair : fPairs) {
    // Starts a new set whenever the first glyph changes, which works because fPairs is sorted.
    // Pairs (3, 4), (3, 9), (5, 4) give coverage {3, 5} and sets of two and one. Unsorted pairs
    // could put a glyph into the coverage twice. Set i must belong to coverage glyph i.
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
    // The set's content goes into the node's own stream, so aStream stays at the registered
    // position until the placeholder is written and the offset words remain adjacent. A set of two
    // pairs takes 2 + 2 * 4 = 10 bytes.
    TTableOptimizerBase& node = aOptimizer->AddPlainNode(aStream, aStream.Position(), ofuint16);
    WriteUInt16BE(node.fStream, static_cast<int32_t>(set.size()));
    for (const TTestPair& pair : set) {
      WriteUInt16BE(node.fStream, std::get<1>(pair));
      WriteInt16BE(node.fStream, std::get<2>(pair));
    }
    WriteOffsetPlaceholder(aStream, ofuint16);
  }
  // Each step adds 2 bytes between the subtable's start and its deferred nodes, which lets a test
  // enlarge the offsets without adding pairs.
  for (int32_t i = 0; i < fPadding; ++i) WriteUInt16BE(aStream, 0);
}

// AddKerningLookup casts the new subtable to TTestPairSub without a check, so this type must stay
// as it is.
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
  // Outputs are matched to inputs by position in the coverage, so fMapping has to be sorted by
  // input: nothing reorders the coverage or the outputs here.
  for (const auto& [input, output] : fMapping) WriteUInt16BE(aStream, output);
}

std::unique_ptr<TAbstractFeatureSetLookupSub> TTestSingleSubstLookup::NewSubTable() {
  return std::make_unique<TTestSingleSubstSub>(FeatureSet(), this);
}

bool TTestClassPairSub::Matches(const TAbstractFeatureSetLookupSub& aOther) const {
  const auto* other = dynamic_cast<const TTestClassPairSub*>(&aOther);
  return other && other->fFirstClasses == fFirstClasses && other->fSecondClasses == fSecondClasses &&
         other->fValues == fValues;
}

void TTestClassPairSub::SaveToFontStream(TOpenTypeFeatureFontStream& aStream, TTableOptimizer* aOptimizer) {
  TOpenTypeCoverageTable coverage(nullptr);
  TOTClassDef first;
  TOTClassDef second;
  for (size_t c = 0; c < fFirstClasses.size(); ++c)
    for (TGlyphID g : fFirstClasses[c]) {
      coverage.Add(g);
      // Class numbers are list positions plus one, because class 0 stands for glyphs that are in
      // no class.
      first.AddSingle(static_cast<int32_t>(c + 1), g);
    }
  // Glyphs were added class by class, so {5, 9} and {7} arrive as 5, 9, 7, while a coverage must
  // be in ascending order.
  coverage.Sort();
  for (size_t c = 0; c < fSecondClasses.size(); ++c)
    for (TGlyphID g : fSecondClasses[c]) second.AddSingle(static_cast<int32_t>(c + 1), g);
  WriteUInt16BE(aStream, 2);
  aOptimizer->OptStoreInstantCoverage(aStream, coverage);
  WriteUInt16BE(aStream, kValueFormatXAdvance);
  WriteUInt16BE(aStream, 0);
  aOptimizer->OptStoreInstantClassDefinition(aStream, first);
  aOptimizer->OptStoreInstantClassDefinition(aStream, second);
  // The counts include class 0, hence the + 1.
  WriteUInt16BE(aStream, static_cast<int32_t>(fFirstClasses.size() + 1));
  WriteUInt16BE(aStream, static_cast<int32_t>(fSecondClasses.size() + 1));
  // Writes the matrix row by row, one row per first class. Two first and three second classes give
  // 3 * 4 = 12 values, 6 of them the zeros of row 0 and column 0. fValues needs a row for each
  // first class and an entry in it for each second class.
  for (size_t c1 = 0; c1 <= fFirstClasses.size(); ++c1)
    for (size_t c2 = 0; c2 <= fSecondClasses.size(); ++c2)
      WriteInt16BE(aStream, c1 == 0 || c2 == 0 ? 0 : fValues[c1 - 1][c2 - 1]);
}

std::unique_ptr<TAbstractFeatureSetLookupSub> TTestClassPairLookup::NewSubTable() {
  return std::make_unique<TTestClassPairSub>(FeatureSet(), this);
}

TTestPairLookup& AddKerningLookup(TOpenTypeFeatureSet& aSet, std::vector<TTestPair> aPairs) {
  RegisterTestLookups();
  auto lookup = std::make_unique<TTestPairLookup>(&aSet);
  lookup->SetName(u"latn_kern");
  // Taken before the move, since lookup is null afterwards. The object itself stays where it is
  // and now belongs to the set, so the returned reference lasts as long as the set keeps the
  // lookup.
  TTestPairLookup& result = *lookup;
  aSet.Lookups().Add(std::move(lookup));
  static_cast<TTestPairSub&>(*result.AddSubTable()).fPairs = std::move(aPairs);
  aSet.AddLookupToFeature(TOpenTypeScriptTag(OTSignature("latn")), TOpenTypeFeatureTagRec(OTSignature("kern")),
                          &result, false);
  return result;
}

}  // namespace glyphtide::testing
