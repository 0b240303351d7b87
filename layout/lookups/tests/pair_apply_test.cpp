// A pair subtable applied to the glyph records of a script segment.
#include <gtest/gtest.h>

#include "layout/lookups/gpos_pair_lookup.h"
#include "layout/model/feature_set.h"
#include "layout/model/glyph_class_list.h"
#include "layout/model/gpos_value_layers.h"
#include "layout/shaping/glyph_run.h"
#include "layout/shaping/otlf_debug.h"
#include "layout/shaping/tests/shaping_test_font.h"
#include "layout/shaping/tests/shaping_trace_context.h"
#include "variations/font_masters.h"

namespace glyphtide {
namespace {

using testing::StandardFont;

// Runs one pair subtable directly over short glyph runs and checks the answer, the first glyph's
// advance and the trace. A test first fills subtable 0 through AddPair, then builds a segment with
// Glyphs and calls ApplyToRun with the index of the glyph to treat as first. Glyphs clears and
// refills the one run, so each test finishes with a segment before asking for the next.
class PairApply : public ::testing::Test {
 protected:
  TOpenTypeFeatureSet& Set() { return StandardFont().Font().FeatureSet(); }
  TGlyphContainer* G(const char16_t* aName) { return StandardFont().Glyph(aName); }
  TGlyphClass* Single(const char16_t* aName) { return Set().GlyphClasses().ForceByGlyph(G(aName)); }
  // The raw pointer is taken before the list receives ownership, and the class is named only once
  // it is in the list.
  TGlyphClass* Class(std::initializer_list<const char16_t*> aNames) {
    auto made = std::make_unique<TGlyphClass>(&Set(), gcsUser);
    for (const char16_t* name : aNames) made->AddUniqueByGlyph(G(name));
    TGlyphClass* result = made.get();
    Set().GlyphClasses().Add(std::move(made));
    Set().GlyphClasses().CreateUniqueAutoClassName(*result, u"Apply");
    return result;
  }
  // The value goes on the first glyph's layer; the second gets a default-master layer with no
  // value set. Subtable 0 must exist already, which SetUp sees to.
  void AddPair(TGlyphClass* aFirst, TGlyphClass* aSecond, int16_t aXAdvance) {
    auto pair = std::make_unique<TGPOSPair>(&Set(), aFirst, aSecond);
    TFontMaster& master = *StandardFont().Font().FontMasters().DefaultMaster();
    pair->LayersFirst().AddMaster(master).Value().SetXAdvance(aXAdvance);
    pair->LayersSecond().AddMaster(master);
    Sub().Items().Add(std::move(pair));
  }
  TGPOSPairLookupSub& Sub() { return *fLookup.SubTable(0); }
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
  // The last line the subtable wrote into the trace.
  TText LastInfo(TGlyphRunSegment& aSegment) {
    // With no trace node or no lines in it the answer is an empty text, so a comparison fails
    // instead of reading child -1.
    const TOTLFDebugActions* node = aSegment.DebugData().LastLookupSub();
    if (node == nullptr || node->Count() == 0) return {};
    return node->Child(node->Count() - 1).DisplayName();
  }

  void SetUp() override { fLookup.AddSubTable(); }

  // Members are destroyed in reverse order, so the context goes before the run whose segment it
  // opened.
  std::unique_ptr<TGlyphRun> fRun = StandardFont().NewRun();
  testing::TTraceContext fContext{&StandardFont().Font().FeatureSet()};
  TGPOSPairLookup fLookup{&StandardFont().Font().FeatureSet()};
};

TEST_F(PairApply, AGlyphPairAdjustsTheFirstGlyphAndAMissAnswersFalse) {
  AddPair(Single(u"A"), Single(u"B"), -20);
  TGlyphRunSegment& hit = Glyphs({u"A", u"B"});
  EXPECT_TRUE(Sub().ApplyToRun(hit, 0, 0));
  // The record holds the adjustment alone, -20, not the glyph's width plus it.
  EXPECT_EQ(hit.Record(0).XAdvance(), -20);
  TGlyphRunSegment& miss = Glyphs({u"A", u"a"});
  EXPECT_FALSE(Sub().ApplyToRun(miss, 0, 0));
  EXPECT_EQ(miss.Record(0).XAdvance(), 0);
  // A pair needs a glyph after the first.
  TGlyphRunSegment& last = Glyphs({u"B", u"A"});
  // Index 1 is A, which the pair does cover as a first glyph, so false comes from the missing
  // second glyph.
  EXPECT_FALSE(Sub().ApplyToRun(last, 1, 0));
}

TEST_F(PairApply, AClassSubtableTakesACoveredFirstGlyphWithoutAPair) {
  TGlyphClass* upper = Class({u"A", u"B"});
  AddPair(upper, Class({u"a", u"b"}), -30);
  TGlyphRunSegment& hit = Glyphs({u"B", u"b"});
  EXPECT_TRUE(Sub().ApplyToRun(hit, 0, 0));
  EXPECT_EQ(hit.Record(0).XAdvance(), -30);

  TGlyphRunSegment& covered = Glyphs({u"c", u"B", u"c"});
  // B is in the first class but c is in no second class: the answer is true although nothing is
  // kerned. True therefore means that the subtable took the glyph, not that a value was applied.
  EXPECT_TRUE(Sub().ApplyToRun(covered, 1, 0));
  EXPECT_EQ(covered.Record(1).XAdvance(), 0);
  EXPECT_EQ(LastInfo(covered), u"Info: Class based match for first " + upper->Name() + u" - Index 1 : B");
  // A first glyph no class holds is not taken.
  EXPECT_FALSE(Sub().ApplyToRun(covered, 0, 0));

  // Held to format 1, the same B and c answer false, as a glyph pair miss does.
  Sub().SetPairPosFormat1(true);
  TGlyphRunSegment& format1 = Glyphs({u"B", u"c"});
  EXPECT_FALSE(Sub().ApplyToRun(format1, 0, 0));
}

TEST_F(PairApply, SkippedMarksLetTheNextBaseBeTheSecondGlyph) {
  AddPair(Single(u"A"), Single(u"B"), -15);
  // The flag sits on the lookup, yet it steers the subtable's search: from A at 0 it passes the
  // mark at 1 and finds B at 2.
  fLookup.SetFlags(kLookupIgnoreMarks);
  TGlyphRunSegment& marked = Glyphs({u"A", u"acutecomb", u"B"});
  EXPECT_TRUE(Sub().ApplyToRun(marked, 0, 0));
  EXPECT_EQ(marked.Record(0).XAdvance(), -15);
  // Only marks after the first glyph: no second.
  TGlyphRunSegment& alone = Glyphs({u"A", u"acutecomb"});
  EXPECT_FALSE(Sub().ApplyToRun(alone, 0, 0));
}

}  // namespace
}  // namespace glyphtide
