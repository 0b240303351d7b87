// Shaping finds pairs, ligatures and single substitutions through indexes
// kept beside the subtables; an edit of the model between two passes (a
// class's glyphs, the items, a pair's classes, a value in place) is seen
// by the next pass, also on the same segment.
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "layout/lookups/gpos_pair_lookup.h"
#include "layout/lookups/gsub_ligature_lookup.h"
#include "layout/lookups/gsub_single_lookup.h"
#include "layout/model/feature_set.h"
#include "layout/model/glyph_class_list.h"
#include "layout/model/gpos_value_layers.h"
#include "layout/shaping/glyph_run.h"
#include "layout/shaping/tests/shaping_test_font.h"
#include "variations/font_masters.h"

namespace glyphtide {
namespace {

using enum TGlyphOpenTypeType;

// Holds one font and one run for each test. The lookups are locals of the tests, built on the
// font's feature set and applied directly, so no other lookup takes part. Shaped and Kerned start
// a fresh segment at each call; a test that needs two passes over one segment calls Segment and
// ApplyToRunFull itself.
class ShapingIndexEdits : public ::testing::Test {
 protected:
  TOpenTypeFeatureSet& Set() { return fFont.Font().FeatureSet(); }
  TGlyphContainer* G(const char16_t* aName) { return fFont.Glyph(aName); }
  // Each call makes a new class, even for glyphs another class already holds. Editing one class
  // therefore leaves a second class of the same glyphs as it was. The set's list owns the class,
  // and the returned pointer is what the tests keep for later edits.
  TGlyphClass* Class(std::initializer_list<const char16_t*> aNames) {
    auto made = std::make_unique<TGlyphClass>(&Set(), gcsUser);
    for (const char16_t* name : aNames) made->AddUniqueByGlyph(G(name));
    TGlyphClass* result = made.get();
    Set().GlyphClasses().Add(std::move(made));
    Set().GlyphClasses().CreateUniqueAutoClassName(*result, u"Edits");
    return result;
  }
  std::unique_ptr<TGPOSPair> Pair(TGlyphClass* aFirst, TGlyphClass* aSecond, int16_t aXAdvance) {
    auto pair = std::make_unique<TGPOSPair>(&Set(), aFirst, aSecond);
    TFontMaster& master = *fFont.Font().FontMasters().DefaultMaster();
    pair->LayersFirst().AddMaster(master).Value().SetXAdvance(aXAdvance);
    // The second glyph gets a layer with no value set. A later test can then change a value in
    // place through DefaultMaster() without adding a layer to the pair.
    pair->LayersSecond().AddMaster(master);
    return pair;
  }
  // The order of aInput is the order of the glyph sequence: f then i for a ligature, or a single
  // class for a single substitution.
  std::unique_ptr<TGSUBSimpleItem> Item(std::initializer_list<TGlyphClass*> aInput, TGlyphClass* aOutput) {
    auto item = std::make_unique<TGSUBSimpleItem>(&Set());
    for (TGlyphClass* glyphClass : aInput) item->Input().AddRef(glyphClass);
    item->Output().AddRef(aOutput);
    return item;
  }
  // A fresh segment of the glyphs, the trace off.
  TGlyphRunSegment& Segment(std::initializer_list<const char16_t*> aNames) {
    fRun->SetTraceEnabled(false);
    // One run serves every call, so the old content is cleared before the new segment is added. A
    // segment reference from an earlier call should not be used after this.
    fRun->ClearAndInit(false);
    TGlyphRunSegment& segment = fRun->AddSegment(TOpenTypeScriptTag(OTSignature("latn")), bcLeftToRight, fFont.Layer());
    for (const char16_t* name : aNames)
      segment.AddGlyphPositioning(
          std::make_unique<TGlyphPositioning>(&segment, G(name), fFont.Layer(), nullptr, G(name)->FirstCodePoint()));
    return segment;
  }
  // The glyph names after the lookup ran over the whole segment.
  std::vector<std::u16string> Shaped(TAbstractFeatureSetLookup& aLookup, std::initializer_list<const char16_t*> aNames) {
    TGlyphRunSegment& segment = Segment(aNames);
    aLookup.ApplyToRunFull(segment, 0);
    std::vector<std::u16string> names;
    // Count() is read after the lookup because a ligature shortens the segment: f and i go in as
    // two records and leave one name, f_i.
    for (int32_t i = 0; i < segment.Count(); ++i) names.push_back(segment.Record(i).Glyph()->Name());
    return names;
  }
  // The records' XAdvance and XPlacement after the lookup.
  std::vector<int32_t> Kerned(TAbstractFeatureSetLookup& aLookup, std::initializer_list<const char16_t*> aNames) {
    // Each record adds two numbers, so two glyphs give four: the first glyph's XAdvance and
    // XPlacement, then the second's. They are adjustments, and a glyph that no pair touches reads
    // 0, 0.
    TGlyphRunSegment& segment = Segment(aNames);
    aLookup.ApplyToRunFull(segment, 0);
    std::vector<int32_t> values;
    for (int32_t i = 0; i < segment.Count(); ++i)
      values.insert(values.end(), {segment.Record(i).XAdvance(), segment.Record(i).XPlacementVal()});
    return values;
  }

