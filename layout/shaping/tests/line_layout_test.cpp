/*
 * Checks where layout puts each glyph record on single lines, in wrapped boxes and in mixed
 * directions, and what hit tests then find. A test adds text to a glyph run, prepares it, may
 * adjust single records, and calls CalcPositions, which turns font units into pixels through the
 * scale and writes the edges and baselines read back afterwards. Adjustments go in before
 * CalcPositions because it reads them. Y grows downwards, so a later line has a larger baseline.
 */
#include "layout/shaping/line_layout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "fontdata/double_rect.h"
#include "fontdata/tag.h"
#include "layout/model/gpos_value.h"
#include "layout/shaping/glyph_run.h"
#include "layout/shaping/tests/shaping_test_font.h"
#include "variations/font_master.h"
#include "variations/font_masters.h"
#include "variations/variation_metrics.h"

namespace glyphtide {
namespace {

using testing::TShapingTestFont;

// Advances 500 (space 250), marks 0; the clipping ascent 800 and descent
// 200 of the default master.
class LineLayoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TVariationMetrics& metrics = Metrics();
    metrics.SetValueAt(VariationMetricsIndex(TTag("hcla")), 800);
    metrics.SetValueAt(VariationMetricsIndex(TTag("hcld")), 200);
  }
  TVariationMetrics& Metrics() { return fFont.Font().FontMasters().DefaultMaster()->Metrics(); }
  // Lays aText out as one line: the two flags after the origin ask for a single line and no
  // wrapping. The run is not cleared first.
  void Lay(TTextView aText, double aScale, TPointF aOrigin, bool aFixBaseLine = false) {
    fRun->AddString(aText, fFont.Layer());
    fRun->Prepare(0);
    fRun->CalcPositions(kRect, aScale, aOrigin, true, false, Metrics(), aFixBaseLine, false, gdmMonochrome);
  }
  std::vector<double> Lefts() const {
    std::vector<double> lefts;
    for (int32_t s = 0; s < fRun->Count(); ++s)
      for (int32_t i = 0; i < fRun->Segment(s).Count(); ++i) lefts.push_back(fRun->Segment(s).Record(i).Left());
    return lefts;
  }
  TGlyphPositioning& Record(int32_t aSegment, int32_t aIndex) { return fRun->Segment(aSegment).Record(aIndex); }

  static constexpr TDoubleRect kRect{16, 12, 424, 108};
  TShapingTestFont fFont{{u"a", 'a'},
                         {u"b", 'b'},
                         {u"space", ' ', TGlyphOpenTypeType::gotBase, 250},
                         {u"alef-hb", 0x05D0},
                         {u"shin-hb", 0x05E9},
                         {u"acutecomb", 0x0301, TGlyphOpenTypeType::gotMark, 0}};
  std::unique_ptr<TGlyphRun> fRun = fFont.NewRun();
};

