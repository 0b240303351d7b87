// The shaping trace: nodes, pruning, break points and the run without trace.
#include <gtest/gtest.h>

#include "layout/model/gpos_value.h"
#include "layout/shaping/glyph_run.h"
#include "fontdata/glyph_name_lookup.h"
#include "layout/shaping/tests/shaping_test_font.h"
#include "layout/shaping/tests/shaping_trace_context.h"

namespace glyphtide {
namespace {

using testing::StandardFont;
using testing::TTraceContext;

// Gives each test a new run with tracing on. Ab adds "ab" and returns the newest segment, in which
// record 0 is a and record 1 is b. The feature set belongs to the shared standard font.
class TraceTest : public ::testing::Test {
 protected:
  TGlyphRunSegment& Ab() {
    fRun->AddString(u"ab", StandardFont().Layer());
    return fRun->Segment(fRun->Count() - 1);
  }
  TOpenTypeFeatureSet* Set() { return &StandardFont().Font().FeatureSet(); }
  std::unique_ptr<TGlyphRun> fRun = StandardFont().NewRun();
};

// Storing the same feature again reuses the open node, so repeated calls do not fill the trace
// with copies. The current feature tag follows the feature stored last.
TEST_F(TraceTest, AFeatureStoredTwiceIsOneNode) {
  TGlyphRunSegment& s = Ab();
  TTraceContext kern(Set(), "kern"), liga(Set(), "liga");
  TOTLFDebugData& data = s.DebugData();
  data.StoreFeature(kern.fFeatureEx);
  data.StoreFeature(kern.fFeatureEx);
  EXPECT_EQ(data.Count(), 1);
  EXPECT_EQ(s.CurrentFeatureTag(), OTSignature("kern"));
  // The same source with another target counts as a different feature, so the next call opens a
  // second node.
  kern.fFeatureEx.TargetFeature = &liga.fFeature;
  data.StoreFeature(kern.fFeatureEx);
  EXPECT_EQ(data.Count(), 2);
  EXPECT_EQ(data.Child(1).DisplayName(), u"feature");
  EXPECT_EQ(data.Child(1).GetIcon(), 182);
  data.StoreFeature(liga.fFeatureEx);
  EXPECT_EQ(s.CurrentFeatureTag(), OTSignature("liga"));
}

TEST_F(TraceTest, LookupsNeedAFeatureAndMessagesFindTheirNode) {
  TGlyphRunSegment& s = Ab();
  TTraceContext c(Set());
  TOTLFDebugData& data = s.DebugData();
  // No feature is open yet, so the lookup has no parent and is dropped without a node.
  data.StoreLookup(&c.fLookup, -1);
  EXPECT_EQ(data.LastLookup(), nullptr);
  // A message goes under the innermost open node. That is the segment's data here, and the
  // subtable once Open has run.
  data.StoreWarning(u"to the data");
  ASSERT_EQ(data.Count(), 1);
  EXPECT_EQ(data.Child(0).DisplayName(), u"Warning: to the data");
  EXPECT_EQ(data.Child(0).GetIcon(), 158);
  c.Open(s);
  data.StoreInfo(u"to the subtable");
  ASSERT_NE(data.LastLookupSub(), nullptr);
  EXPECT_EQ(data.LastLookupSub()->Child(0).DisplayName(), u"Info: to the subtable");
  const TText name = u"lookup (" + c.fLookup.LookupTypeDescription() + u")";
  EXPECT_EQ(data.LastLookup()->DisplayName(), name);
  // A sequence index of -1 adds nothing to the name, while 2 is appended to it.
  data.StoreLookup(&c.fLookup, 2);
  EXPECT_EQ(data.LastLookup()->DisplayName(), name + u" (SequenceIndex = 2)");
}

// With no rule open, the match leaves an error node under the segment's data instead of vanishing.
TEST_F(TraceTest, RuleMatchWithoutAnOpenRule) {
  TGlyphRunSegment& s = Ab();
  s.DebugData().StoreRuleMatch(u"match");
  ASSERT_EQ(s.DebugData().Count(), 1);
  EXPECT_EQ(s.DebugData().Child(0).DisplayName(), u"Error: Failed to store substitution");
}

// Open rules behave like a stack: a rule begun inside another becomes the open one, and each end
// call returns to the rule around it.
TEST_F(TraceTest, ContextRulesNestUnderTheirSubtable) {
  TGlyphRunSegment& s = Ab();
  TTraceContext c(Set());
  c.Open(s);
  TOTLFDebugData& data = s.DebugData();
  data.StoreBeginContextRule(nullptr, u"rule 1");
  ASSERT_NE(data.OpenContextRule(), nullptr);
  // Until the rule has matched, a lookup inside it is not recorded. After the match the same call
  // is accepted, and the rule then keeps its own last lookup and subtable.
  data.StoreLookup(&c.fLookup, 0);
  EXPECT_EQ(data.OpenContextRule()->fLastLookup, nullptr);
  data.StoreRuleMatch(u"matched at 0");
  data.StoreLookup(&c.fLookup, 0);
  data.StoreLookupSub(&c.fSub);
  EXPECT_EQ(data.CurrentLookupSub(), data.OpenContextRule()->fLastLookupSub);
  // This rule is begun without a text, so it shows the plain name "Rule".
  data.StoreBeginContextRuleRev();
  EXPECT_EQ(data.OpenContextRule()->DisplayName(), u"Rule");
  data.StoreEndContextRule();
  EXPECT_EQ(data.OpenContextRule()->DisplayName(), u"rule 1");
  data.StoreEndContextRule();
  EXPECT_EQ(data.OpenContextRule(), nullptr);
  // The subtable of the data holds the outer rule, which holds the match.
  const auto& rule = static_cast<const TOTLFDebugActions&>(data.LastLookupSub()->Child(0));
  EXPECT_EQ(rule.DisplayName(), u"rule 1");
  EXPECT_EQ(rule.Child(0).DisplayName(), u"matched at 0");
}

// Positioning and tracing are separate: the advance still changes by -5 although no subtable is
// open to hold the action. The record gets no action, and the failure shows as an error node.
TEST_F(TraceTest, ActionsWithoutASubtableFail) {
  TGlyphRunSegment& s = Ab();
  s.StorePair(0, 1, nullptr, nullptr, nullptr, TOTGPOSValue(0, 0, -5, 0), TOTGPOSValue(), false);
  EXPECT_EQ(s.Record(0).XAdvance(), -5);
  EXPECT_TRUE(s.Record(0).Actions().empty());
  ASSERT_EQ(s.DebugData().Count(), 1);
  EXPECT_EQ(s.DebugData().Child(0).DisplayName(), u"Error: Failed to store pair");
}

// Both features are opened in full, but only the second gets an action, so the first counts as
// empty although it has a lookup and a subtable below it.
TEST_F(TraceTest, RemoveUnusedDropsFeaturesThatChangedNothing) {
  TGlyphRunSegment& s = Ab();
  TTraceContext idle(Set(), "liga"), busy(Set(), "kern");
  idle.Open(s);
  busy.Open(s);
  s.StoreSingle(0, nullptr, nullptr, TOTGPOSValue(0, 0, 10, 0));
  TOTLFDebugData& data = s.DebugData();
  ASSERT_EQ(data.Count(), 2);
  EXPECT_TRUE(data.Child(0).IsEmpty());
  // Called on the run's root, and it reaches down into the data of the segment.
  fRun->DebugRoot().RemoveUnused();
  ASSERT_EQ(data.Count(), 1);
  EXPECT_EQ(static_cast<const TOTLFDebugFeature&>(data.Child(0)).SourceFeature(), &busy.fFeature);
  // The record refers to actions held in the trace, so pruning must leave the nodes of used
  // actions in place.
  EXPECT_TRUE(s.Record(0).Actions().Involve(*s.Record(0).LastAction()));
}

TEST_F(TraceTest, BreakPointStateAroundTheBreakPoint) {
  fRun->ClearAndInit(true);
  TGlyphRunSegment& s = Ab();
  TTraceContext c(Set());
  c.Open(s);
  const int32_t lookupStep = s.DebugData().LastLookup()->InternalIndex();
  // Open stores the feature, the lookup and the subtable in this order, with rising step numbers.
  // A break point on the lookup's step therefore leaves the feature before it processed, the
  // lookup at the break point and the subtable after it ignored.
  fRun->SetBreakPoint(lookupStep);
  EXPECT_EQ(s.DebugData().LastFeature()->BreakPointState(), bpsProcessed);
  EXPECT_EQ(s.DebugData().LastLookup()->BreakPointState(), bpsAtBreakPoint);
  EXPECT_EQ(s.DebugData().LastLookupSub()->BreakPointState(), bpsIgnored);
  EXPECT_TRUE(s.AtBreakPoint());
  // One step beyond the last number given out is never reached, so the segment does not stop.
  fRun->SetBreakPoint(fRun->LastInternalIndex() + 1);
  EXPECT_FALSE(s.AtBreakPoint());
  // A break point of -1 switches the states off, and the nodes go back to bpsNone.
  fRun->SetBreakPoint(-1);
  EXPECT_EQ(s.DebugData().LastLookup()->BreakPointState(), bpsNone);
  fRun->ClearAndInit(false);
  // After ClearAndInit(false), even a break point at step 0 does not stop the run.
  fRun->SetBreakPoint(0);
  EXPECT_FALSE(fRun->AtBreakPoint());
}

TEST_F(TraceTest, ApplyToRunFullRaisesOnceTheBudgetIsUsed) {
  int64_t now = 0;
  // The clock reads a local variable, so the test sets the time itself and does not depend on the
  // machine's speed.
  fRun->SetClock([&] { return now; });
  TGlyphRunSegment& s = Ab();
  TAbstractFeatureSetLookup lookup(Set());
  // The budget of 5 starts at time 0. Using exactly 5 is still allowed, and only time 6 raises.
  fRun->Prepare(5);
  now = 5;
  EXPECT_NO_THROW(lookup.ApplyToRunFull(s, 0));
  now = 6;
  // Caught by hand because the message is checked too, not just the type.
  try {
    lookup.ApplyToRunFull(s, 0);
    FAIL() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), u"Shaping engine out of time");
  }
}

