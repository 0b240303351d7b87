// The simple substitution subtables applied to the glyph records of a
// script segment: the first matching item in list order, class items by
// glyph position, alternates by index and at random, ligatures over
// skipped marks.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "layout/lookups/gsub_alternate_lookup.h"
#include "layout/lookups/gsub_ligature_lookup.h"
#include "layout/lookups/gsub_multiple_lookup.h"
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

// Applies single, multiple, alternate and ligature subtables to single records and checks the
// glyph names left in the segment. Add turns input and output classes into an item, Glyphs fills
// the run and opens the trace context on its new segment, and Result and Traced read back names
// and debug text. Classes go into the feature set of the shared standard font, while lookups are
// local to a test. Every call of Glyphs clears the one run, so a segment from an earlier call must
// not be used afterwards.
class SubstApply : public ::testing::Test {
 protected:
  void SetUp() override { RegisterLookupClasses(); }
  TOpenTypeFeatureSet& Set() { return StandardFont().Font().FeatureSet(); }
  TGlyphContainer* G(const char16_t* aName) { return StandardFont().Glyph(aName); }
  TGlyphClass* S(const char16_t* aName) { return Set().GlyphClasses().ForceByGlyph(G(aName)); }
  // The order of the names matters, because substitution pairs input and output classes by glyph
  // position.
  TGlyphClass* Class(std::initializer_list<const char16_t*> aNames) {
    auto made = std::make_unique<TGlyphClass>(&Set(), gcsUser);
    for (const char16_t* name : aNames) made->AddUniqueByGlyph(G(name));
    // The pointer is taken before the move, since made is null once the class list owns the class.
    TGlyphClass* result = made.get();
    Set().GlyphClasses().Add(std::move(made));
    Set().GlyphClasses().CreateUniqueAutoClassName(*result, u"Apply");
    return result;
  }
  // Each class becomes one place in the input or output sequence. {S(f), S(i)} is therefore a
  // sequence of two components, while Class({f, i}) is one component with two choices.
  void Add(TAbstractGSUBSimpleLookupSub& aSub, std::initializer_list<TGlyphClass*> aInput,
           std::initializer_list<TGlyphClass*> aOutput) {
    auto item = std::make_unique<TGSUBSimpleItem>(&Set());
    for (TGlyphClass* glyphClass : aInput) item->Input().AddRef(glyphClass);
    for (TGlyphClass* glyphClass : aOutput) item->Output().AddRef(glyphClass);
    aSub.Items().Add(std::move(item));
  }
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
  // Looks only at the direct children of the last lookup subtable node; without such a node the
  // answer is false.
  static bool Traced(TGlyphRunSegment& aSegment, TTextView aText) {
    const TOTLFDebugActions* node = aSegment.DebugData().LastLookupSub();
    for (int32_t i = 0; node != nullptr && i < node->Count(); ++i)
      if (node->Child(i).DisplayName().find(aText) != TText::npos) return true;
    return false;
  }

  // Declared before the context, so the context is destroyed first, while the run holding its
  // segment still exists.
  std::unique_ptr<TGlyphRun> fRun = StandardFont().NewRun();
  testing::TTraceContext fContext{&StandardFont().Font().FeatureSet()};
};