TEST_F(LineLayoutTest, LeftToRightRecordsFollowThePenWithTheirAdjustments) {
  struct TCase {
    const char* name;
    int16_t xAdvance, xPlacement;
    std::vector<double> lefts;
  };
  // At 0.1 pixels per unit a plain advance is 50 pixels. Kerning takes 50 units off the first, so
  // the pen goes 16, 16 + 45 = 61, 111; a placement of 30 units shifts the first glyph to 19 and
  // leaves the others alone.
  const TCase cases[] = {
      {"plain", 0, 0, {16, 66, 116}},
      {"first kerned by -50", -50, 0, {16, 61, 111}},
      // A placement moves the glyph, not the pen.
      {"first placed by 30", 0, 30, {19, 66, 116}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    fRun->ClearAndInit(false);
    fRun->AddString(u"aba", fFont.Layer());
    fRun->Prepare(0);
    // The constructor takes the placement before the advance, the reverse of the order in TCase.
    Record(0, 0).SetLayoutPosValue(TOTGPOSValue(c.xPlacement, 0, c.xAdvance, 0));
    fRun->CalcPositions(kRect, 0.1, TPointF{16, 12}, true, false, Metrics(), false, false, gdmMonochrome);
    EXPECT_EQ(Lefts(), c.lefts);
    // The right edge counts from the placed left edge: in the last case 19 + 50 = 69, past the pen
    // at 66 where the next glyph starts.
    EXPECT_DOUBLE_EQ(Record(0, 0).Right(), c.lefts[0] + (500 + c.xAdvance) * 0.1);
    EXPECT_DOUBLE_EQ(Record(0, 0).Base(), 12);
    EXPECT_DOUBLE_EQ(Record(0, 0).Top(), 12 - 80);
    EXPECT_DOUBLE_EQ(Record(0, 0).Bottom(), 12 - 20);
    EXPECT_DOUBLE_EQ(Record(0, 1).Scale(), 0.1);
  }
  EXPECT_DOUBLE_EQ(fRun->Scale(), 0.1);
  EXPECT_EQ(fRun->LineCount(), 1);
}

TEST_F(LineLayoutTest, AFixedBaselineStandsTheAscentBelowTheOrigin) {
  // Without the flag the baseline is the origin's y itself. With it the ascent is added first: 800
  // * 0.05 = 40, so 12 becomes 52, and the run reports the moved origin.
  Lay(u"ab", 0.05, TPointF{16, 12}, true);
  EXPECT_DOUBLE_EQ(Record(0, 0).Base(), 12 + 40);
  EXPECT_DOUBLE_EQ(Record(0, 1).Base(), 12 + 40);
  EXPECT_EQ(fRun->Origin(), (TPointF{16, 52}));
  EXPECT_EQ(fRun->Bottom(), 52 - 40);
}

TEST_F(LineLayoutTest, AMarkStandsAtItsBaseMovedByItsAttachment) {
  fRun->AddString(u"a\u0301b", fFont.Layer());
  fRun->Prepare(0);
  Record(0, 1).SetLayoutPosMark(&Record(0, 0), TPoint{-120, 300}, false, false);
  fRun->CalcPositions(kRect, 0.1, TPointF{16, 12}, true, false, Metrics(), false, false, gdmMonochrome);
  const TGlyphPositioning& mark = Record(0, 1);
  // The mark is measured from its base glyph's left edge at 16, not from the pen at 66. A positive
  // y placement raises it, hence the minus in the baseline below.
  EXPECT_DOUBLE_EQ(mark.Left(), 16 + mark.XPlacementMrk() * 0.1 + mark.XPlacementVal() * 0.1);
  EXPECT_DOUBLE_EQ(mark.Base(), 12 - mark.YPlacement() * 0.1);
  // Rules out that the baseline check passes only because nothing was moved.
  EXPECT_NE(mark.YPlacement(), 0);
  // The mark has no advance: b follows a.
  EXPECT_DOUBLE_EQ(Record(0, 2).Left(), 66);
}

TEST_F(LineLayoutTest, SegmentsFollowOneAnotherAndRightToLeftTextRunsBackwards) {
  Lay(u"ab\u05D0\u05E9", 0.1, TPointF{16, 12});
  ASSERT_EQ(fRun->Count(), 2);
  // The Hebrew segment starts where the Latin one ended (16 + 50 + 50)
  // and places its letters from right to left there.
  const TGlyphPositioning& alef = Record(1, 0);
  const TGlyphPositioning& shin = Record(1, 1);
  EXPECT_DOUBLE_EQ(shin.Left(), 116);
  EXPECT_DOUBLE_EQ(alef.Left(), 166);
  EXPECT_DOUBLE_EQ(fRun->Segment(1).NextPos().Left, alef.Right());
}

TEST_F(LineLayoutTest, AnEmptyRunKeepsItsLastLayout) {
  // Marker values that a layout at scale 0.1 would overwrite; with no records CalcPositions leaves
  // them alone.
  fRun->SetScale(3);
  fRun->SetLineCount(7);
  fRun->CalcPositions(kRect, 0.1, TPointF{16, 12}, true, false, Metrics(), true, false, gdmMonochrome);
  EXPECT_DOUBLE_EQ(fRun->Scale(), 3);
  EXPECT_EQ(fRun->LineCount(), 7);
}

// Wrapped layout at 0.1 pixels per unit: letters 50 pixels, a space 25.
class WrapTest : public LineLayoutTest {
 protected:
  void Wrap(TTextView aText, TDoubleRect aRect, TPointF aOrigin = TPointF{0, 100}, double aScale = 0.1) {
    fRun->AddString(aText, fFont.Layer());
    fRun->Prepare(0);
    fRun->CalcPositions(aRect, aScale, aOrigin, false, true, Metrics(), false, false, gdmMonochrome);
  }
  // Per record: its line (from the first baseline) and its left edge.
  std::vector<std::pair<int32_t, double>> Lines() {
    // Needs at least one record, a line height other than zero and a first baseline at 100, the
    // default origin of Wrap. Rounding absorbs floating-point error.
    const double h = Record(0, 0).LineHeight();
    std::vector<std::pair<int32_t, double>> lines;
    for (int32_t s = 0; s < fRun->Count(); ++s)
      for (int32_t i = 0; i < fRun->Segment(s).Count(); ++i) {
        const TGlyphPositioning& record = fRun->Segment(s).Record(i);
        lines.emplace_back(int32_t(std::lround((record.Base() - 100) / h)), record.Left());
      }
    return lines;
  }
};

TEST_F(WrapTest, AWordThatDoesNotFitMovesDownAndTheSpaceStaysBehind) {
  Wrap(u"ab ab ab", TDoubleRect{0, 0, 160, 1000});
  ASSERT_GT(Record(0, 0).LineHeight(), 0);
  using L = std::vector<std::pair<int32_t, double>>;
  EXPECT_EQ(Lines(), (L{{0, 0}, {0, 50}, {0, 100}, {1, 0}, {1, 50}, {1, 100}, {2, 0}, {2, 50}}));
  EXPECT_EQ(fRun->LineCount(), 3);
}

TEST_F(WrapTest, AWordWiderThanTheBoxBreaksBeforeTheGlyphThatOverflows) {
  Wrap(u"aaaa", TDoubleRect{0, 0, 120, 1000});
  using L = std::vector<std::pair<int32_t, double>>;
  EXPECT_EQ(Lines(), (L{{0, 0}, {0, 50}, {1, 0}, {1, 50}}));
}

TEST_F(WrapTest, AGlyphWiderThanTheBoxGetsItsOwnLine) {
  Wrap(u"ab", TDoubleRect{0, 0, 30, 1000});
  using L = std::vector<std::pair<int32_t, double>>;
  EXPECT_EQ(Lines(), (L{{0, 0}, {1, 0}}));
  EXPECT_EQ(fRun->LineCount(), 2);
}

TEST_F(WrapTest, HostileBoxesAndAdvancesEndWithOneRecordPerLineAtLeast) {
  struct TCase {
    const char* name;
    TDoubleRect rect;
    int16_t xAdvance;
  };
  // No glyph fits in any of these boxes, so a line has to take one glyph regardless for the layout
  // to end. The last case has 30000 + 500 units, or 3050 pixels, in a box of 400.
  const TCase cases[] = {{"1-pixel box", {0, 0, 1, 1000}, 0},
                         {"zero-width box", {0, 0, 0, 1000}, 0},
                         {"negative-width box", {0, 0, -500, 1000}, 0},
                         {"advance of 30,000", {0, 0, 400, 1000}, 30000}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    fRun = fFont.NewRun();
    fRun->AddString(u"abab", fFont.Layer());
    fRun->Prepare(0);
    for (int32_t i = 0; i < 4; ++i) Record(0, i).SetLayoutPosValue(TOTGPOSValue(0, 0, c.xAdvance, 0));
    fRun->CalcPositions(c.rect, 0.1, TPointF{0, 100}, false, true, Metrics(), false, false, gdmMonochrome);
    const auto lines = Lines();
    for (size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i].first, int32_t(i));
    EXPECT_EQ(fRun->LineCount(), 4);
  }
}

