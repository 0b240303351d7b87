// (Chained) context subtables in font files: the format chosen for the
// rules, what each format writes, reading it back, splitting rules whose
// classes overlap, and hostile bytes.
#include <gtest/gtest.h>

#include "fontdata/warning_collector.h"
#include "layout/lookups/context_lookup.h"
#include "layout/lookups/gsub_single_lookup.h"
#include "layout/lookups/tests/gsub_test_font.h"
#include "layout/model/glyph_class.h"
#include "layout/model/glyph_class_list.h"

namespace glyphtide {
namespace {

using testing::Describe;
using testing::ReadSubTable;
using testing::TSubstTestFont;
using testing::WriteSubTable;
using Bytes = std::vector<uint8_t>;

uint16_t U16(const Bytes& aBytes, size_t aOffset) {
  return aOffset + 1 < aBytes.size() ? uint16_t(aBytes[aOffset] << 8 | aBytes[aOffset + 1]) : 0xFFFF;
}

struct TRuleSpec {
  std::vector<std::vector<int32_t>> BackTrack, Input, LookAhead;  // -1: class 0
};

class ContextFormats : public ::testing::Test {
 protected:
  void SetUp() override { TWarningCollector::Clear(); }
  TOpenTypeFeatureSet& Set() { return fFont.Set(); }
  TGlyphClass* ClassOf(const std::vector<int32_t>& aGlyphs) {
    if (aGlyphs.size() == 1 && aGlyphs[0] == -1) return Set().GlyphClasses().Class0();
    if (aGlyphs.size() == 1) return fFont.Single(aGlyphs[0]);
    auto made = std::make_unique<TGlyphClass>(&Set(), gcsUser);
    for (int32_t id : aGlyphs) made->AddGlyphByID(id);
    TGlyphClass* result = nullptr;
    if (Set().GlyphClasses().ForceByClass(std::move(made), result))
      Set().GlyphClasses().CreateUniqueAutoClassName(*result, u"T");
    return result;
  }
  TAbstractChainedContextLookupSub& Sub(int32_t aIndex = 0) {
    return dynamic_cast<TAbstractChainedContextLookupSub&>(*fLookup.SubTables().Items(aIndex));
  }
  TContextRule* Add(const TRuleSpec& aSpec) {
    TContextRule* rule = Sub().AddRule();
    for (const auto& c : aSpec.BackTrack) rule->BackTrack().AddRef(ClassOf(c));
    for (const auto& c : aSpec.Input) rule->Input().AddRef(ClassOf(c));
    for (const auto& c : aSpec.LookAhead) rule->LookAhead().AddRef(ClassOf(c));
    rule->SubstTables().Add(&fSingle, 0);
    return rule;
  }
  Bytes Write(TAbstractChainedContextLookupSub& aSub) {
    Set().RebuildIds();
    return WriteSubTable(aSub);
  }
  // The rules as read back: "<backtrack> | <input> | <lookahead>".
  std::vector<std::string> ReadBack(const Bytes& aBytes) {
    TGSUBChainedContextLookupSub read(&Set(), &fLookup);
    ReadSubTable(read, aBytes);
    read.ResolveReferences(nullptr);
    std::vector<std::string> rules;
    for (const TContextRule* rule : read.Rules()) {
      rules.push_back(Describe(rule->BackTrack()) + " | " + Describe(rule->Input()) + " | " +
                      Describe(rule->LookAhead()) + " @" + std::to_string(rule->SubstTables().Count()));
      EXPECT_EQ(rule->SubstTables().First()->Table(), &fSingle);
    }
    fReadExclusions = Describe(read.InputExcl());
    return rules;
  }