TEST_F(SubstApply, SingleTakesTheFirstMatchingItemAndTheClassPosition) {
  TGSUBSingleLookup lookup(&Set());
  TGSUBSingleLookupSub& sub = *dynamic_cast<TGSUBSingleLookupSub*>(lookup.AddSubTable());
  // This item and the next both match a. List order decides, so a becomes b and the item giving c
  // is not used.
  Add(sub, {S(u"a")}, {S(u"b")});
  Add(sub, {S(u"a")}, {S(u"c")});
  // B stands at position 1 and takes two. d stands at position 2, where the output class has no
  // glyph, and is expected to take one.
  Add(sub, {Class({u"A", u"B", u"d"})}, {Class({u"one", u"two"})});
  TGlyphRunSegment& run = Glyphs({u"a", u"B", u"d", u"f"});
  EXPECT_TRUE(sub.ApplyToRun(run, 0, 0));
  EXPECT_TRUE(sub.ApplyToRun(run, 1, 0));
  EXPECT_TRUE(sub.ApplyToRun(run, 2, 0));
  // No item has f as input, so the call reports false and the record keeps its glyph.
  EXPECT_FALSE(sub.ApplyToRun(run, 3, 0));
  EXPECT_EQ(Result(run), (Names{u"b", u"two", u"one", u"f"}));
  // The written subtable agrees: the first item's substitute for a.
  TFlatItemList flat;
  sub.GetFlatList(flat);
  const auto forA = std::find_if(flat.begin(), flat.end(), [&](const TFlatListItem& p) { return p.Left == G(u"a"); });
  // An assertion that stops the test here, because the next line dereferences the iterator.
  ASSERT_NE(forA, flat.end());
  EXPECT_EQ(forA->Right, G(u"b"));
  // A record that substitution must not touch.
  TGlyphRunSegment& kept = Glyphs({u"a"});
  // The same subtable turned a into b above, so only this switch on the record can account for the
  // refusal.
  kept.Record(0).IncludeGSUB = false;
  EXPECT_FALSE(sub.ApplyToRun(kept, 0, 0));
}

TEST_F(SubstApply, MultipleReplacesARecordByTheSequenceOfItsGlyph) {
  TGSUBMultipleLookup lookup(&Set());
  auto& sub = *dynamic_cast<TGSUBMultipleLookupSub*>(lookup.AddSubTable());
  // b is at position 1 of its class, so it picks c from the second output place, while the single
  // f serves both inputs: b becomes f c.
  Add(sub, {Class({u"a", u"b"})}, {S(u"f"), Class({u"i", u"c"})});
  TGlyphRunSegment& run = Glyphs({u"b", u"A"});
  EXPECT_TRUE(sub.ApplyToRun(run, 0, 0));
  EXPECT_EQ(Result(run), (Names{u"f", u"c", u"A"}));
  // The sequence has grown by one record, so A has moved from index 1 to index 2; it is not an
  // input of the item.
  EXPECT_FALSE(sub.ApplyToRun(run, 2, 0));
}

TEST_F(SubstApply, AlternatesByIndexAndAtRandom) {
  TGSUBAlternateLookup lookup(&Set());
  auto& sub = *dynamic_cast<TGSUBAlternateLookupSub*>(lookup.AddSubTable());
  // Each output class is one alternate, and the input glyph's position picks the glyph within it.
  // For b with index 1, that is the second class, {A, B}, at position 1: B.
  Add(sub, {Class({u"a", u"b"})}, {Class({u"a.alt", u"c"}), Class({u"A", u"B"})});
  struct TCase {
    const char16_t* Glyph;
    int32_t Index;
    const char16_t* Expected;  // nil: nothing applies
  };
  // Index 5 lies past the two alternates and -2 is negative without being the random index -1, so
  // neither applies.
  for (const TCase& test : {TCase{u"b", 1, u"B"}, TCase{u"a", 0, u"a.alt"}, TCase{u"b", 0, u"c"},
                            TCase{u"b", 5, nullptr}, TCase{u"a", -2, nullptr}}) {
    TGlyphRunSegment& run = Glyphs({test.Glyph});
    EXPECT_EQ(sub.ApplyToRun(run, 0, test.Index), test.Expected != nullptr) << test.Index;
    if (test.Expected != nullptr) EXPECT_EQ(Result(run), (Names{test.Expected}));
  }
  std::set<TText> drawn;
  // Twelve records of a give both alternates room to turn up, as the set comparison below demands.
  // Each is replaced one for one, so the count stays the same during the loop.
  TGlyphRunSegment& run = Glyphs({u"a", u"a", u"a", u"a", u"a", u"a", u"a", u"a", u"a", u"a", u"a", u"a"});
  for (int32_t i = 0; i < run.Count(); ++i) {
    EXPECT_TRUE(sub.ApplyToRun(run, i, -1));
    drawn.insert(run.Record(i).Glyph()->Name());
  }
  EXPECT_EQ(drawn, (std::set<TText>{u"a.alt", u"A"}));
}