TEST_F(WrapTest, TenThousandShortWordsTakeALineEach) {
  std::u16string text;
  for (int32_t i = 0; i < 10000; ++i) text += u"ab ";
  Wrap(text, TDoubleRect{0, 0, 160, 1e9});
  EXPECT_EQ(fRun->LineCount(), 10000);
  const TGlyphPositioning& last = fRun->Segment(0).Record(29997);  // the last word's first letter
  EXPECT_DOUBLE_EQ(last.Left(), 0);
  // The comparison allows only four units in the last place, so rounding error piled up over 9999
  // steps could fail it.
  EXPECT_DOUBLE_EQ(last.Base(), 100 + 9999.0 * last.LineHeight());
}

TEST_F(WrapTest, ASingleLineLayoutNeverBreaks) {
  fRun->AddString(u"ab ab ab", fFont.Layer());
  fRun->Prepare(0);
  fRun->CalcPositions(TDoubleRect{0, 0, 160, 1000}, 0.1, TPointF{0, 100}, true, true, Metrics(), false, false,
                      gdmMonochrome);
  for (const auto& [line, left] : Lines()) EXPECT_EQ(line, 0);
  EXPECT_EQ(fRun->LineCount(), 1);
}

TEST_F(WrapTest, OneLineCountsOneFromItsBaselineWhereverItStands) {
  Lay(u"ab", 0.1, TPointF{16, 100});
  EXPECT_EQ(fRun->LineCount(), 1);
}