  TSubstTestFont fFont{60};
  TGSUBSingleLookup& fSingle = [this]() -> TGSUBSingleLookup& {
    auto& single = fFont.AddLookup<TGSUBSingleLookup>(u"TGSUBSingleLookup");
    fFont.AddItem(*single.SubTable(0), {fFont.Single(1)}, {fFont.Single(2)});
    return single;
  }();
  TGSUBChainedContextLookup& fLookup = fFont.AddLookup<TGSUBChainedContextLookup>(u"TGSUBChainedContextLookup");
  std::string fReadExclusions;
};

TEST_F(ContextFormats, TheFormatFollowsTheRulesClasses) {
  struct TCase {
    std::vector<TRuleSpec> Rules;
    int32_t Format;
  };
  const std::vector<TCase> cases = {
      {{{{}, {{5}}, {}}}, 3},                             // one glyph, no context
      {{{{{4}}, {{5}}, {{6}}}}, 3},                       // counts 1, 1, 1
      {{{{{4}}, {{5}, {7}}, {{6}}}}, 1},                  // four single glyphs
      {{{{}, {{5}}, {}}, {{}, {{9}}, {}}}, 1},            // two rules of single glyphs
      {{{{}, {{5, 6}}, {}}}, 3},                          // one rule with a class
      {{{{}, {{5, 6}}, {}}, {{}, {{9}}, {}}}, 2},         // rules with a class
      {{{{}, {{5}}, {{-1}}}}, 2},                         // class 0
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    Sub().Rules().Clear();
    for (const TRuleSpec& spec : cases[i].Rules) Add(spec);
    EXPECT_EQ(Sub().ChooseFormat(), cases[i].Format) << "case " << i;
    const Bytes bytes = Write(Sub());
    EXPECT_EQ(U16(bytes, 0), cases[i].Format) << "case " << i;
    EXPECT_EQ(ReadBack(bytes).size(), cases[i].Rules.size()) << "case " << i;
  }
}

TEST_F(ContextFormats, Format1HasOneRuleSetPerFirstGlyphInGlyphOrder) {
  Add({{}, {{9}, {3}}, {}});
  Add({{{7}}, {{5}}, {}});
  Add({{}, {{9}}, {{4}}});
  const Bytes bytes = Write(Sub());
  ASSERT_EQ(U16(bytes, 0), 1);
  const uint16_t coverage = U16(bytes, 2);
  EXPECT_EQ(U16(bytes, 4), 2);  // rule sets
  EXPECT_EQ(U16(bytes, coverage), 1);
  EXPECT_EQ(U16(bytes, coverage + 2), 2);
  EXPECT_EQ(U16(bytes, coverage + 4), 5);
  EXPECT_EQ(U16(bytes, coverage + 6), 9);
  EXPECT_EQ(ReadBack(bytes), (std::vector<std::string>{"[7] | [5] |  @1", " | [9] [3] |  @1", " | [9] | [4] @1"}));
}

TEST_F(ContextFormats, Class0GivesFormat2WithItsExclusionClasses) {
  Add({{}, {{5, 6}, {-1}}, {}});
  Add({{{-1}}, {{8}}, {}});
  Sub().InputExcl().AddRef(ClassOf({20, 21}));
  const Bytes bytes = Write(Sub());
  ASSERT_EQ(U16(bytes, 0), 2);
  EXPECT_EQ(ReadBack(bytes), (std::vector<std::string>{" | [5 6] [] |  @1", "[] | [8] |  @1"}));
  EXPECT_EQ(fReadExclusions, "[20 21]");
  // Without class 0 the exclusions are not needed and go.
  Sub().Rules().Clear();
  Add({{}, {{5, 6}}, {}});
  Sub().PrepareForFontSave();
  EXPECT_TRUE(Sub().InputExcl().Empty());
}

TEST_F(ContextFormats, TheClassSetCountEndsAtTheLargestStartingClass) {
  // Input value list: class 0, [5 6], [7 8], [9 10], then [11 12] which starts nothing.
  Add({{}, {{5, 6}, {11, 12}}, {{-1}}});
  Add({{}, {{7, 8}}, {}});
  Add({{}, {{9, 10}}, {}});
  const Bytes bytes = Write(Sub());
  ASSERT_EQ(U16(bytes, 0), 2);
  EXPECT_EQ(U16(bytes, 10), 4);
  EXPECT_EQ(U16(bytes, 12), 0);  // class 0 starts no rule
}

TEST_F(ContextFormats, AnEmptyClassBesideClass0CannotBeWritten) {
  auto empty = std::make_unique<TGlyphClass>(&Set(), gcsUser);
  TGlyphClass* made = empty.get();
  Set().GlyphClasses().Add(std::move(empty));
  Add({{}, {{5, 6}, {-1}}, {}})->LookAhead().AddRef(made);
  try {
    Write(Sub());
    ADD_FAILURE() << "no error";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), u"What now?");
  }
}