  testing::TShapingTestFont fFont{{{u"A", 'A'},
                                   {u"B", 'B'},
                                   {u"V", 'V'},
                                   {u"a", 'a'},
                                   {u"b", 'b'},
                                   {u"f", 'f'},
                                   {u"i", 'i'},
                                   {u"f_i", -1, gotLigature, 900}}};
  // The initialiser calls fFont, so this member has to stay declared behind it. That order also
  // destroys the run before the font.
  std::unique_ptr<TGlyphRun> fRun = fFont.NewRun();
};

using TValues = std::vector<int32_t>;
using TNames = std::vector<std::u16string>;

TEST_F(ShapingIndexEdits, PairsFollowTheirClassesItemsAndBindings) {
  TGPOSPairLookup lookup(&Set());
  auto& sub = *static_cast<TGPOSPairLookupSub*>(lookup.AddSubTable());
  // The pointer is kept so that the very class bound to the pair can be edited below. A new class
  // of other glyphs would leave the pair unchanged.
  TGlyphClass* second = Class({u"V", u"B"});
  sub.Items().Add(Pair(Class({u"A"}), second, -30));
  // This pass has to come before the edit: it uses the lookup with V still in the class, so a
  // stale index would show in the next expectation.
  EXPECT_EQ(Kerned(lookup, {u"A", u"V"}), (TValues{-30, 0, 0, 0}));
  // The second class loses V.
  second->AssignByValue(*Class({u"B"}));
  EXPECT_EQ(Kerned(lookup, {u"A", u"V"}), (TValues{0, 0, 0, 0}));
  // A with B still kerns, which shows that the pair was looked up again with its smaller class and
  // not simply dropped.
  EXPECT_EQ(Kerned(lookup, {u"A", u"B"}), (TValues{-30, 0, 0, 0}));
  // A pair ahead of it wins.
  TGlyphClass* v = Class({u"V"});
  // The older pair has lost V, so for A and V the inserted pair is the sole match.
  sub.Items().Insert(0, Pair(Class({u"A"}), v, -50));
  EXPECT_EQ(Kerned(lookup, {u"A", u"V"}), (TValues{-50, 0, 0, 0}));
  // The pair ahead is bound to other classes.
  sub.Items().First()->SetClassSecond(Class({u"B"}));
  EXPECT_EQ(Kerned(lookup, {u"A", u"V"}), (TValues{0, 0, 0, 0}));
  // Both pairs now hold A and B, with -50 ahead of -30 in the list, so here the list order
  // decides.
  EXPECT_EQ(Kerned(lookup, {u"A", u"B"}), (TValues{-50, 0, 0, 0}));
}

// A second glyph with no value of its own is tried again as the first glyph of the next pair; one
// that receives a value is passed over.
TEST_F(ShapingIndexEdits, AValueForTheSecondGlyphSetInPlaceSkipsTheSecondGlyph) {
  TGPOSPairLookup lookup(&Set());
  auto& sub = *static_cast<TGPOSPairLookupSub*>(lookup.AddSubTable());
  sub.Items().Add(Pair(Class({u"A"}), Class({u"B"}), -20));
  sub.Items().Add(Pair(Class({u"B"}), Class({u"V"}), -10));
  TGlyphRunSegment& segment = Segment({u"A", u"B", u"V"});
  lookup.ApplyToRunFull(segment, 0);
  // B was second in A B and then first in B V, which gives it -10.
  EXPECT_EQ(segment.Record(1).XAdvance(), -10);
  // Only a value changes: no list does.
  sub.Items().First()->LayersSecond().DefaultMaster()->Value().SetXPlacement(5);
  // With a placement on B the pass goes on at V, so B V is not tried: A keeps -20, B has advance 0
  // and placement 5, and V stays at zero.
  EXPECT_EQ(Kerned(lookup, {u"A", u"B", u"V"}), (TValues{-20, 0, 0, 5, 0, 0}));
}

TEST_F(ShapingIndexEdits, LigaturesFollowTheirFirstClassAndItems) {
  TGSUBLigatureLookup lookup(&Set());
  auto& sub = *static_cast<TGSUBLigatureLookupSub*>(lookup.AddSubTable());
  TGlyphClass* first = Class({u"f"});
  sub.Items().Add(Item({first, Class({u"i"})}, Class({u"f_i"})));
  EXPECT_EQ(Shaped(lookup, {u"f", u"i"}), (TNames{u"f_i"}));
  // The first component changes from f to a, so the index must both lose a glyph and gain one. The
  // two expectations below check one side each.
  first->AssignByValue(*Class({u"a"}));
  EXPECT_EQ(Shaped(lookup, {u"f", u"i"}), (TNames{u"f", u"i"}));
  EXPECT_EQ(Shaped(lookup, {u"a", u"i"}), (TNames{u"f_i"}));
  // With its last item deleted the subtable matches nothing, and the glyphs come through
  // unchanged.
  sub.Items().Delete(0);
  EXPECT_EQ(Shaped(lookup, {u"a", u"i"}), (TNames{u"a", u"i"}));
}

TEST_F(ShapingIndexEdits, SingleSubstitutionsSeeAnEditBetweenTwoPassesOverOneSegment) {
  TGSUBSingleLookup lookup(&Set());
  auto& sub = *static_cast<TGSUBSingleLookupSub*>(lookup.AddSubTable());
  TGlyphClass* input = Class({u"a"});
  TGlyphClass* output = Class({u"b"});
  sub.Items().Add(Item({input}, output));
  // The segment is kept by reference and used for both passes. Shaped would build a new one and
  // hide anything remembered about the old segment.
  TGlyphRunSegment& segment = Segment({u"A", u"a"});
  lookup.ApplyToRunFull(segment, 0);
  EXPECT_EQ(segment.Record(1).Glyph(), G(u"b"));
  EXPECT_EQ(segment.Record(0).Glyph(), G(u"A"));
  // The second pass over the same segment: A now maps to V.
  input->AssignByValue(*Class({u"A"}));
  // The item itself is not touched. Its input and output classes change, turning a to b into A to
  // V.
  output->AssignByValue(*Class({u"V"}));
  lookup.ApplyToRunFull(segment, 0);
  EXPECT_EQ(segment.Record(0).Glyph(), G(u"V"));
  // Record 1 became b in the first pass, and b is not in the input class, so the second pass
  // leaves it.
  EXPECT_EQ(segment.Record(1).Glyph(), G(u"b"));
}

}  // namespace
}  // namespace glyphtide
