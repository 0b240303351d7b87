// Point editing with its undo records, segment edits, and matching a
// layer's elements to a main layer's.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "fontdata/font_stream.h"
#include "fontdata/project_stream_values.h"
#include "foundation/streams.h"
#include "geometry/point_selection.h"
#include "outline/outline_base.h"
#include "outline/tests/outline_test_font.h"

namespace glyphtide {
namespace {

using testing::TTestFont;
using testing::TTestGlyph;

// The corners run bottom left, top left, top right, bottom right. The tests rely on these indexes:
// point 0 is (left, bottom) and point 2 is (right, top).
TContour& AddRect(TOutlineElements& aElements, double aLeft, double aBottom, double aRight, double aTop) {
  TContour& contour = aElements.AddPath(bcQuadraticTTF)->Contour();
  contour.AddNewPointDouble(aLeft, aBottom, true);
  contour.AddNewPointDouble(aLeft, aTop, true);
  contour.AddNewPointDouble(aRight, aTop, true);
  contour.AddNewPointDouble(aRight, aBottom, true);
  return contour;
}

// The undo stream decides what happens to an emptied path: with one the path leaves the list,
// without one it stays with no points.
TEST(PointEditing, DeletingEveryPointOfAPathWithAnUndoRecordRemovesIt) {
  for (const bool undo : {true, false}) {
    TOutlineElements elements(nullptr);
    AddRect(elements, 0, 0, 100, 100);
    AddRect(elements, 200, 0, 300, 100);
    elements.AddComponent();
    TPointSelection selection;
    // Selects all four points of the second path. The two selections after it name no point that
    // exists and must be passed over without harm.
    for (int32_t p = 0; p < 4; ++p) selection.AddSelection(1, p);
    selection.AddSelection(2, 0);   // a component: no points
    selection.AddSelection(7, 0);   // no such element
    int changes = 0;
    elements.OnChange = [&](TOutlineElements&) { ++changes; };
    TMemoryStream stream;
    elements.DoDeletePoints(selection, false, 0, undo ? &stream : nullptr);
    EXPECT_GT(changes, 0);
    if (!undo) {
      ASSERT_EQ(elements.Count(), 3);
      EXPECT_EQ(elements[1]->AsPath()->Contour().Count(), 0);
      continue;
    }
    ASSERT_EQ(elements.Count(), 2);
    EXPECT_EQ(elements[0]->AsPath()->Contour().Count(), 4);
    stream.SetPosition(0);
    // The record opens with the number of elements before the deletion, 3 and not the 2 that
    // remain, followed by one tag byte for each element in list order.
    EXPECT_EQ(ReadInteger(stream), 3);
    EXPECT_EQ(ReadByte(stream), 0);  // untouched path
    EXPECT_EQ(ReadByte(stream), 2);  // every point went: the whole contour follows
    TContour saved(bcQuadraticTTF);
    // Loading must consume exactly the saved contour, or the next byte read would not be the
    // component's tag.
    saved.LoadFromStream(stream);
    EXPECT_EQ(saved.Count(), 4);
    EXPECT_EQ(saved[2]->Coordinate, (TCoordinatePoint{300, 100}));
    EXPECT_EQ(ReadByte(stream), 0);  // the component
    EXPECT_EQ(stream.Position(), stream.Size());
  }
}

// The empty path is not selected, yet it gets tag 2 and is removed. The rectangle loses one point
// of four and moves up to element 0.
TEST(PointEditing, AnEmptyPathIsWrittenWholeAndRemoved) {
  TOutlineElements elements(nullptr);
  elements.AddPath(bcQuadraticTTF);
  AddRect(elements, 0, 0, 10, 10);
  TPointSelection selection;
  selection.AddSelection(1, 0);
  TMemoryStream stream;
  elements.DoDeletePoints(selection, false, 0, &stream);
  ASSERT_EQ(elements.Count(), 1);
  EXPECT_EQ(elements[0]->AsPath()->Contour().Count(), 3);
  stream.SetPosition(0);
  EXPECT_EQ(ReadInteger(stream), 2);
  EXPECT_EQ(ReadByte(stream), 2);
  TContour saved(bcCubicCFF);
  saved.LoadFromStream(stream);
  EXPECT_EQ(saved.Count(), 0);
  // Tag 1 marks a path that lost only some of its points.
  EXPECT_EQ(ReadByte(stream), 1);
}

TEST(PointEditing, AContourTooLongForTheUndoRecordRaisesBeforeAnyChange) {
  TOutlineElements elements(nullptr);
  TContour& contour = elements.AddPath(bcQuadraticTTF)->Contour();
  // 65536 is one more than a 16-bit count can hold. Integer division starts a new row every 1000
  // points, so the points all differ; the last one is (535, 65).
  for (int32_t i = 0; i < 65536; ++i) contour.AddNewPointDouble(i % 1000, i / 1000, true);
  TPointSelection selection;
  selection.AddSelection(0, 5);
  TMemoryStream stream;
  EXPECT_THROW(elements.DoDeletePoints(selection, false, 0, &stream), Exception);
  // The length has to be checked before the first write: neither the stream nor the contour may be
  // touched when the call raises.
  EXPECT_EQ(stream.Size(), 0);
  EXPECT_EQ(contour.Count(), 65536);
}

TEST(PointEditing, MoveUndoRecordsThePointsBeforeTheMove) {
  TOutlineElements elements(nullptr);
  AddRect(elements, 0, 0, 100, 100);
  TPointSelection selection;
  selection.AddSelection(0, 2);
  TMemoryStream stream;
  WriteInteger(stream, 77);  // the record starts where the stream stands
  elements.DoMovePoints(selection, 10, -5, {}, &stream);
  EXPECT_EQ(elements[0]->AsPath()->Contour()[2]->Coordinate, (TCoordinatePoint{110, 95}));
  EXPECT_EQ(stream.Position(), stream.Size());
  // Skips the 4 bytes of the 77 written above.
  stream.SetPosition(4);
  const int32_t entries = ReadInteger(stream);
  // Only a lower bound: the record may hold more points than the selected one, as long as they
  // belong to element 0.
  ASSERT_GE(entries, 1);
  bool found = false;
  for (int32_t i = 0; i < entries; ++i) {
    // Each entry is element, point, x, y and one byte. Declarators are evaluated from left to
    // right, so the reads keep the stream's order.
    const int32_t element = ReadInteger(stream), point = ReadInteger(stream);
    const double x = ReadDouble(stream), y = ReadDouble(stream);
    // The value is not checked, but the byte must be read to reach the next entry.
    ReadByte(stream);
    EXPECT_EQ(element, 0);
    // The record must hold the old position (100, 100), not the (110, 95) the move left.
    if (point == 2) found = x == 100 && y == 100;
  }
  EXPECT_TRUE(found);

  TMemoryStream none;
  // An empty selection still writes a record, a count of 0 in 4 bytes, so a reader finds one
  // either way.
  elements.DoMovePoints(TPointSelection(), 10, 10, {}, &none);
  none.SetPosition(0);
  EXPECT_EQ(ReadInteger(none), 0);
  EXPECT_EQ(none.Size(), 4);
}

TEST(PointEditing, SplittingAwayFromEveryPathChangesNothing) {
  TOutlineElements elements(nullptr);
  AddRect(elements, 0, 0, 100, 100);
  TPointSelection selection;
  selection.AddSelection(0, 0);
  elements.SplitContourSegmentAtPos({500, 500}, 2, selection);
  // A miss also empties the selection, which held point 0 before the call.
  EXPECT_EQ(selection.Count(), 0);
  EXPECT_EQ(elements[0]->AsPath()->Contour().Count(), 4);
  // (0, 50) lies on the left edge, between points 0 and 1. The split adds one point there and
  // selects it.
  elements.SplitContourSegmentAtPos({0, 50}, 2, selection);
  ASSERT_EQ(selection.Count(), 1);
  EXPECT_EQ(elements[0]->AsPath()->Contour().Count(), 5);
  // The index comes from the selection, so the test does not fix where in the contour the point
  // goes.
  const TPointSelectionItem& item = selection.Items(0);
  EXPECT_EQ(elements[0]->AsPath()->Contour()[item.PointIndex]->Coordinate, (TCoordinatePoint{0, 50}));
}

// --- master matching

struct TMatchFixture {
  // Declared before the two lists and so destroyed after them, because their members are bound to
  // this font's glyphs.
  TTestFont font;
  TTestGlyph& a = font.AddGlyph(u"a");
  TTestGlyph& b = font.AddGlyph(u"b");
  TTestGlyph& c = font.AddGlyph(u"c");
  TOutlineElements main{nullptr};
  TOutlineElements layer{nullptr};