TEST_F(ContextFormats, OverlappingInputsSplitAfterTheFirstRule) {
  Add({{}, {{5, 6}}, {}});
  Add({{}, {{9}}, {}});
  Add({{}, {{6, 7}}, {}});  // shares glyph 6 with the first
  Add({{}, {{30}}, {}});
  Sub().InputExcl().AddRef(ClassOf({40, 41}));
  fLookup.PrepareForSave();
  ASSERT_EQ(fLookup.SubTables().Count(), 2);
  EXPECT_EQ(Sub(0).Rules().Count(), 2);
  EXPECT_EQ(Sub(1).Rules().Count(), 2);
  EXPECT_EQ(Describe(Sub(1).Rules().First()->Input()), "[6 7]");
  EXPECT_TRUE(Sub(1).InputExcl().Empty());
  EXPECT_FALSE(Sub(0).InputExcl().Empty());
  // Classes of equal glyphs are one class, not an overlap.
  Sub(0).Rules().Clear();
  Add({{}, {{5, 6}}, {}});
  Add({{}, {{5, 6}}, {{5, 6}}});
  fLookup.SubTables().Delete(1);
  fLookup.PrepareForSave();
  EXPECT_EQ(fLookup.SubTables().Count(), 1);
}

// Hostile or damaged subtables: each reads cleanly or fails with an error.
TEST_F(ContextFormats, HostileBytesFailCleanly) {
  struct TCase {
    const char* Name;
    Bytes Data;
    bool Throws;
    size_t Rules;
  };
  const std::vector<TCase> cases = {
      {"format 1 rule-set count 0xFFFF in 12 bytes", {0, 1, 0, 6, 0xFF, 0xFF, 0, 1, 0, 1, 0, 5}, true, 0},
      {"format 2 class-set count 0xFFFF", {0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF}, true, 0},
      {"format 3 backtrack count 0xFFFF", {0, 3, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0}, true, 0},
      {"unknown format", {0, 4, 0, 0}, true, 0},
      // coverage [5] at 8, rule set at 14 whose rule offset 0 points at its own count
      {"rule offset into the rule set header",
       {0, 1, 0, 8, 0, 1, 0, 14, 0, 1, 0, 1, 0, 5, 0, 1, 0, 0},
       false,
       0},
      // format 3 with an empty input Coverage: the rule is dropped
      {"empty coverage", {0, 3, 0, 0, 0, 1, 0, 12, 0, 0, 0, 0, 0, 1, 0, 0}, false, 0},
      {"coverage offset past the end", {0, 3, 0, 0, 0, 1, 0x40, 0, 0, 0, 0, 0}, true, 0},
  };
  for (const TCase& test : cases) {
    TGSUBChainedContextLookupSub sub(&Set(), &fLookup);
    if (test.Throws) {
      EXPECT_THROW(ReadSubTable(sub, test.Data), Exception) << test.Name;
    } else {
      EXPECT_NO_THROW(ReadSubTable(sub, test.Data)) << test.Name;
      EXPECT_EQ(size_t(sub.Rules().Count()), test.Rules) << test.Name;
    }
  }
}