TEST_F(SubstApply, LigaturesSkipMarksOnlyWhenTheFlagsSaySo) {
  TGSUBLigatureLookup lookup(&Set());
  auto& sub = *dynamic_cast<TGSUBLigatureLookupSub*>(lookup.AddSubTable());
  Add(sub, {S(u"f"), S(u"f"), S(u"i")}, {S(u"f_f_i")});
  Add(sub, {S(u"f"), S(u"i")}, {S(u"f_i")});
  // The second glyph, i, does not match the second f of the first item, so the two-component item
  // applies and a stays behind the ligature.
  TGlyphRunSegment& plain = Glyphs({u"f", u"i", u"a"});
  EXPECT_TRUE(sub.ApplyToRun(plain, 0, 0));
  EXPECT_EQ(Result(plain), (Names{u"f_i", u"a"}));
  TGlyphRunSegment& three = Glyphs({u"f", u"f", u"i"});
  EXPECT_TRUE(sub.ApplyToRun(three, 0, 0));
  EXPECT_EQ(Result(three), (Names{u"f_f_i"}));

  // With no flags set, the mark counts as a glyph and stands where i is wanted, so nothing
  // matches.
  TGlyphRunSegment& marked = Glyphs({u"f", u"acutecomb", u"i"});
  EXPECT_FALSE(sub.ApplyToRun(marked, 0, 0));
  // The flag is set on the lookup, yet it changes how its existing subtable matches.
  lookup.SetFlags(kLookupIgnoreMarks);
  TGlyphRunSegment& skipped = Glyphs({u"f", u"acutecomb", u"i"});
  EXPECT_TRUE(sub.ApplyToRun(skipped, 0, 0));
  EXPECT_EQ(Result(skipped).front(), u"f_i");
  // Three records become two: f and i merge into the ligature, and the skipped mark is kept.
  EXPECT_EQ(Result(skipped).size(), 2u);
}

TEST_F(SubstApply, AClassLigatureOfTheWrongSizeTakesItsFirstGlyphWithAWarning) {
  TGSUBLigatureLookup lookup(&Set());
  auto& sub = *dynamic_cast<TGSUBLigatureLookupSub*>(lookup.AddSubTable());
  // Two component combinations face two ligatures. The second f is at position 1 of its class, so
  // it selects f_f_i.
  Add(sub, {S(u"f"), Class({u"i", u"f"})}, {Class({u"f_i", u"f_f_i"})});
  TGlyphRunSegment& sized = Glyphs({u"f", u"f"});
  EXPECT_TRUE(sub.ApplyToRun(sized, 0, 0));
  EXPECT_EQ(Result(sized), (Names{u"f_f_i"}));
  // The old item must go, since it would also turn f i into f_i, by position, and the mismatch
  // case would not be reached.
  sub.Items().Clear();
  // One component combination faces two output glyphs, so the position rule gives no pairing and
  // the first glyph, f_i, is used.
  Add(sub, {S(u"f"), S(u"i")}, {Class({u"f_i", u"f_f_i"})});
  TGlyphRunSegment& run = Glyphs({u"f", u"i"});
  EXPECT_TRUE(sub.ApplyToRun(run, 0, 0));
  EXPECT_EQ(Result(run), (Names{u"f_i"}));
  EXPECT_TRUE(Traced(run, u"Warning: Ligature number of input and output items mismatch; using first output glyph"));
}

}  // namespace
}  // namespace glyphtide
