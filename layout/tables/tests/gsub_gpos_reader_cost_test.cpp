// GSUB tables whose subtables make the import expand far more glyph ids
// than the table has bytes: thousands of chained-context subtables sharing
// one Coverage of 20,000 glyphs, or class sets and rules sharing one rule. The reader stops at its work budget with
// a warning, in a child process with a time limit and its memory measured.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "container/font_container.h"
#include "layout/lookups/context_lookup.h"
#include "layout/lookups/lookup_registration.h"
#include "layout/model/feature_set.h"
#include "layout/model/feature_set_lookup.h"
#include "layout/model/glyph_class_list.h"
#include "layout/tables/gsub_gpos_reader.h"
#include "layout/tables/tests/layout_table_builder.h"
#include "testing/bounded_run.h"

namespace glyphtide::testing {
namespace {

// The quadratic inputs took minutes; the linear work fits the bound.
constexpr unsigned kSecondsAllowed = testing::kBoundedSeconds;
constexpr int64_t kMegabytesAllowed = testing::kBoundedMegabytes;
constexpr int32_t kGlyphs = 20000;

// One lookup of type 6 with aSubtables ChainContext format 3 subtables,
// each matching one glyph of the Coverage that all of them share (one
// range over every glyph), with no substitution. 56 KB for 4,000.
TBytes SharedCoverageChains(uint32_t aSubtables) {
  TByteWriter table;
  table.U16(1).U16(0).U16(0).U16(0).U16(10);  // no scripts or features; the lookup list at 10
  table.U16(1).U16(4);                         // one lookup, 4 bytes into the list
  const uint32_t header = 6 + 2 * aSubtables;
  const uint32_t coverage = header + 12 * aSubtables;
  table.U16(6).U16(0).U16(aSubtables);
  for (uint32_t i = 0; i < aSubtables; ++i) table.U16(header + 12 * i);
  for (uint32_t i = 0; i < aSubtables; ++i)
    table.U16(3).U16(0).U16(1).U16(coverage - (header + 12 * i)).U16(0).U16(0);
  table.U16(2).U16(1).U16(0).U16(kGlyphs - 1).U16(0);
  return table.Result();
}

TEST(GsubGposReaderCost, SubtablesSharingALargeCoverageStopAtTheWorkBudget) {
  const TBytes gsub = SharedCoverageChains(4000);
  ASSERT_LT(gsub.size(), 65536u);
  RegisterLookupClasses();
  TFontContainer font;
  font.SetGlyphCount(kGlyphs);
  const TBoundedRun run = RunBounded(
      [&] {
        std::vector<std::string> warnings;
        TGSUBOpenTypeFeatureSetReader reader(&font.FeatureSet());
        reader.OnWarning = [&](TTextView aMsg, bool&) { warnings.push_back(ToUtf8(aMsg)); };
        TMemoryStream stream{std::vector<uint8_t>(gsub)};
        reader.LoadFromStream(stream);
        std::string answer = std::to_string(font.FeatureSet().Lookups().Count());
        for (const std::string& warning : warnings) answer += "\n" + warning;
        return answer;
      },
      kSecondsAllowed);
  ASSERT_TRUE(run.Finished) << "not done within " << kSecondsAllowed << " s";
  EXPECT_LT(run.AddedMegabytes, kMegabytesAllowed);
  EXPECT_EQ(run.Answer.substr(0, 2), "1\n") << run.Answer;
  EXPECT_NE(run.Answer.find("expand to more than"), std::string::npos) << run.Answer;
  EXPECT_NE(run.Answer.find("GSUB: records shared by many offsets exceed the reading budget"), std::string::npos)
      << run.Answer;
}

// One ChainContext format 2 subtable whose aCount class sets all point at
// one rule set of aCount rules, which all point at one rule of aCount - 1
// input values: 16 bytes per count, aCount^3 values when read naively.
TBytes SharedClassRules(uint16_t aCount) {
  TByteWriter table;
  table.U16(1).U16(0).U16(0).U16(0).U16(10);  // no scripts or features; the lookup list at 10
  table.U16(1).U16(4);                         // one lookup, 4 bytes into the list
  table.U16(6).U16(0).U16(1).U16(8);           // the subtable 8 bytes into the lookup
  const uint32_t classDef = 12 + 2u * aCount;
  const uint32_t ruleSet = classDef + 4 + 6u * aCount;
  table.U16(2).U16(0).U16(0).U16(classDef).U16(0).U16(aCount);
  for (uint16_t i = 0; i < aCount; ++i) table.U16(ruleSet);
  table.U16(2).U16(aCount);  // class k + 1 for glyph k
  for (uint16_t k = 0; k < aCount; ++k) table.U16(k).U16(k).U16(k + 1);
  const uint32_t rule = 2 + 2u * aCount;
  table.U16(aCount);
  for (uint16_t i = 0; i < aCount; ++i) table.U16(rule);
  table.U16(0).U16(aCount);  // no backtrack; the first class and aCount - 1 more
  for (uint16_t i = 1; i < aCount; ++i) table.U16(1);
  table.U16(0).U16(0);  // no lookahead, no substitution
  return table.Result();
}

TEST(GsubGposReaderCost, ClassRulesSharedByManyOffsetsStopAtTheWorkBudget) {
  const TBytes gsub = SharedClassRules(2000);
  ASSERT_LT(gsub.size(), 65536u);
  RegisterLookupClasses();
  TFontContainer font;
  font.SetGlyphCount(kGlyphs);
  const TBoundedRun run = RunBounded(
      [&] {
        std::vector<std::string> warnings;
        TGSUBOpenTypeFeatureSetReader reader(&font.FeatureSet());
        reader.OnWarning = [&](TTextView aMsg, bool&) { warnings.push_back(ToUtf8(aMsg)); };
        TMemoryStream stream{std::vector<uint8_t>(gsub)};
        reader.LoadFromStream(stream);
        std::string answer = std::to_string(font.FeatureSet().Lookups().Count());
        for (const std::string& warning : warnings) answer += "\n" + warning;
        return answer;
      },
      kSecondsAllowed);
  ASSERT_TRUE(run.Finished) << "not done within " << kSecondsAllowed << " s";
  EXPECT_LT(run.AddedMegabytes, kMegabytesAllowed);
  EXPECT_NE(run.Answer.find("context rules read so far expand to more than"), std::string::npos) << run.Answer;
}

TEST(GsubGposReaderCost, ClassRulesSharedByAFewOffsetsAreReadWhole) {
  RegisterLookupClasses();
  TFontContainer font;
  font.SetGlyphCount(kGlyphs);
  std::vector<std::string> warnings;
  TGSUBOpenTypeFeatureSetReader reader(&font.FeatureSet());
  reader.OnWarning = [&](TTextView aMsg, bool&) { warnings.push_back(ToUtf8(aMsg)); };
  TMemoryStream stream{SharedClassRules(20)};
  reader.LoadFromStream(stream);
  EXPECT_EQ(warnings, std::vector<std::string>{});
  ASSERT_EQ(font.FeatureSet().Lookups().Count(), 1);
  ASSERT_EQ(font.FeatureSet().Lookups().Items(0)->SubTables().Count(), 1);
  // Each of the 20 class sets holds the 20 rules.
  const auto* chain =
      dynamic_cast<const TAbstractContextBaseLookupSub*>(font.FeatureSet().Lookups().Items(0)->SubTables().Items(0));
  ASSERT_NE(chain, nullptr);
  EXPECT_EQ(chain->Rules().Count(), 400);
}

TEST(GsubGposReaderCost, ASmallShareOfTheSameSubtablesIsReadWhole) {
  RegisterLookupClasses();
  TFontContainer font;
  font.SetGlyphCount(kGlyphs);
  std::vector<std::string> warnings;
  TGSUBOpenTypeFeatureSetReader reader(&font.FeatureSet());
  reader.OnWarning = [&](TTextView aMsg, bool&) { warnings.push_back(ToUtf8(aMsg)); };
  TMemoryStream stream{std::vector<uint8_t>(SharedCoverageChains(20))};
  reader.LoadFromStream(stream);
  EXPECT_EQ(warnings, std::vector<std::string>{});
  ASSERT_EQ(font.FeatureSet().Lookups().Count(), 1);
  EXPECT_EQ(font.FeatureSet().Lookups().Items(0)->SubTables().Count(), 20);
  // The one class of all the glyphs, made once.
  int32_t large = 0;
  for (const TGlyphClass* glyphClass : font.FeatureSet().GlyphClasses())
    if (glyphClass->Glyphs().Count() == kGlyphs) ++large;
  EXPECT_EQ(large, 1);
}

}  // namespace
}  // namespace glyphtide::testing