  TCompositeMember& Add(TOutlineElements& aList, TTestGlyph& aGlyph, double aX = 0, double aY = 0) {
    TCompositeMember& member = aList.AddComponent()->Component();
    member.BindGlyph(&aGlyph, font.GlyphIndexOf(&aGlyph));
    member.offsetX = aX;
    member.offsetY = aY;
    return member;
  }
  // A path gives a null entry, so one comparison checks order, count and kind together.
  std::vector<const TObjectEx*> Glyphs(const TOutlineElements& aList) const {
    std::vector<const TObjectEx*> glyphs;
    for (int32_t i = 0; i < aList.Count(); ++i)
      glyphs.push_back(aList[i]->AsComponent() ? aList[i]->AsComponent()->Component().fGlyph : nullptr);
    return glyphs;
  }
};

TEST(MakeCompatible, MembersFollowTheMainOrderAndCount) {
  TMatchFixture f;
  f.Add(f.main, f.a);
  f.Add(f.main, f.b).offsetX = 30;
  f.Add(f.main, f.c);
  f.Add(f.layer, f.c);
  f.Add(f.layer, f.a);
  f.Add(f.layer, f.a, 900);  // surplus
  AddRect(f.layer, 0, 0, 10, 10);
  f.layer.PerformMakeCompatible(f.main);
  // b was missing: a copy of the main member; the surplus a went, the path stayed.
  EXPECT_EQ(f.Glyphs(f.layer), (std::vector<const TObjectEx*>{&f.a, &f.b, &f.c, nullptr}));
  // The copied member brings its offset along, the 30 set in main.
  EXPECT_EQ(f.layer[1]->AsComponent()->Component().offsetX, 30);
  // Of the layer's two members for a, the one at 0 was kept and the one at 900 removed.
  EXPECT_EQ(f.layer[0]->AsComponent()->Component().offsetX, 0);
}

// Both members show the same glyph, so only their offsets can tell them apart. Left as they are
// they lie 310 and 290 units off in x; exchanged, 10 each.
TEST(MakeCompatible, SwappedDotsAreExchanged) {
  TMatchFixture f;
  f.Add(f.main, f.a, 0, 0);
  f.Add(f.main, f.a, 300, 0);
  f.Add(f.layer, f.a, 310, 5);
  f.Add(f.layer, f.a, 10, 5);
  f.layer.PerformMakeCompatible(f.main);
  EXPECT_EQ(f.layer[0]->AsComponent()->Component().offsetX, 10);
  EXPECT_EQ(f.layer[1]->AsComponent()->Component().offsetX, 310);
}

TEST(MakeCompatible, PathsAreReorderedRotatedAndReversed) {
  TMatchFixture f;
  AddRect(f.main, 0, 0, 100, 100);
  AddRect(f.main, 300, 0, 500, 50);
  // The layer: the wide path first, started elsewhere and drawn backwards.
  TContour& wide = f.layer.AddPath(bcQuadraticTTF)->Contour();
  // Main's order starts at the bottom left corner, here point 1, and goes up. Reading this path
  // backwards from there gives points 1, 0, 3, 2.
  for (const TCoordinatePoint p : {TCoordinatePoint{305, 52}, {305, 2}, {505, 2}, {505, 52}})
    wide.AddNewPointDouble(p.X, p.Y, true);
  AddRect(f.layer, 5, 2, 105, 102);
  f.layer.PerformMakeCompatible(f.main);
  const TContour& first = f.layer[0]->AsPath()->Contour();
  const TContour& second = f.layer[1]->AsPath()->Contour();
  EXPECT_EQ(first[0]->Coordinate, (TCoordinatePoint{5, 2}));
  EXPECT_EQ(second[0]->Coordinate, (TCoordinatePoint{305, 2}));
  EXPECT_EQ(second[1]->Coordinate, (TCoordinatePoint{305, 52}));
  EXPECT_EQ(second[2]->Coordinate, (TCoordinatePoint{505, 52}));
}

// A box and its inset hole, drawn 10% larger and hole first in the layer:
// the larger hole is about the size of the box, so placement decides once
// sizes are set aside.
TEST(MakeCompatible, ALargerLayerGetsItsNestedPathsByPlacement) {
  TMatchFixture f;
  AddRect(f.main, 100, 0, 900, 1600);
  AddRect(f.main, 150, 50, 850, 1550);
  // The expected corners below go through the same function, so they can be compared exactly.
  const auto scaled = [](double v, double shift) { return v * 1.1 + shift; };
  // The hole becomes 770 by 1650, closer to main's box of 800 by 1600 than to its own partner of
  // 700 by 1500. Comparing sizes would pair it wrongly.
  AddRect(f.layer, scaled(150, 7), scaled(50, -3), scaled(850, 7), scaled(1550, -3));
  AddRect(f.layer, scaled(100, 7), scaled(0, -3), scaled(900, 7), scaled(1600, -3));
  f.layer.PerformMakeCompatible(f.main);
  EXPECT_EQ(f.layer[0]->AsPath()->Contour()[0]->Coordinate, (TCoordinatePoint{scaled(100, 7), scaled(0, -3)}));
  EXPECT_EQ(f.layer[1]->AsPath()->Contour()[0]->Coordinate, (TCoordinatePoint{scaled(150, 7), scaled(50, -3)}));
}

// Two holes of one shape about a larger path of another point count, all
// in another order in the layer: a hole whose partner position holds the
// larger path cannot be exchanged pairwise, so placement decides (the top
// hole lies at the bottom hole's place first).
TEST(MakeCompatible, PathsThatNoExchangeTestJudgesGoByPlacement) {
  TMatchFixture f;
  // The fourth point sits halfway along the lower right edge and makes five points against a
  // rectangle's four. With (0, 400) and size 300 it is (450, 250), between (600, 400) and (300,
  // 100).
  const auto addDiamond = [](TOutlineElements& aList, double aX, double aY, double aSize) {
    TContour& contour = aList.AddPath(bcQuadraticTTF)->Contour();
    for (const TCoordinatePoint p : {TCoordinatePoint{aX, aY}, {aX + aSize, aY + aSize}, {aX + 2 * aSize, aY},
                                     {aX + aSize * 1.5, aY - aSize / 2}, {aX + aSize, aY - aSize}})
      contour.AddNewPointDouble(p.X, p.Y, true);
  };
  const auto scaled = [](double v) { return v * 1.1 + 7; };
  AddRect(f.main, 100, 100, 200, 200);  // bottom hole
  addDiamond(f.main, 0, 400, 300);      // the larger path
  AddRect(f.main, 100, 600, 200, 700);  // top hole
  AddRect(f.layer, scaled(100), scaled(600), scaled(200), scaled(700));
  AddRect(f.layer, scaled(100), scaled(100), scaled(200), scaled(200));
  // The size is 300 * 1.1 without the shift of 7, which applies to positions only.
  addDiamond(f.layer, scaled(0), scaled(400), 330);
  f.layer.PerformMakeCompatible(f.main);
  ASSERT_EQ(f.layer.Count(), 3);
  EXPECT_EQ(f.layer[0]->AsPath()->Contour()[0]->Coordinate, (TCoordinatePoint{scaled(100), scaled(100)}));
  EXPECT_EQ(f.layer[1]->AsPath()->Contour().Count(), 5);
  EXPECT_EQ(f.layer[2]->AsPath()->Contour()[0]->Coordinate, (TCoordinatePoint{scaled(100), scaled(600)}));
}

// Trying every pair of paths at every starting point would take 200 * 200 * 500 * 500, or ten
// billion, point comparisons. The test asks only that the call returns with all 200 paths, not how
// well they are matched.
TEST(MakeCompatible, ManyLongPathsEndWithinTheWorkLimit) {
  TOutlineElements main(nullptr), layer(nullptr);
  for (TOutlineElements* list : {&main, &layer})
    for (int32_t c = 0; c < 200; ++c) {
      TContour& contour = list->AddPath(bcQuadraticTTF)->Contour();
      // Each layer contour starts elsewhere on its circle: contour 1 at step 37, contour 14 at 518
      // % 500 = 18.
      const int32_t shift = list == &layer ? (c * 37) % 500 : 0;
      for (int32_t p = 0; p < 500; ++p) {
        const double angle = 2 * 3.141592653589793 * ((p + shift) % 500) / 500;
        contour.AddNewPointDouble(c * 300 + 100 * std::cos(angle), 100 * std::sin(angle), p % 2 == 0);
      }
    }
  layer.PerformMakeCompatible(main);
  EXPECT_EQ(layer.Count(), 200);
}

}  // namespace
}  // namespace glyphtide
