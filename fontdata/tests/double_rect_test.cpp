/*
 * Checks rectangles of doubles, given as left, top, right and bottom, and the helpers that build,
 * join, round and query them. A normalized rectangle has its smaller y in the top field, but font
 * coordinates grow upwards, so its visual top edge is the bottom field; the corner test depends on
 * this. Overlap and the vertical line check allow a small tolerance.
 */
#include "fontdata/double_rect.h"

#include "testing/test_support.h"

namespace glyphtide {
namespace {

TEST(DoubleRect, CreateAndNormalize) {
  // Without normalizing, the corners are stored as given, even when inverted. With it, each axis
  // is sorted by itself, so 10, 20, 0, 5 becomes 0, 5, 10, 20.
  const TDoubleRect raw = TDoubleRect::Create({10, 20}, {0, 5}, false);
  EXPECT_EQ(raw, MakeDoubleRect(10, 20, 0, 5));
  EXPECT_EQ(raw.TopLeft(), (TCoordinatePoint{10, 20}));
  EXPECT_EQ(raw.BottomRight(), (TCoordinatePoint{0, 5}));
  const TDoubleRect r = TDoubleRect::Create({10, 20}, {0, 5}, true);
  EXPECT_EQ(r, MakeDoubleRect(0, 5, 10, 20));
  EXPECT_EQ(r.Width(), 10);
  EXPECT_EQ(r.Height(), 15);
  EXPECT_EQ(r.CenterPoint(), (TCoordinatePoint{5, 12.5}));
  // The ties go to even: 0.5 gives 0, and 1.5 and 2.5 both give 2. -0.5 rounds to zero, whose sign
  // does not matter because 0.0 and -0.0 compare equal.
  EXPECT_EQ(MakeDoubleRect(0.5, 1.5, 2.5, -0.5).Rounded(), MakeDoubleRect(0, 2, 2, -0));
  TDoubleRect s;
  s.SetTopLeft({1, 2});
  s.SetBottomRight({3, 4});
  EXPECT_EQ(s, MakeDoubleRect(1, 2, 3, 4));
}

TEST(DoubleRect, ContainsIncludesEdges) {
  const TDoubleRect r = MakeDoubleRect(0, 0, 10, 20);
  // The types are spelled out because Contains is overloaded, and a bare pair of numbers could
  // mean either kind of point.
  EXPECT_TRUE(r.Contains(TCoordinatePoint{0, 20}));
  EXPECT_TRUE(r.Contains(TCoordinatePoint{10, 0}));
  EXPECT_FALSE(r.Contains(TCoordinatePoint{10.001, 5}));
  EXPECT_FALSE(r.Contains(TCoordinatePoint{5, -0.001}));
  EXPECT_TRUE(r.Contains(TPoint{10, 20}));
  EXPECT_FALSE(r.Contains(TPoint{11, 20}));
  EXPECT_TRUE(r.Contains(TRect{0, 0, 10, 20}));
  EXPECT_FALSE(r.Contains(TRect{0, 0, 10, 21}));
  EXPECT_TRUE(r.Contains(MakeDoubleRect(1, 1, 10, 20)));
  EXPECT_FALSE(r.Contains(MakeDoubleRect(-1, 1, 5, 5)));
}

TEST(DoubleRect, BoxesOfPoints) {
  // A box starts as a rectangle of no size at its first point. Growing it from a zero rectangle
  // instead would pull the origin in.
  TDoubleRect r = DoubleRectFromCoordinate({3, 4});
  EXPECT_EQ(r, MakeDoubleRect(3, 4, 3, 4));
  r = DoubleRectIncludePoint(r, {-1, 10});
  EXPECT_EQ(r, MakeDoubleRect(-1, 4, 3, 10));
  EXPECT_EQ(DoubleRectWithCoordinate(r, {5, 0}), MakeDoubleRect(-1, 0, 5, 10));
  // Minimum and maximum are taken per axis, so the corner (-2, -3) comes from two different
  // points.
  EXPECT_EQ(DoubleRectOfFourPoints({0, 0}, {10, -3}, {-2, 8}, {4, 4}), MakeDoubleRect(-2, -3, 10, 8));
  EXPECT_EQ(DoubleRectUnion(MakeDoubleRect(0, 0, 1, 1), MakeDoubleRect(-5, 0.5, 0.5, 7)), MakeDoubleRect(-5, 0, 1, 7));
  EXPECT_EQ(DoubleRectMidPoint(MakeDoubleRect(0, 0, 4, 2)), (TCoordinatePoint{2, 1}));
}

TEST(DoubleRect, OverlapCountsTouching) {
  const TDoubleRect a = MakeDoubleRect(0, 0, 10, 10);
  EXPECT_TRUE(DoubleRectsOverlap(a, MakeDoubleRect(10, 0, 20, 10)));          // shared edge
  EXPECT_TRUE(DoubleRectsOverlap(a, MakeDoubleRect(10 + 5e-8, 10, 20, 20)));  // corner within tolerance
  EXPECT_FALSE(DoubleRectsOverlap(a, MakeDoubleRect(10.001, 0, 20, 10)));
  EXPECT_FALSE(DoubleRectsOverlap(a, MakeDoubleRect(0, 10.001, 10, 20)));
  // A rectangle wholly inside the other overlaps it although no edges meet.
  EXPECT_TRUE(DoubleRectsOverlap(a, MakeDoubleRect(2, 2, 3, 3)));
}

TEST(DoubleRect, IntegerRectangles) {
  EXPECT_EQ(DoubleRectToRect(MakeDoubleRect(0.5, 1.5, 2.5, -2.5)), (TRect{0, 2, 2, -2}));
  // Left and top are rounded down, right and bottom up, so nothing is cut off: -0.5 gives -1, 2.1
  // gives 3, and 3.0 stays 3.
  EXPECT_EQ(DoubleRectToEnclosingRect(MakeDoubleRect(-0.5, 1.2, 2.1, 3.0)), (TRect{-1, 1, 3, 3}));
  EXPECT_EQ(RectWidth(TRect{1, 2, 11, 7}), 10);
  EXPECT_EQ(RectHeight(TRect{1, 2, 11, 7}), 5);
}

TEST(DoubleRect, CornerPointsHaveTheVisualTopAtBottom) {
  const TDoubleRect r = MakeDoubleRect(0, -10, 20, 30);  // y from -10 (lower) to 30 (upper)
  struct Case {
    TCornerKind kind;
    TCoordinatePoint expected;
  };
  // The top row takes its y from the bottom field, 30, and the middle row takes 10, halfway
  // between -10 and 30.
  const Case cases[] = {
      {ckLeftTop, {0, 30}},     {ckTop, {10, 30}},     {ckRightTop, {20, 30}},
      {ckLeft, {0, 10}},        {ckMiddle, {10, 10}},  {ckRight, {20, 10}},
      {ckLeftBottom, {0, -10}}, {ckBottom, {10, -10}}, {ckRightBottom, {20, -10}},
  };
  for (const Case& c : cases) EXPECT_EQ(DoubleRectCornerPoint(r, c.kind), c.expected) << int(c.kind);
}

TEST(DoubleRect, LineSlopeIntercept) {
  double slope = 99, intercept = 99;
  bool vertical = true;
  // The rectangle stands for the line from its top left to its bottom right point, (1, 3) to (3,
  // 7): the slope is 4 / 2 = 2 and the intercept 3 - 2 * 1 = 1.
  LineSlopeIntercept(MakeDoubleRect(1, 3, 3, 7), slope, intercept, vertical);
  EXPECT_FALSE(vertical);
  EXPECT_DOUBLE_EQ(slope, 2);
  EXPECT_DOUBLE_EQ(intercept, 1);
  slope = intercept = 99;
  // A width of 1e-9 counts as vertical, and slope and intercept then keep their old values, so a
  // caller must look at the flag first.
  LineSlopeIntercept(MakeDoubleRect(5, 0, 5 + 1e-9, 10), slope, intercept, vertical);
  EXPECT_TRUE(vertical);
  EXPECT_EQ(slope, 99);
  EXPECT_EQ(intercept, 99);
}

TEST(BoundingBoxInfo, Init) {
  // Starts with values that differ from the reset ones, so a field that Init left out would show.
  TBoundingBoxInfo info{MakeDoubleRect(1, 2, 3, 4), 1, 2, 3, 4};
  info.Init();
  EXPECT_EQ(info.BoundingBox, TDoubleRect{});
  EXPECT_EQ(info.xMinIndex, -1);
  EXPECT_EQ(info.xMaxIndex, -1);
  EXPECT_EQ(info.yMinIndex, -1);
  EXPECT_EQ(info.yMaxIndex, -1);
}

}  // namespace
}  // namespace glyphtide