TEST_F(TraceTest, WithoutTraceNoNodeIsMadeAndTheFeatureTagStillAnswers) {
  // Tracing has to be off before the string is added, as the segment would otherwise start with
  // nodes.
  fRun->SetTraceEnabled(false);
  // The standard font maps no glyph to the last character, so AddMissingCharsToDebug has something
  // to report and must still add no node.
  fRun->AddString(u"ab\u00E9", StandardFont().Layer());
  TGlyphRunSegment& s = fRun->Segment(0);
  TTraceContext c(Set(), "liga");
  c.Open(s);
  EXPECT_EQ(s.CurrentFeatureTag(), OTSignature("liga"));
  // The calls that follow must still change the records: the advance of record 0 becomes -5 and
  // record 1 becomes a.alt. Only the nodes and actions are left out.
  s.StorePair(0, 1, nullptr, nullptr, nullptr, TOTGPOSValue(0, 0, -5, 0), TOTGPOSValue(), false);
  s.StoreSubstitutionSingle(1, nullptr, StandardFont().Glyph(u"b"), StandardFont().Glyph(u"a.alt"));
  s.DebugData().StoreWarning(u"dropped");
  s.DebugData().StoreRuleMatch(u"dropped");
  fRun->AddMissingCharsToDebug();
  EXPECT_EQ(fRun->DebugRoot().Count(), 0);
  EXPECT_EQ(s.DebugData().Count(), 0);
  EXPECT_TRUE(s.Record(0).Actions().empty());
  EXPECT_EQ(s.Record(0).XAdvance(), -5);
  EXPECT_EQ(s.Record(1).GlyphName(), u"a.alt");
}