TEST_F(WrapTest, ABadScaleFailsBeforeAnythingChanges) {
  Lay(u"ab", 0.1, TPointF{16, 12});
  const double left = Record(0, 1).Left();
  // NaN fails every ordered comparison and infinity is greater than zero, so a plain test for zero
  // or less would let both through.
  for (double scale : {0.0, -1.0, std::nan(""), std::numeric_limits<double>::infinity()}) {
    SCOPED_TRACE(scale);
    EXPECT_THROW(
        fRun->CalcPositions(kRect, scale, TPointF{0, 0}, true, false, Metrics(), false, false, gdmMonochrome),
        EShapingError);
    EXPECT_EQ(fRun->Scale(), 0.1);
    EXPECT_EQ(Record(0, 1).Left(), left);
  }
}

TEST_F(WrapTest, HitTestsFindMarksFirstAndNothingAtScaleZero) {
  // Squares 10 pixels wide, 5 pixels into each cell: 'a' at 5..15, the
  // unattached mark and 'b' both at 55..65.
  Lay(u"a\u0301b", 0.1, TPointF{0, 100});
  EXPECT_EQ(fRun->GlyphAtPos(60, 95, false), &Record(0, 1));
  EXPECT_EQ(fRun->GlyphAtPos(10, 95, true), &Record(0, 0));
  // 30 lies inside the advance cell of a, 0 to 50, but outside its ink, so hits go by the outline.
  EXPECT_EQ(fRun->GlyphAtPos(30, 95, true), nullptr);
  TGlyphPositioningList inRect;
  fRun->AddGlyphsInRect(TRect{0, 80, 20, 99}, inRect);
  EXPECT_EQ(inRect, (TGlyphPositioningList{&Record(0, 0)}));
  inRect.clear();
  fRun->AddGlyphsInRect(TRect{55, 80, 70, 99}, inRect);
  EXPECT_EQ(inRect, (TGlyphPositioningList{&Record(0, 1), &Record(0, 2)}));
  // SetScale accepts the zero that CalcPositions refuses. A pixel cannot be turned back into font
  // units at this scale, so nothing is hit.
  fRun->SetScale(0);
  EXPECT_EQ(fRun->GlyphAtPos(10, 95, false), nullptr);
}

TEST_F(WrapTest, AllInstancesPlacesTheFirstRecordWithMargins) {
  fRun->SetAllInstances(true);
  fRun->AddString(u"a", fFont.Layer());
  fRun->Prepare(0);
  fRun->CalcPositions(kRect, 0.1, TPointF{16, 100}, true, false, Metrics(), false, false, gdmMonochrome);
  const double margin = (fFont.Font().GlobalMetrics().UnitsPerEm() / 8) * 0.1;
  // The square's ink runs from 50 to 150 units.
  EXPECT_DOUBLE_EQ(Record(0, 0).Left(), 16 + margin - 5);
  // Left plus the 5 pixels before the ink is 16 + margin, so the ink starts one margin after the
  // origin, and the width is the 10 pixels of ink with a margin on either side.
  EXPECT_DOUBLE_EQ(Record(0, 0).Right(), Record(0, 0).Left() + 2 * margin + 10);
}

TEST_F(LineLayoutTest, ResetPositionsDropsTheAdjustments) {
  Lay(u"ab", 0.1, TPointF{16, 12});
  Record(0, 0).SetLayoutPosValue(TOTGPOSValue(0, 0, -50, 0));
  fRun->ResetPositions();
  EXPECT_EQ(Record(0, 0).XAdvance(), 0);
  // With the kerning of -50 still in place b would land at 61 instead of 66.
  fRun->CalcPositions(kRect, 0.1, TPointF{16, 12}, true, false, Metrics(), false, false, gdmMonochrome);
  EXPECT_EQ(Lefts(), (std::vector<double>{16, 66}));
}

}  // namespace
}  // namespace glyphtide
