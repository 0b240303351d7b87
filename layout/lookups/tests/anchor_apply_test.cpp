// Single, mark and cursive subtables applied to the glyph records of a
// script segment of the shaping tests' font.
#include <gtest/gtest.h>

#include "layout/anchors/glyph_anchors.h"
#include "layout/lookups/gpos_cursive_lookup.h"
#include "layout/lookups/gpos_mark_lookup.h"
#include "layout/lookups/gpos_single_lookup.h"
#include "layout/model/feature_set.h"
#include "layout/model/glyph_class_list.h"
#include "layout/model/gpos_value_layers.h"
#include "layout/shaping/glyph_run.h"
#include "layout/shaping/tests/shaping_test_font.h"
#include "layout/shaping/tests/shaping_trace_context.h"
#include "variations/font_masters.h"

namespace glyphtide {
namespace {

using testing::StandardFont;

// Gives the tests short ways to build classes, anchors and a run on the shared font. Each test
// gets a fixture of its own, with a new run and context, but the feature set is shared, so what a
// test adds there outlives it unless TearDown removes it.
class AnchorApply : public ::testing::Test {
 protected:
  TOpenTypeFeatureSet& Set() { return StandardFont().Font().FeatureSet(); }
  TGlyphContainer* G(const char16_t* aName) { return StandardFont().Glyph(aName); }
  TGlyphClass* Single(const char16_t* aName) { return Set().GlyphClasses().ForceByGlyph(G(aName)); }
  // Creates or finds the glyph's anchor for the class and sets its coordinates. In the cursive
  // test, aMark false gives the exit anchor and true the entry anchor.
  void Anchor(const char16_t* aGlyph, TAnchorClass* aClass, bool aMark, int32_t aComponent, int16_t aX, int16_t aY) {
    TOTGPOSAnchor& anchor = Set().Anchors().ForceAnchor(*G(aGlyph), aClass, aMark, aComponent, nullptr);
    anchor.SetXCoord(aX);
    anchor.SetYCoord(aY);
  }
  // Rebuilds the one run of the fixture, so a segment returned by an earlier call must not be used
  // after the next call. The context is opened on the new segment before a subtable is applied.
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
  // The shared font keeps no anchors between tests.
  void TearDown() override {
    // Anchors are made for an anchor class, so they are cleared before the classes.
    Set().Anchors().Clear();
    Set().AnchorClasses().Clear();
  }

  std::unique_ptr<TGlyphRun> fRun = StandardFont().NewRun();
  testing::TTraceContext fContext{&StandardFont().Font().FeatureSet()};
};

TEST_F(AnchorApply, TheFirstSingleItemHoldingTheGlyphApplies) {
  TGPOSSingleLookup lookup(&Set());
  auto& sub = dynamic_cast<TGPOSSingleLookupSub&>(*lookup.AddSubTable());
  TFontMaster& master = *StandardFont().Font().FontMasters().DefaultMaster();
  // Both items hold the same glyph, so the advance found afterwards shows which one was applied.
  for (const int16_t advance : {15, 25}) {
    auto item = std::make_unique<TGPOSSingleItem>(&Set(), Single(u"a"));
    item->Layers().AddMaster(master).Value().SetXAdvance(advance);
    sub.Items().Add(std::move(item));
  }
  TGlyphRunSegment& run = Glyphs({u"b", u"a"});
  EXPECT_FALSE(sub.ApplyToRun(run, 0, 0));
  EXPECT_TRUE(sub.ApplyToRun(run, 1, 0));
  EXPECT_EQ(run.Record(1).XAdvance(), 15);
  // Index 2 lies behind the last of the two glyphs; the call has to return false there.
  EXPECT_FALSE(sub.ApplyToRun(run, 2, 0));
}

TEST_F(AnchorApply, AMarkMovesBaseAnchorMinusMarkAnchorAndNeverAttachesAtZero) {
  TGPOSMarkToXXXLookup lookup(&Set());
  auto& sub = dynamic_cast<TGPOSMarkToXXXLookupSub&>(*lookup.AddSubTable());
  TAnchorClass* top = Set().AnchorClasses().CreateClass(u"top");
  sub.Bases().AddRef(Single(u"a"));
  sub.Marks().AddRef(Single(u"acutecomb"));
  sub.Pairs().ForceAnchor(Single(u"acutecomb"), top);
  Anchor(u"a", top, false, 0, 250, 500);
  Anchor(u"acutecomb", top, true, 0, 100, 450);
  TGlyphRunSegment& run = Glyphs({u"a", u"acutecomb"});
  // The first glyph has nothing before it to attach to.
  EXPECT_FALSE(sub.ApplyToRun(run, 0, 0));
  ASSERT_TRUE(sub.ApplyToRun(run, 1, 0));
  // Base anchor minus mark anchor: 250 - 100 = 150 across and 500 - 450 = 50 up.
  EXPECT_EQ(run.Record(1).XPlacementMrk(), 150);
  EXPECT_EQ(run.Record(1).YPlacement(), 50);
  // Without the mark's anchor the attachment is only traced.
  Set().Anchors().DeleteByGlyph(G(u"acutecomb"));
  // A new segment, so the placement from the first application cannot hide a missing one.
  TGlyphRunSegment& untouched = Glyphs({u"a", u"acutecomb"});
  EXPECT_TRUE(sub.ApplyToRun(untouched, 1, 0));
  EXPECT_EQ(untouched.Record(1).YPlacement(), 0);
}

TEST_F(AnchorApply, CursiveJoinsExitToEntry) {
  TGPOSCursiveLookup lookup(&Set());
  auto& sub = dynamic_cast<TGPOSCursiveLookupSub&>(*lookup.AddSubTable());
  TAnchorClass* cursive = &Set().AnchorClasses().EntryExitClass();
  sub.Bases().AddRef(Single(u"b"));
  sub.Marks().AddRef(Single(u"c"));
  Anchor(u"b", cursive, false, 0, 480, 100);
  Anchor(u"c", cursive, true, 0, 20, 40);
  TGlyphRunSegment& run = Glyphs({u"c", u"b", u"c"});
  // The first c has no glyph before it, and the b at index 1 follows a c, which is the pair with
  // its sides swapped. Only b followed by c joins.
  EXPECT_FALSE(sub.ApplyToRun(run, 0, 0));
  EXPECT_FALSE(sub.ApplyToRun(run, 1, 0));
  ASSERT_TRUE(sub.ApplyToRun(run, 2, 0));
  // The exit height of b minus the entry height of c: 100 - 40 = 60.
  EXPECT_EQ(run.Record(2).YPlacement(), 60);
}

}  // namespace
}  // namespace glyphtide
