// Context rules applied to the glyph records of a script segment: the
// quick checks, backtrack, input and lookahead walks over skipped marks,
// class 0 and exclusion classes, records at sequence positions, the first
// matching rule only, the depth limit and the time budget of nesting.
#include <gtest/gtest.h>

#include <functional>

#include "layout/lookups/context_lookup.h"
#include "layout/lookups/gsub_ligature_lookup.h"
#include "layout/lookups/gsub_single_lookup.h"
#include "layout/lookups/lookup_registration.h"
#include "layout/model/feature_set.h"
#include "layout/model/glyph_class_list.h"
#include "layout/shaping/glyph_run.h"
#include "layout/shaping/otlf_debug.h"
#include "layout/shaping/tests/shaping_test_font.h"
#include "layout/shaping/tests/shaping_trace_context.h"

namespace glyphtide {
namespace {

using testing::StandardFont;
using Names = std::vector<TText>;

// Every node of the trace below aNode, depth first.
void VisitTrace(const TOTLFDebugBase& aNode, const std::function<void(const TOTLFDebugBase&)>& aVisit) {
  // The node itself is visited too, so a search from the root includes the root. Nodes that are
  // not TOTLFDebugActions are treated as leaves.
  aVisit(aNode);
  if (const auto* actions = dynamic_cast<const TOTLFDebugActions*>(&aNode))
    for (int32_t i = 0; i < actions->Count(); ++i) VisitTrace(actions->Child(i), aVisit);
}

// gtest builds a new fixture for each test, so the rules, the lookup under test and the run start
// fresh, while the glyphs and the feature set come from StandardFont(). Rules go into the one
// subtable fSub; Glyphs() must be called before ApplyToRun, and Result() and Traced() read the
// outcome afterwards.
class ContextApply : public ::testing::Test {
 protected:
  void SetUp() override { RegisterLookupClasses(); }
  TOpenTypeFeatureSet& Set() { return StandardFont().Font().FeatureSet(); }
  TGlyphContainer* G(const char16_t* aName) { return StandardFont().Glyph(aName); }
  TGlyphClass* S(const char16_t* aName) { return Set().GlyphClasses().ForceByGlyph(G(aName)); }
  TGlyphClass* Class0() { return Set().GlyphClasses().Class0(); }
  // The class list takes ownership, so the plain pointer is fetched before the move empties the
  // unique_ptr.
  TGlyphClass* Class(std::initializer_list<const char16_t*> aNames) {
    auto made = std::make_unique<TGlyphClass>(&Set(), gcsUser);
    for (const char16_t* name : aNames) made->AddUniqueByGlyph(G(name));
    TGlyphClass* result = made.get();
    Set().GlyphClasses().Add(std::move(made));
    Set().GlyphClasses().CreateUniqueAutoClassName(*result, u"Ctx");
    return result;
  }
  // A lookup that replaces one glyph by another. The reference stays valid when fOwned grows,
  // because the vector holds pointers. The name, such as "single a", is what the trace tests
  // search for.
  TGSUBSingleLookup& Single(const char16_t* aFrom, const char16_t* aTo) {
    auto lookup = std::make_unique<TGSUBSingleLookup>(&Set());
    lookup->SetName(TText(u"single ") + aFrom);
    auto& sub = *dynamic_cast<TGSUBSingleLookupSub*>(lookup->AddSubTable());
    auto item = std::make_unique<TGSUBSimpleItem>(&Set());
    item->Input().AddRef(S(aFrom));
    item->Output().AddRef(S(aTo));
    sub.Items().Add(std::move(item));
    fOwned.push_back(std::move(lookup));
    return dynamic_cast<TGSUBSingleLookup&>(*fOwned.back());
  }
  // Rules are tried in the order of these calls. The count is taken after the rule was added, so
  // the first is named "Rule 1".
  TContextRule* Rule(std::initializer_list<TGlyphClass*> aBack, std::initializer_list<TGlyphClass*> aInput,
                     std::initializer_list<TGlyphClass*> aAhead) {
    TContextRule* rule = fSub.AddRule();
    for (TGlyphClass* c : aBack) rule->BackTrack().AddRef(c);
    for (TGlyphClass* c : aInput) rule->Input().AddRef(c);
    for (TGlyphClass* c : aAhead) rule->LookAhead().AddRef(c);
    rule->SetName(u"Rule " + IntToText(fSub.Rules().Count()));
    return rule;
  }
  // The run is cleared and reused, so a segment from an earlier call must not be touched after the
  // next one. The trace context is opened last, on the filled segment.
  TGlyphRunSegment& Glyphs(std::initializer_list<const char16_t*> aNames) {
    fRun->ClearAndInit(false);
    TGlyphRunSegment& segment =
        fRun->AddSegment(TOpenTypeScriptTag(OTSignature("latn")), bcLeftToRight, StandardFont().Layer());
    for (const char16_t* name : aNames)
      segment.AddGlyphPositioning(std::make_unique<TGlyphPositioning>(&segment, G(name), StandardFont().Layer(),
                                                                      nullptr, G(name)->FirstCodePoint()));
    fContext.Open(segment);
    return segment;
  }
  static Names Result(const TGlyphRunSegment& aSegment) {
    Names names;
    for (int32_t i = 0; i < aSegment.Count(); ++i) names.push_back(aSegment.Record(i).Glyph()->Name());
    return names;
  }
  // The number of trace nodes whose text contains aText.
  int32_t Traced(TTextView aText) const {
    // Counts by substring over the whole run: "Rule 1" would also count a node of "Rule 10".
    int32_t count = 0;
    VisitTrace(fRun->DebugRoot(), [&](const TOTLFDebugBase& node) {
      if (node.DisplayName().find(aText) != TText::npos) ++count;
    });
    return count;
  }

