/*
 * Checks single glyph records: the character facts taken from the code point, widths, the adding
 * of positioning values, cursive and mark links, and hit tests on layout values set by hand.
 * Records are made through a run on the shared standard font, without shaping, so each number
 * follows from the glyph and the values the test sets. The last tests cover merging record lists
 * and the text forms.
 */
#include "layout/shaping/glyph_positioning.h"

#include <gtest/gtest.h>

#include "layout/model/gpos_value.h"
#include "layout/shaping/tests/shaping_test_font.h"

namespace glyphtide {
namespace {

using testing::StandardFont;

class GlyphPositioningTest : public ::testing::Test {
 protected:
  // The record belongs to fRun. Tests keep the reference while they add more records, so the run
  // must not move the ones it already has. A code point of -1 stands for a glyph without a
  // character.
  TGlyphPositioning& Add(const char16_t* aGlyph, int32_t aCodepoint) {
    return fRun->AddGlyph(StandardFont().Glyph(aGlyph), nullptr, aCodepoint, true, StandardFont().Layer());
  }
  std::unique_ptr<TGlyphRun> fRun = StandardFont().NewRun();
};

// The first case has no code point and falls back to unknown, unassigned and non-joining. Both
// marks are transparent to joining, whatever their script.
TEST_F(GlyphPositioningTest, CharacterFactsByCodepoint) {
  struct TCase {
    const char16_t* fGlyph;
    int32_t fCodepoint;
    TBidiClass fBidi;
    TGeneralCategory fCategory;
    uint8_t fJoining;
  };
  for (const TCase& c : {TCase{u"a.alt", -1, bcUnknown, gcUnassigned, jtNonJoining},
                         TCase{u"a", 'a', bcLeftToRight, gcLowercaseLetter, jtNonJoining},
                         TCase{u"beh-ar", 0x0628, bcArabicLetter, gcOtherLetter, jtDual},
                         TCase{u"alef-ar", 0x0627, bcArabicLetter, gcOtherLetter, jtRight},
                         TCase{u"fatha-ar", 0x064E, bcNonspacingMark, gcNonspacingMark, jtTransparent},
                         TCase{u"acutecomb", 0x0301, bcNonspacingMark, gcNonspacingMark, jtTransparent}}) {
    const TGlyphPositioning& record = Add(c.fGlyph, c.fCodepoint);
    EXPECT_EQ(record.BidiClass(), c.fBidi) << ToUtf8(c.fGlyph);
    EXPECT_EQ(record.OriginalGeneralCategory(), c.fCategory) << ToUtf8(c.fGlyph);
    EXPECT_EQ(record.JoiningType(), c.fJoining) << ToUtf8(c.fGlyph);
  }
}

TEST_F(GlyphPositioningTest, MarksAndLineBreaksTakeNoWidth) {
  const TGlyphPositioning& mark = Add(u"acutecomb", 0x0301);
  EXPECT_EQ(mark.AdvanceWidth(), 0);
  EXPECT_EQ(mark.TotalBaseWidth(), 0);
  EXPECT_EQ(mark.LeftSideBearing(), 0);
  const TGlyphPositioning* newline = fRun->AddChar(10, nullptr, StandardFont().Layer());
  ASSERT_NE(newline, nullptr);
  EXPECT_EQ(newline->GlyphName(), u"newline");
  EXPECT_EQ(newline->AdvanceWidth(), 0);
  EXPECT_TRUE(newline->IsNewLine());
  TGlyphPositioning& base = Add(u"a", 'a');
  EXPECT_EQ(base.AdvanceWidth(), 500);
  EXPECT_EQ(base.LeftSideBearing(), 50);
  // The advance value counts towards the total width: 500 - 40 = 460.
  base.SetLayoutPosValue(TOTGPOSValue(0, 0, -40, 0));
  EXPECT_EQ(base.TotalBaseWidth(), 460);
}

TEST_F(GlyphPositioningTest, ValuesAddUpAndWrapAt16Bits) {
  TGlyphPositioning& record = Add(u"a", 'a');
  record.SetLayoutPosValue(TOTGPOSValue(10, 20, 30, 40));
  // The x advances add up to 32797, which does not fit 16 bits and wraps to 32797 - 65536 =
  // -32739. The text form below shows the wrapped number.
  record.SetLayoutPosValue(TOTGPOSValue(1, 2, 32767, 4));
  EXPECT_EQ(record.XPlacementVal(), 11);
  EXPECT_EQ(record.YPlacement(), 22);
  EXPECT_EQ(record.XAdvance(), static_cast<int16_t>(30 + 32767));
  EXPECT_EQ(record.YAdvance(), 44);
  EXPECT_EQ(record.PositioningToText(), u"a (Base) :xy (11, 22) wh (-32739, 44)");
}

TEST_F(GlyphPositioningTest, AMarkAttachmentBreaksTheCursiveLinks) {
  TGlyphPositioning& first = Add(u"a", 'a');
  TGlyphPositioning& second = Add(u"b", 'b');
  // With the third argument true the call makes a cursive link, recorded at both ends; the
  // alignment flag lands on the earlier record.
  second.SetLayoutPosMark(&first, TPoint{5, 7}, true, true);
  EXPECT_EQ(first.ConnectGlyphCursNext(), &second);
  EXPECT_EQ(second.ConnectGlyphCursPrev(), &first);
  EXPECT_TRUE(first.NeedsCursAlignment);
  // With it false the same pair becomes a mark attachment and both cursive ends are cleared. The x
  // offset is kept apart from the normal placement, and y is 9, not 7 + 9, so nothing of the
  // earlier offset is left.
  second.SetLayoutPosMark(&first, TPoint{-3, 9}, false, false);
  EXPECT_EQ(first.ConnectGlyphCursNext(), nullptr);
  EXPECT_EQ(second.ConnectGlyphCursPrev(), nullptr);
  EXPECT_EQ(second.PlacementGlyphMarkPos(), &first);
  EXPECT_EQ(second.XPlacementMrk(), -3);
  EXPECT_EQ(second.XPlacementVal(), 0);
  EXPECT_EQ(second.YPlacement(), 9);
}

TEST_F(GlyphPositioningTest, CursForceBaselineSetsTheChainStart) {
  TGlyphPositioning& a = Add(u"a", 'a');
  TGlyphPositioning& b = Add(u"b", 'b');
  TGlyphPositioning& c = Add(u"c", 'c');
  b.SetLayoutPosMark(&a, TPoint{0, 30}, true, false);
  c.SetLayoutPosMark(&b, TPoint{0, 12}, true, true);
  // Called on the last record, it changes the first: a moves by -42, which cancels the 30 and 12
  // added along the chain, so that c ends at 0.
  c.CursForceBaseline();
  EXPECT_EQ(a.YPlacement(), -(30 + 12));
}

TEST_F(GlyphPositioningTest, PositionsAndHitTestsOnSetValues) {
  TGlyphPositioning& record = Add(u"a", 'a');
  TGlyphPositioning::TLayoutValues values;
  values.Left = 10;
  values.Right = 60;
  values.Base = 100;
  values.Top = 20;
  values.Bottom = 120;
  values.Scale = 0.5;
  record.SetLayoutValues(values);
  EXPECT_EQ(record.GetGlyphDrawPos(), (TPointF{10, 100}));
  // The square (50..150, 0..100) at half size: x 35..85, y 50..100.
  const TDoubleRect& box = record.RetrieveBoundingBox();
  // The left edge is 10 + 50 * 0.5. Top is the larger number here because glyph heights are
  // subtracted from the base line: 100 - 0 for Top and 100 - 100 * 0.5 for Bottom.
  EXPECT_DOUBLE_EQ(box.Left, 35);
  EXPECT_DOUBLE_EQ(box.Right, 85);
  EXPECT_DOUBLE_EQ(box.Top, 100);
  EXPECT_DOUBLE_EQ(box.Bottom, 50);
  // Points are given divided by the scale.
  EXPECT_TRUE(record.InBoundingBox(TPointF{120, 150}));
  // Halved, the point is (30, 75), left of the box's 35. The point before it becomes (60, 75) and
  // is inside.
  EXPECT_FALSE(record.InBoundingBox(TPointF{60, 150}));
  EXPECT_TRUE(record.GlyphAtPos(TPointF{120, 150}, true));
  // The cell is the layout rectangle, 10..60 by 20..120, not the glyph's box. (20, 50) halves to
  // (10, 25), and the left edge itself counts; (20, 30) gives y 15, above the top.
  EXPECT_TRUE(record.InCell(TPointF{20, 50}));
  EXPECT_FALSE(record.InCell(TPointF{20, 30}));
  EXPECT_TRUE(record.GlyphInRect(TRect{80, 90, 200, 200}));
  EXPECT_FALSE(record.GlyphInRect(TRect{86, 0, 200, 40}));
  EXPECT_EQ(record.SelectedRect(), (TRect{10, 20, 60, 120}));
  record.Scroll(5, -10);
  EXPECT_EQ(record.SelectedRect(), (TRect{15, 10, 65, 110}));
  // The bounding box has to follow the scroll: 35 + 5.
  EXPECT_DOUBLE_EQ(record.RetrieveBoundingBox().Left, 40);
  record.Offset(1, 2);
  // Scroll and Offset add up: 10 + 5 + 1 = 16 and 100 - 10 + 2 = 92.
  EXPECT_EQ(record.GetGlyphDrawPos(), (TPointF{16, 92}));
  record.ResetPosition();
  EXPECT_EQ(record.GetGlyphDrawPos(), (TPointF{0, 0}));
  EXPECT_NE(record.ExtendedGlyphInfo().find(u"a glyphtype: Base pos(0.00, 0.00) lsb: 50 aw: 500"), TText::npos);
}

TEST_F(GlyphPositioningTest, MergeIsTheSymmetricDifference) {
  TGlyphPositioning* a = &Add(u"a", 'a');
  TGlyphPositioning* b = &Add(u"b", 'b');
  TGlyphPositioning* c = &Add(u"c", 'c');
  TGlyphPositioningList list;
  list.assign({a, b});
  TGlyphPositioningList other;
  other.assign({b, c});
  list.Merge(other);
  EXPECT_EQ(list, (TGlyphPositioningList{a, c}));
  // Merging a list with itself finds every record in both and must leave none, although the list
  // read is the one being changed.
  list.Merge(list);
  EXPECT_TRUE(list.empty());
}

TEST_F(GlyphPositioningTest, TextForms) {
  EXPECT_EQ(Add(u"a", 'a').ToText(), u"a");
  // Without a code point the text is the escaped glyph name, since there is no character to write.
  EXPECT_EQ(Add(u"a.alt", -1).ToText(), u"/a.alt");
  EXPECT_EQ(Add(u"comp", -1).GlyphType(), u"Component");
}

}  // namespace
}  // namespace glyphtide
