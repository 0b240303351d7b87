// The result operations lookups write their matches through.
#include <gtest/gtest.h>

#include "layout/model/gpos_anchor.h"
#include "layout/model/gpos_value.h"
#include "layout/shaping/glyph_run.h"
#include "layout/shaping/tests/shaping_test_font.h"
#include "layout/shaping/tests/shaping_trace_context.h"

namespace glyphtide {
namespace {

using testing::StandardFont;
using testing::TTraceContext;

// Builds segments straight from glyph names, without text or shaping, and calls the Store methods
// on them by hand. The tests then check what those methods keep in step: the records, the run
// index and the trace actions.
class ResultsTest : public ::testing::Test {
 protected:
  // Adds a new segment at each call, with the script tag chosen from aBidi: latn for left to
  // right, arab for everything else. The trace context is opened on the new segment before a test
  // stores anything.
  TGlyphRunSegment& Glyphs(std::initializer_list<const char16_t*> aNames, TBidiClass aBidi = bcLeftToRight) {
    TGlyphRunSegment& segment =
        fRun->AddSegment(TOpenTypeScriptTag(OTSignature(aBidi == bcLeftToRight ? "latn" : "arab")), aBidi,
                         StandardFont().Layer());
    for (const char16_t* name : aNames) {
      TGlyphContainer* glyph = StandardFont().Glyph(name);
      segment.AddGlyphPositioning(std::make_unique<TGlyphPositioning>(&segment, glyph, StandardFont().Layer(),
                                                                      nullptr, glyph->FirstCodePoint()));
    }
    fContext.Open(segment);
    return segment;
  }
  TGlyphContainer* G(const char16_t* aName) { return StandardFont().Glyph(aName); }
  std::unique_ptr<TGlyphRun> fRun = StandardFont().NewRun();
  TTraceContext fContext{&StandardFont().Font().FeatureSet()};
};

TEST_F(ResultsTest, PairMovesTheRunIndexOnlyWithASecondValue) {
  struct TCase {
    TOTGPOSValue fFirst, fSecond;
    bool fFormat2;
    int32_t fRunIndex;
    const char16_t* fTrace;
  };
  // The flag moves the run index, not the value: the third case has an empty second value and
  // still ends on 1. With the flag off the index stays on 0, so the second glyph can begin the
  // next pair.
  for (const TCase& c : {TCase{TOTGPOSValue(0, 0, -50, 0), TOTGPOSValue(), false, 0, u"kern value (-50)"},
                         TCase{TOTGPOSValue(0, 0, -50, 0), TOTGPOSValue(5, 0, 0, 0), true, 1,
                               u"wh (-50, 0) xy (5, 0)"},
                         TCase{TOTGPOSValue(), TOTGPOSValue(), true, 1, u"no change"},
                         TCase{TOTGPOSValue(3, 4, 0, 0), TOTGPOSValue(), false, 0, u"xy (3, 4)"}}) {
    fRun->ClearAndInit(false);
    TGlyphRunSegment& s = Glyphs({u"A", u"B"});
    s.StorePair(0, 1, nullptr, G(u"A"), G(u"B"), c.fFirst, c.fSecond, c.fFormat2);
    EXPECT_EQ(s.RunIndex(), c.fRunIndex) << ToUtf8(c.fTrace);
    EXPECT_EQ(s.Record(0).XAdvance(), c.fFirst.XAdvance());
    // The second record points back to the first in every case, even where no value changes.
    EXPECT_EQ(s.Record(1).PlacementGlyphAdjkPos(), &s.Record(0));
    ASSERT_NE(s.Record(0).LastAction(), nullptr);
    // One action describes the pair, and both records share the same object.
    EXPECT_EQ(s.Record(0).LastAction(), s.Record(1).LastAction());
    EXPECT_EQ(s.Record(0).LastAction()->DisplayName(), u"Index 0 1 : A B -> " + TText(c.fTrace));
  }
}

TEST_F(ResultsTest, RightToLeftKernValueText) {
  TGlyphRunSegment& s = Glyphs({u"beh-ar", u"beh-ar"}, bcArabicLetter);
  // In right-to-left text kerning shows as a placement equal to the advance, here -30 and -30. The
  // advance alone, as on record 1, is written as wh.
  s.StoreSingle(0, nullptr, G(u"beh-ar"), TOTGPOSValue(-30, 0, -30, 0));
  s.StoreSingle(1, nullptr, G(u"beh-ar"), TOTGPOSValue(0, 0, -30, 0));
  s.StoreSingle(1, nullptr, G(u"beh-ar"), TOTGPOSValue());
  EXPECT_EQ(s.Record(0).LastAction()->DisplayName(), u"Index 0 : beh-ar -> kern value (-30)");
  ASSERT_EQ(s.Record(1).Actions().size(), 2u);
  EXPECT_EQ(s.Record(1).Actions()[0]->DisplayName(), u"Index 1 : beh-ar -> wh (-30, 0)");
  EXPECT_EQ(s.Record(1).Actions()[1]->DisplayName(), u"Index 1 : beh-ar -> no change");
  EXPECT_EQ(s.RunIndex(), 1);
}

TEST_F(ResultsTest, LigatureNumbersItsComponentsMarks) {
  TGlyphRunSegment& s = Glyphs({u"f", u"acutecomb", u"f", u"i", u"acutecomb", u"gravecomb", u"a"});
  // The components need not be adjacent: the acute at 1 stays between them. Records 2 and 3 go,
  // which leaves 7 - 2 = 5, with the ligature at 0, the marks at 1 to 3 and a at 4.
  TGlyphPositioningList components{&s.Record(0), &s.Record(2), &s.Record(3)};
  s.StoreSubstitutionLigature(0, nullptr, components, false, G(u"f_f_i"));
  ASSERT_EQ(s.Count(), 5);
  EXPECT_EQ(s.Record(0).GlyphName(), u"f_f_i");
  EXPECT_EQ(s.Record(0).LigatureIndex(), 2);
  struct TCase {
    int32_t fIndex, fLigature, fComponent;
  };
  // Each mark takes the ligature's index, 2, and the component it followed, counted from 0: the
  // first acute belongs to the first f, the last two marks to the i.
  for (const TCase& c : {TCase{1, 2, 0}, TCase{2, 2, 2}, TCase{3, 2, 2}}) {
    EXPECT_EQ(s.Record(c.fIndex).LigatureIndex(), c.fLigature) << c.fIndex;
    EXPECT_EQ(s.Record(c.fIndex).ComponentIndex(), c.fComponent) << c.fIndex;
  }
  EXPECT_EQ(s.Record(0).LastAction()->DisplayName(), u"Index 0 : f f i  -> f_f_i");
  EXPECT_EQ(s.RunIndex(), 0);
  EXPECT_EQ(s.LigatureIndexCounter(), 2);
}

TEST_F(ResultsTest, MarkLigatureChangesNoNumbers) {
  TGlyphRunSegment& s = Glyphs({u"f", u"i", u"acutecomb"});
  TGlyphPositioningList components{&s.Record(0), &s.Record(1)};
  s.StoreSubstitutionLigature(0, nullptr, components, true, G(u"f_i"));
  // Unlike after a base ligature, the counter stays at 1 and the mark that follows gets no
  // ligature or component index.
  EXPECT_EQ(s.LigatureIndexCounter(), 1);
  EXPECT_EQ(s.Record(1).LigatureIndex(), 0);
  EXPECT_EQ(s.Record(1).ComponentIndex(), 0);
}

TEST_F(ResultsTest, BadLigatureComponentsRaiseBeforeAnyChange) {
  TGlyphRunSegment& s = Glyphs({u"f", u"i"});
  TGlyphRunSegment& other = Glyphs({u"a"});
  // In turn: no components, a first component that is not the record at index 0, the same record
  // twice, and a record of another segment.
  for (const TGlyphPositioningList& components :
       {TGlyphPositioningList{}, TGlyphPositioningList{&s.Record(1)}, TGlyphPositioningList{&s.Record(0), &s.Record(0)},
        TGlyphPositioningList{&s.Record(0), &other.Record(0)}}) {
    EXPECT_THROW(s.StoreSubstitutionLigature(0, nullptr, components, false, G(u"f_i")), EShapingError);
    EXPECT_EQ(s.Count(), 2);
    EXPECT_EQ(s.LigatureIndexCounter(), 1);
  }
}

TEST_F(ResultsTest, MultipleSubstitutionEndsOnTheLastOutput) {
  TGlyphRunSegment& s = Glyphs({u"a", u"b"});
  // The outputs inherit this index from the record they replace.
  s.Record(0).SetLigatureIndex(7);
  s.StoreSubstitutionMultiple(0, nullptr, G(u"a"), {G(u"f"), G(u"i"), G(u"a.alt")});
  ASSERT_EQ(s.Count(), 4);
  EXPECT_EQ(s.Record(0).GlyphName(), u"f");
  EXPECT_EQ(s.Record(2).GlyphName(), u"a.alt");
  EXPECT_EQ(s.Record(2).LigatureIndex(), 7);
  EXPECT_EQ(s.Record(2).OriginalGeneralCategory(), gcLowercaseLetter);
  // The index ends on the last output, 0 + 3 - 1 = 2, so a step forward from there reaches b at 3
  // and skips the new glyphs.
  EXPECT_EQ(s.RunIndex(), 2);
  EXPECT_EQ(s.Record(0).LastAction()->DisplayName(), u"Index 0 : a -> f i a.alt");
}

TEST_F(ResultsTest, MultipleSubstitutionWithoutOutputDeletes) {
  TGlyphRunSegment& s = Glyphs({u"a", u"b"});
  s.StoreSubstitutionMultiple(0, nullptr, G(u"a"), {});
  ASSERT_EQ(s.Count(), 1);
  // By the same sum, no outputs would give 0 + 0 - 1 = -1. The index stays at 0, and the second
  // warning below reports that.
  EXPECT_EQ(s.RunIndex(), 0);
  const TOTLFDebugActions& sub = *s.DebugData().CurrentLookupSub();
  ASSERT_EQ(sub.Count(), 2);
  EXPECT_EQ(sub.Child(0).DisplayName(),
            u"Warning: Substitution (index 0 - a) is used as delete which is strongly discouraged");
  EXPECT_EQ(sub.Child(1).DisplayName(), u"Warning: Illegal run index update!");
}

TEST_F(ResultsTest, SingleSubstitutionKeepsTheCharacterFacts) {
  TGlyphRunSegment& s = Glyphs({u"beh-ar"}, bcArabicLetter);
  s.StoreSingle(0, nullptr, G(u"beh-ar"), TOTGPOSValue(0, 0, 5, 0));
  // The new record takes over the old one's character properties and its list of actions, so a.alt
  // still counts as a dual-joining Arabic letter.
  s.StoreSubstitutionSingle(0, nullptr, G(u"beh-ar"), G(u"a.alt"));
  ASSERT_EQ(s.Count(), 1);
  const TGlyphPositioning& record = s.Record(0);
  EXPECT_EQ(record.GlyphName(), u"a.alt");
  EXPECT_EQ(record.BidiClass(), bcArabicLetter);
  EXPECT_EQ(record.JoiningType(), jtDual);
  EXPECT_EQ(record.OriginalGeneralCategory(), gcOtherLetter);
  ASSERT_EQ(record.Actions().size(), 2u);
  EXPECT_EQ(record.Actions()[1]->DisplayName(), u"Index 0 : beh-ar -> a.alt");
}

TEST_F(ResultsTest, MarkAttachmentByAnchorDifference) {
  TGlyphRunSegment& s = Glyphs({u"f_i", u"acutecomb", u"acutecomb"});
  const TOTGPOSAnchor base(300, 700), mark(100, 650);
  TOTGPOSAnchor placeholder;
  placeholder.SetIsNULL(true);
  s.StoreMark(0, 1, nullptr, nullptr, G(u"f_i"), G(u"acutecomb"), 2, &base, &mark, false, false);
  EXPECT_EQ(s.Record(1).PlacementGlyphMarkPos(), &s.Record(0));
  // Base anchor minus mark anchor: 300 - 100 = 200 and 700 - 650 = 50.
  EXPECT_EQ(s.Record(1).XPlacementMrk(), 200);
  EXPECT_EQ(s.Record(1).YPlacement(), 50);
  EXPECT_EQ(s.Record(1).LastAction()->DisplayName(), u"Index 0 1 : f_i acutecomb (ligComp 2) -> (200, 50)");
  // A NULL anchor attaches nothing, but the trace says so and the run index still moves on to the
  // mark. Component 0 is left out of the text.
  s.StoreMark(0, 2, nullptr, nullptr, G(u"f_i"), G(u"acutecomb"), 0, &base, &placeholder, false, false);
  EXPECT_EQ(s.Record(2).PlacementGlyphMarkPos(), nullptr);
  EXPECT_EQ(s.Record(2).LastAction()->DisplayName(), u"Index 0 2 : f_i acutecomb -> (NULL)");
  EXPECT_EQ(s.RunIndex(), 2);
}

TEST_F(ResultsTest, AlignCursiveSetsTheChainToTheBaseline) {
  TGlyphRunSegment& s = Glyphs({u"beh-ar", u"beh-ar", u"beh-ar"}, bcArabicLetter);
  const TOTGPOSAnchor exit1(0, 100), entry1(500, 60), exit2(0, 80), entry2(500, 20);
  s.StoreMark(0, 1, nullptr, nullptr, nullptr, nullptr, 0, &exit1, &entry1, true, true);
  s.StoreMark(1, 2, nullptr, nullptr, nullptr, nullptr, 0, &exit2, &entry2, true, true);
  EXPECT_TRUE(s.Record(0).NeedsCursAlignment);
  s.AlignCursive();
  // Exit minus entry height gives each step: 100 - 60 = 40 and 80 - 20 = 60. The first glyph of
  // the chain takes both, with the sign turned.
  EXPECT_EQ(s.Record(0).YPlacement(), -(40 + 60));
  EXPECT_FALSE(s.Record(0).NeedsCursAlignment);
}

TEST_F(ResultsTest, ResultIndexesOutsideTheRecordsRaise) {
  TGlyphRunSegment& s = Glyphs({u"a"});
  // Index 0 exists and 1 does not, so the second index of a pair is checked too.
  EXPECT_THROW(s.StorePair(0, 1, nullptr, nullptr, nullptr, TOTGPOSValue(), TOTGPOSValue(), true), EShapingError);
  EXPECT_THROW(s.StoreSingle(-1, nullptr, nullptr, TOTGPOSValue()), EShapingError);
  EXPECT_THROW(s.StoreMark(0, 3, nullptr, nullptr, nullptr, nullptr, 0, nullptr, nullptr, false, false),
               EShapingError);
  EXPECT_THROW(s.StoreSubstitutionSingle(1, nullptr, G(u"a"), G(u"b")), EShapingError);
  EXPECT_THROW(s.StoreSubstitutionMultiple(2, nullptr, G(u"a"), {G(u"b")}), EShapingError);
  EXPECT_EQ(s.Count(), 1);
}

}  // namespace
}  // namespace glyphtide
