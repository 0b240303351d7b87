// Feature and lookup lists of thousands of records that share one small
// table or repeat one tag: the read and the clean-up and naming passes the
// import runs after it (merging equal features, dropping numbered 'z' tags
// and empty lookups, naming every feature and lookup) stay linear, in a
// child process with a time limit and its memory measured.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "container/font_container.h"
#include "layout/anchors/anchor_class_list.h"
#include "layout/lookups/lookup_registration.h"
#include "layout/model/feature.h"
#include "layout/model/feature_set.h"
#include "layout/model/feature_set_lookup.h"
#include "layout/model/language_system.h"
#include "layout/model/script.h"
#include "layout/tables/gsub_gpos_reader.h"
#include "layout/tables/tests/layout_table_builder.h"
#include "testing/bounded_run.h"

namespace glyphtide::testing {
namespace {

constexpr int32_t kListGlyphs = 100;
constexpr uint32_t kMostRecords = 65535;

// A GSUB of no scripts whose lookup list (fLookups lookups sharing one
// SingleSubst of glyph 1) lies before the feature list, so that a feature
// list of 65,535 records (393 KB) fits the 16-bit offsets. Record i's feature table lies at fFeatureAt(i) from
// the list; fFeatureTables follow the records.
struct TFeatureListTable {
  std::vector<std::string> fTags;
  std::function<uint32_t(uint32_t)> fFeatureAt;
  TBytes fFeatureTables;
  uint32_t fLookups = 1;
};

TBytes FeatureListTable(const TFeatureListTable& aSpec) {
  const uint32_t lookupList = 12;
  const uint32_t lookupTable = 2 + 2 * aSpec.fLookups;
  const uint32_t featureList = lookupList + lookupTable + 8 + 12;
  TByteWriter table;
  table.U16(1).U16(0).U16(10).U16(featureList).U16(lookupList);
  table.U16(0);  // no scripts
  table.U16(aSpec.fLookups);
  for (uint32_t i = 0; i < aSpec.fLookups; ++i) table.U16(lookupTable);
  table.U16(1).U16(0).U16(1).U16(8);
  table.U16(1).U16(6).U16(1).U16(1).U16(1).U16(1);  // glyph 1 to glyph 2
  table.U16(static_cast<uint32_t>(aSpec.fTags.size()));
  for (uint32_t i = 0; i < aSpec.fTags.size(); ++i) table.Tag(aSpec.fTags[i]).U16(aSpec.fFeatureAt(i));
  table.Bytes(aSpec.fFeatureTables);
  return table.Result();
}

// aCount records on the one feature table that the list's start spells:
// the count as the parameters' offset, then the first record's tag as a
// lookup count of 1 and lookup index 0.
TBytes RecordsOnTheListStart(uint32_t aCount, const std::string& aTag) {
  TFeatureListTable spec;
  spec.fTags.assign(aCount, aTag);
  spec.fTags[0] = std::string("\0\1\0\0", 4);
  spec.fFeatureAt = [](uint32_t) { return 0u; };
  return FeatureListTable(spec);
}

// aCount features of aTag, feature i on lookup i of as many lookups.
TBytes FeaturesOnLookupsOfTheirOwn(uint32_t aCount, const std::string& aTag) {
  TFeatureListTable spec;
  spec.fTags.assign(aCount, aTag);
  spec.fFeatureAt = [aCount](uint32_t i) { return 2 + 6 * aCount + 6 * i; };
  TByteWriter tables;
  for (uint32_t i = 0; i < aCount; ++i) tables.U16(0).U16(1).U16(i);
  spec.fFeatureTables = tables.Result();
  spec.fLookups = aCount;
  return FeatureListTable(spec);
}

// RecordsOnTheListStart's aCount records of aTag, all listed by the
// default language system of 'latn', which lies before the feature list.
TBytes RecordsListedByOneLanguage(uint32_t aCount, const std::string& aTag) {
  const uint32_t featureList = 52 + 2 * aCount;
  TByteWriter table;
  table.U16(1).U16(0).U16(34).U16(featureList).U16(10);
  table.U16(1).U16(4).U16(1).U16(0).U16(1).U16(8);  // the lookup list at 10: one SingleSubst
  table.U16(1).U16(6).U16(1).U16(1).U16(1).U16(1);
  table.U16(1).Tag("latn").U16(8);  // the script list at 34
  table.U16(4).U16(0);              // the default language system only
  table.U16(0).U16(0xFFFF).U16(aCount);
  for (uint32_t i = 0; i < aCount; ++i) table.U16(i);
  table.U16(aCount);
  for (uint32_t i = 0; i < aCount; ++i) table.Tag(i == 0 ? std::string("\0\1\0\0", 4) : aTag).U16(0);
  return table.Result();
}

// A ChainContext lookup whose one rule calls lookup 1, then aCount lookups
// of no subtable: each empty lookup goes, and with the rule that called the
// first of them the context lookup goes too.
TBytes ContextBeforeEmptyLookups(uint32_t aCount) {
  TByteWriter table;
  table.U16(1).U16(0).U16(10).U16(12).U16(14);
  table.U16(0).U16(0);  // no scripts, no features
  const uint32_t context = 2 + 2 * (aCount + 1);
  const uint32_t empty = context + 8 + 16 + 6;
  table.U16(aCount + 1).U16(context);
  for (uint32_t i = 0; i < aCount; ++i) table.U16(empty);
  table.U16(6).U16(0).U16(1).U16(8);
  table.U16(3).U16(0).U16(1).U16(16).U16(0).U16(1).U16(0).U16(1);  // glyph 1 at 16 calls lookup 1
  table.U16(1).U16(1).U16(1);
  table.U16(1).U16(0).U16(0);
  return table.Result();
}

// The read and the passes the import runs after it; the answer is the
// feature count, the first three and the last two features' names, the
// lookup count and how many features the language systems list.
std::string ReadAsTheImport(const TBytes& aGsub) {
  TFontContainer font;
  font.SetGlyphCount(kListGlyphs);
  TOpenTypeFeatureSet& set = font.FeatureSet();
  TGSUBOpenTypeFeatureSetReader reader(&set);
  TMemoryStream stream{std::vector<uint8_t>(aGsub)};
  reader.LoadFromStream(stream);
  set.PrepareAfterLoad();
  set.AnchorClasses().RebuildIds();
  set.InUpdate([&set] { set.CreatePrettyNamesEx(false, false); });
  const TOpenTypeFeatureList& features = set.Features();
  std::string answer = std::to_string(features.Count()) + " features:";
  for (int32_t i = 0; i < features.Count(); ++i) {
    if (i == 3 && features.Count() > 5) {
      answer += " ...";
      i = features.Count() - 2;
    }
    answer += " " + ToUtf8(features.Items(i)->Name());
  }
  int32_t listed = 0;
  for (const TOpenTypeFeatureScript* script : set.Scripts()) {
    if (const TOpenTypeFeatureLanguage* language = script->DefaultLanguage()) listed += language->Features().Count();
    for (const TOpenTypeFeatureLanguage* language : script->Languages()) listed += language->Features().Count();
  }
  return answer + "; " + std::to_string(set.Lookups().Count()) + " lookups; " + std::to_string(listed) + " listed";
}

struct TListCostCase {
  const char* fWhat;
  TBytes fGsub;
  std::string fAnswer;
};

// Each took from seconds to hours in the optimised build: equal features
// were merged and numbered 'z' tags dropped with a search of the list per
// feature, each merge rewrote every language system, every name was
// checked against every name given before it, features of one tag trying
// each number from 1 (1,000 took 42 s), and each empty lookup was dropped
// from every feature and lookup on its own.
TEST(FeatureListReaderCost, ListsOfManyRecordsAreCleanedAndNamedInBoundedTime) {
  RegisterLookupClasses();
  const std::vector<TListCostCase> cases = {
      {"equal 'liga' records on one table", RecordsOnTheListStart(kMostRecords, "liga"),
       "2 features: Unknown_ StandardLigatures; 1 lookups; 0 listed"},
      {"equal 'liga' records that one language system lists", RecordsListedByOneLanguage(32000, "liga"),
       "2 features: Unknown_ StandardLigatures; 1 lookups; 2 listed"},
      {"numbered 'z' tags", RecordsOnTheListStart(kMostRecords, "zz01"), "1 features: Unknown_; 1 lookups; 0 listed"},
      // Blank tags take their index: 10000 and later repeat 1000 to 6553.
      {"blank tags", RecordsOnTheListStart(kMostRecords, "    "),
       "10000 features: Unknown_ Unknown____1 Unknown____2 ... Unknown_9998 Unknown_9999; 1 lookups; 0 listed"},
      {"'liga' features on lookups of their own", FeaturesOnLookupsOfTheirOwn(5000, "liga"),
       "5000 features: StandardLigatures1 StandardLigatures2 StandardLigatures3 ... StandardLigatures4999 "
       "StandardLigatures5000; 5000 lookups; 0 listed"},
      {"empty lookups after a context lookup that calls one", ContextBeforeEmptyLookups(20000),
       "0 features:; 0 lookups; 0 listed"},
  };
  for (const TListCostCase& c : cases) {
    SCOPED_TRACE(c.fWhat);
    const TBoundedRun run = RunBounded([&] { return ReadAsTheImport(c.fGsub); }, kBoundedSeconds);
    ASSERT_TRUE(run.Finished) << "not done within " << kBoundedSeconds << " s";
    EXPECT_LT(run.AddedMegabytes, kBoundedMegabytes);
    EXPECT_EQ(run.Answer, c.fAnswer);
  }
}

}  // namespace
}  // namespace glyphtide::testing