TEST_F(TraceTest, SegmentTextsInTheTrace) {
  // The second character has no glyph in the font. The input line therefore names it by its code
  // point's default name, and the output line shows .notdef.
  fRun->AddString(u"a\u20AC", StandardFont().Layer());
  TGlyphRunSegment& s = fRun->Segment(0);
  s.StoreGlyphNames(u"Input", true);
  s.StoreGlyphNames(u"Output", false);
  s.StoreInstance();
  TOTLFDebugData& data = s.DebugData();
  ASSERT_EQ(data.Count(), 3);
  EXPECT_EQ(data.Child(0).DisplayName(), u"Input: /a/" + DefaultGlyphName(0x20AC));
  EXPECT_NE(DefaultGlyphName(0x20AC), u".notdef");
  EXPECT_EQ(data.Child(1).DisplayName(), u"Output: /a/.notdef");
  EXPECT_EQ(data.Child(2).DisplayName().substr(0, 10), u"Instance: ");
  fRun->StoreExtendedGlyphInfo();
  // Three nodes were there before, so the two records have added four.
  ASSERT_EQ(data.Count(), 7);
  EXPECT_EQ(data.Child(4).DisplayName(), u"LigatureIndex: 0 ComponentIndex: 0");
  // With neither a script nor a language table found, the title says that no layout features are
  // available, but it still names the script.
  data.StoreScriptLanguage(nullptr, nullptr, s.Script());
  EXPECT_EQ(data.DisplayName(), u"Cluster: Latin - no OpenType layout features available.");
  EXPECT_EQ(fRun->DebugRoot().DisplayName(), u"Glyph Run");
}

}  // namespace
}  // namespace glyphtide