TEST_F(ContextFormats, AClassValueBeyondTheClassDefDropsTheRuleWithAWarning) {
  // Format 2: input ClassDef (format 2, one range 5..5 -> class 1) at 16;
  // class set 1 at 26 with one rule at +4: backtrack 0, input 2 (value 7
  // is beyond), lookahead 0, one record.
  const Bytes bytes = {0, 2, 0, 0, 0, 0, 0, 16, 0, 0, 0, 2, 0, 0, 0, 26,  // header, sets 0 and 1
                       0, 2, 0, 1, 0, 5, 0, 5, 0, 1,                      // ClassDef
                       0, 1, 0, 4,                                        // class set
                       0, 0, 0, 2, 0, 7, 0, 0, 0, 1, 0, 0, 0, 0};        // rule
  TGSUBChainedContextLookupSub sub(&Set(), &fLookup);
  ReadSubTable(sub, bytes);
  EXPECT_TRUE(sub.Rules().Empty());
  const std::vector<TText> warnings = TWarningCollector::Warnings();
  ASSERT_FALSE(warnings.empty());
  EXPECT_NE(warnings.back().find(u"beyond its ClassDef"), TText::npos);
}

TEST_F(ContextFormats, AClassDefWithOneGlyphAtClass65535ReadsQuickly) {
  // ClassDef format 1: start glyph 5, one class value 65535.
  const Bytes bytes = {0, 2, 0, 0, 0, 0, 0, 14, 0, 0, 0, 0, 0, 0,  // no class sets
                       0, 1, 0, 5, 0, 1, 0xFF, 0xFF};
  TGSUBChainedContextLookupSub sub(&Set(), &fLookup);
  const int32_t classesBefore = Set().GlyphClasses().Count();
  ReadSubTable(sub, bytes);
  EXPECT_TRUE(sub.Rules().Empty());
  // Only the class that holds a glyph is made; it is unused, so an exclusion.
  EXPECT_EQ(Set().GlyphClasses().Count(), classesBefore + 1);
  EXPECT_EQ(Describe(sub.InputExcl()), "[5]");
}

TEST_F(ContextFormats, ContextSubtablesAreReadButNeverWritten) {
  TGSUBContextLookup context(&Set());
  auto& sub = *dynamic_cast<TAbstractContextBaseLookupSub*>(context.AddSubTable());
  // Format 1: coverage [5, 9] at 10; rule sets at 18 and 32, one rule each:
  // glyphCount 2, recordCount 1, glyph 6, record (0, 0); glyphCount 1, no records.
  const Bytes bytes = {0, 1, 0, 10, 0, 2, 0, 18, 0, 32,  // header
                       0, 1, 0, 2, 0, 5, 0, 9,            // coverage
                       0, 1, 0, 4, 0, 2, 0, 1, 0, 6, 0, 0, 0, 0,
                       0, 1, 0, 4, 0, 1, 0, 0};
  ReadSubTable(sub, bytes);
  sub.ResolveReferences(nullptr);
  ASSERT_EQ(sub.Rules().Count(), 2);
  EXPECT_EQ(Describe(sub.Rules().Items(0)->Input()), "[5] [6]");
  EXPECT_EQ(Describe(sub.Rules().Items(1)->Input()), "[9]");
  EXPECT_EQ(sub.Rules().Items(0)->SubstTables().Count(), 1);
  EXPECT_THROW(WriteSubTable(sub), Exception);
  // Format 2 without a ClassDef.
  TGSUBContextLookupSub noClassDef(&Set(), &context);
  try {
    ReadSubTable(noClassDef, {0, 2, 0, 0, 0, 0, 0, 0});
    ADD_FAILURE() << "no error";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), u"ClassDef table offset is 0 ?");
  }
}

}  // namespace
}  // namespace glyphtide