  // Declared before fLookup and therefore destroyed after it: the rules in fLookup refer to these
  // lookups.
  std::vector<std::unique_ptr<TAbstractFeatureSetLookup>> fOwned;
  TGSUBChainedContextLookup fLookup{&Set()};
  // Owned by fLookup and initialised from it, so it has to stay declared behind it.
  TAbstractContextBaseLookupSub& fSub = *dynamic_cast<TAbstractContextBaseLookupSub*>(fLookup.AddSubTable());
  std::unique_ptr<TGlyphRun> fRun = StandardFont().NewRun();
  testing::TTraceContext fContext{&StandardFont().Font().FeatureSet(), "calt"};
};

// Record positions count from the start of the input, not of the run. The input begins at glyph 1,
// so record 0 turns glyph 1 into A and record 1 turns glyph 2 into B, although record 1 was added
// first.
TEST_F(ContextApply, ARuleSubstitutesAtItsRecordsPositions) {
  TContextRule* rule = Rule({S(u"f")}, {S(u"a"), S(u"b")}, {S(u"c")});
  rule->SubstTables().Add(&Single(u"b", u"B"), 1);
  rule->SubstTables().Add(&Single(u"a", u"A"), 0);
  TGlyphRunSegment& run = Glyphs({u"f", u"a", u"b", u"c", u"a", u"b"});
  EXPECT_FALSE(fSub.ApplyToRun(run, 0, 0));
  EXPECT_TRUE(fSub.ApplyToRun(run, 1, 0));
  EXPECT_FALSE(fSub.ApplyToRun(run, 4, 0));  // no backtrack f, no lookahead
  EXPECT_EQ(Result(run), (Names{u"f", u"A", u"B", u"c", u"a", u"b"}));
  // Three calls leave one match node, since the two refused positions open none.
  EXPECT_EQ(Traced(u"Match index 1 : BackTrack: f Input: a b LookAhead: c"), 1);
}

// A rule with neither context nor records reports no match. It stays in the subtable for the
// second half, so there the search has to pass over it to reach the rule with the lookahead.
TEST_F(ContextApply, AnInputWithoutRecordsNeverMatches) {
  Rule({}, {S(u"a")}, {});
  TGlyphRunSegment& run = Glyphs({u"a"});
  EXPECT_FALSE(fSub.ApplyToRun(run, 0, 0));
  // The same input with a context matches, even without records.
  Rule({}, {S(u"a")}, {S(u"b")});
  TGlyphRunSegment& more = Glyphs({u"a", u"b"});
  EXPECT_TRUE(fSub.ApplyToRun(more, 0, 0));
}

// At position 0 nothing stands before b and both rules fail. At position 2 the first rule finds
// its a at position 1; the second would also need an a at position 0, where b stands.
TEST_F(ContextApply, BacktrackBeforeTheFirstGlyphFails) {
  Rule({S(u"a")}, {S(u"b")}, {})->SubstTables().Add(&Single(u"b", u"B"), 0);
  Rule({S(u"a"), S(u"a")}, {S(u"b")}, {})->SubstTables().Add(&Single(u"b", u"c"), 0);
  TGlyphRunSegment& run = Glyphs({u"b", u"a", u"b"});
  EXPECT_FALSE(fSub.ApplyToRun(run, 0, 0));
  EXPECT_TRUE(fSub.ApplyToRun(run, 2, 0));
  EXPECT_EQ(Result(run), (Names{u"b", u"a", u"B"}));
}

// Without the flag the glyph after a is the mark at 3, not b, and the match fails. With it the
// walks see positions 0, 2, 4 and 6, that is f a b c.
TEST_F(ContextApply, SkippedMarksAreJumpedOverByEveryWalk) {
  Rule({S(u"f")}, {S(u"a"), S(u"b")}, {S(u"c")})->SubstTables().Add(&Single(u"b", u"B"), 1);
  TGlyphRunSegment& marks = Glyphs({u"f", u"acutecomb", u"a", u"acutecomb", u"b", u"acutecomb", u"c"});
  EXPECT_FALSE(fSub.ApplyToRun(marks, 2, 0));
  // The flag belongs to the lookup and takes effect on the next call, so the same rule and run
  // serve both checks.
  fLookup.SetFlags(kLookupIgnoreMarks);
  EXPECT_TRUE(fSub.ApplyToRun(marks, 2, 0));
  // Record position 1 counts the glyphs that were not skipped, so it lands on b at 4 and not on
  // the mark at 3.
  EXPECT_EQ(Result(marks)[4], u"B");
  // A skipped glyph starts no match.
  EXPECT_FALSE(fSub.ApplyToRun(marks, 1, 0));
}

// With a and i in the rule's first class, b falls to class 0 and matches while i does not. Once b
// and d form an exclusion class, b is refused too, but c still matches.
TEST_F(ContextApply, Class0MatchesGlyphsOfNoOtherClassUnlessExcluded) {
  TGlyphClass* vowels = Class({u"a", u"i"});
  Rule({}, {vowels, Class0()}, {})->SubstTables().Add(&Single(u"a", u"A"), 0);
  struct TCase {
    std::initializer_list<const char16_t*> Glyphs;
    bool Excluded;
    bool Applies;
  };
  for (const TCase& test : {TCase{{u"a", u"b"}, false, true}, TCase{{u"a", u"i"}, false, false},
                            TCase{{u"a", u"b"}, true, false}, TCase{{u"a", u"c"}, true, true}}) {
    // The four cases share one subtable, so the exclusion class of the case before has to go
    // first.
    fSub.InputExcl().Clear();
    if (test.Excluded) fSub.InputExcl().AddRef(Class({u"b", u"d"}));
    TGlyphRunSegment& run = Glyphs(test.Glyphs);
    EXPECT_EQ(fSub.ApplyToRun(run, 0, 0), test.Applies) << ToUtf8(test.Glyphs.begin()[1]) << test.Excluded;
  }
}

// Both rules fit the same glyphs, so order alone decides: a result of c would mean that the second
// rule ran.
TEST_F(ContextApply, OnlyTheFirstOfTwoMatchingRulesOpensANode) {
  Rule({}, {S(u"a")}, {S(u"b")})->SubstTables().Add(&Single(u"a", u"A"), 0);
  Rule({}, {S(u"a")}, {S(u"b")})->SubstTables().Add(&Single(u"a", u"c"), 0);
  TGlyphRunSegment& run = Glyphs({u"a", u"b"});
  EXPECT_TRUE(fSub.ApplyToRun(run, 0, 0));
  EXPECT_EQ(Result(run)[0], u"A");
  EXPECT_EQ(Traced(u"Rule 1"), 1);
  EXPECT_EQ(Traced(u"Rule 2"), 0);
}

// An input of two glyphs allows positions 0 and 1. Position 2 is the first one outside and 0xFFFF
// the largest 16-bit value; each leaves its own trace node, and the record at 0 still makes its
// substitution.
TEST_F(ContextApply, ARecordBeyondTheInputIsTracedAndTheOthersStillRun) {
  TContextRule* rule = Rule({}, {S(u"a"), S(u"b")}, {});
  TGSUBSingleLookup& single = Single(u"a", u"A");
  rule->SubstTables().Add(&single, 2);
  rule->SubstTables().Add(&single, 0xFFFF);
  rule->SubstTables().Add(&single, 0);
  TGlyphRunSegment& run = Glyphs({u"a", u"b"});
  EXPECT_TRUE(fSub.ApplyToRun(run, 0, 0));
  EXPECT_EQ(Result(run), (Names{u"A", u"b"}));
  EXPECT_EQ(Traced(u"single a - Sequence index out of bounds 2"), 1);
  EXPECT_EQ(Traced(u"single a - Sequence index out of bounds 65535"), 1);
}

TEST_F(ContextApply, NestedRecordsConsumeOnlyTheRestOfTheInput) {
  // A ligature of a b c called at position 1 of the input a b: only b and
  // the glyphs behind it up to the input's end may be consumed.
  TGSUBLigatureLookup ligature(&Set());
  auto& sub = *dynamic_cast<TGSUBLigatureLookupSub*>(ligature.AddSubTable());
  auto item = std::make_unique<TGSUBSimpleItem>(&Set());
  item->Input().AddRef(S(u"f"));
  item->Input().AddRef(S(u"i"));
  item->Output().AddRef(S(u"f_i"));
  sub.Items().Add(std::move(item));
  // The input a f leaves one glyph from position 1 on, too few for f i, because the i is
  // lookahead. The call still returns true, since the context itself matched.
  Rule({}, {S(u"a"), S(u"f")}, {S(u"i")})->SubstTables().Add(&ligature, 1);
  TGlyphRunSegment& run = Glyphs({u"a", u"f", u"i"});
  EXPECT_TRUE(fSub.ApplyToRun(run, 0, 0));
  EXPECT_EQ(Result(run), (Names{u"a", u"f", u"i"}));
  Rule({}, {S(u"a"), S(u"f"), S(u"i")}, {})->SubstTables().Add(&ligature, 1);
  // The new rule stands behind the old one, which would match a f i first and hide it, so index 0
  // is removed. The input now leaves two glyphs from position 1, enough for f_i.
  fSub.Rules().Delete(0);
  TGlyphRunSegment& whole = Glyphs({u"a", u"f", u"i"});
  EXPECT_TRUE(fSub.ApplyToRun(whole, 0, 0));
  EXPECT_EQ(Result(whole), (Names{u"a", u"f_i"}));
}

// The record calls its own lookup at the same place and no glyph changes, so the rule matches
// again at each level until the depth limit ends the chain. A single chain gives a single warning.
TEST_F(ContextApply, ASelfCallingLookupStopsAtTheDepthLimit) {
  Rule({}, {S(u"a")}, {S(u"b")})->SubstTables().Add(&fLookup, 0);
  TGlyphRunSegment& run = Glyphs({u"a", u"b"});
  EXPECT_TRUE(fSub.ApplyToRun(run, 0, 0));
  EXPECT_EQ(Traced(u"Warning: Context depth overrun. Be aware of infinite recursion."), 1);
  // Depth and range length must be back at 0 after the nested calls, or the next lookup on this
  // segment would start with their leftovers.
  EXPECT_EQ(run.Depth(), 0);
  EXPECT_EQ(run.OperateRangeLength(), 0);
}

// Two self-calls per level double the work each time, so ten levels already mean 1024 calls. The
// depth limit bounds a single chain, not this tree, and the time budget has to end it.
TEST_F(ContextApply, DoubledSelfCallsRunOutOfTimeInsteadOfWorkingForEver) {
  TContextRule* rule = Rule({}, {S(u"a")}, {S(u"b")});
  rule->SubstTables().Add(&fLookup, 0);
  rule->SubstTables().Add(&fLookup, 0);
  TGlyphRunSegment& run = Glyphs({u"a", u"b"});
  fRun->Prepare(50);
  try {
    fSub.ApplyToRun(run, 0, 0);
    ADD_FAILURE() << "no error";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), u"Shaping engine out of time");
  }
  // The exception leaves from deep inside the nesting, so these checks show that the counters are
  // restored on that way out as well as on a normal return.
  EXPECT_EQ(run.Depth(), 0);
  EXPECT_EQ(run.OperateRangeLength(), 0);
  fRun->Prepare(0);
}

}  // namespace
}  // namespace glyphtide
