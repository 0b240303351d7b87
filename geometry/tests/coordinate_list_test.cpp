/*
 * Exercises a point list through its public calls: adding with and without a check for duplicates,
 * tolerant lookup, trimming a closing point, sorting, extreme points, perimeter and spreading
 * points along a polygon. The tests build a list from literal points and read the result back as a
 * vector, so both content and order are compared. Empty and single-point lists are included
 * because several calls have a defined result for them.
 */
#include "geometry/coordinate_list.h"

#include "geometry/tests/geometry_test_support.h"

namespace glyphtide {
namespace {

TCoordinateList ListOf(std::initializer_list<TCoordinatePoint> aPoints) {
  TCoordinateList list;
  for (const auto& p : aPoints) list.Add(p);
  return list;
}

std::vector<TCoordinatePoint> Items(const TCoordinateList& aList) { return {aList.begin(), aList.end()}; }

TEST(CoordinateList, AddCoordinateSpecialComparesOnlyWithTheLastPoint) {
  TCoordinateList list = ListOf({{5.05, 4.95}});
  // 0.05 off on both axes still counts as the same point; (5.2, 5) is 0.15 off in X and is added.
  list.AddCoordinateSpecial({5, 5});
  EXPECT_EQ(list.Count(), 1);
  list.AddCoordinateSpecial({5.2, 5});
  EXPECT_EQ(list.Count(), 2);
  // The first point again: only the last point, (5.2, 5), is compared.
  list.AddCoordinateSpecial({5.05, 4.95});
  EXPECT_EQ(list.Count(), 3);
}

TEST(CoordinateList, AddCoordinateUniqueIsExact) {
  TCoordinateList list;
  list.AddCoordinateUnique({1, 1});
  list.AddCoordinateUnique({1, 1});
  EXPECT_EQ(list.Count(), 1);
  list.AddCoordinateUnique({1.0000000001, 1});
  EXPECT_EQ(list.Count(), 2);
}

TEST(CoordinateList, HasEqualUsesTheGeometryTolerance) {
  const TCoordinateList list = ListOf({{1, 2}});
  // These two checks bracket the tolerance: 1e-8 off still matches, 2e-7 off does not.
  EXPECT_TRUE(list.HasEqual({1 + 1e-8, 2 - 1e-8}));
  EXPECT_FALSE(list.HasEqual({1 + 2e-7, 2}));
  EXPECT_FALSE(TCoordinateList().HasEqual({0, 0}));
}

TEST(CoordinateList, RemoveLastIfEqualToFirst) {
  // The last point lies within 0.1 of the first on both axes, so it is dropped. The second call
  // then sees (5, 5) as last and changes nothing.
  TCoordinateList list = ListOf({{0, 0}, {5, 5}, {0.09, -0.1}});
  list.RemoveLastIfEqualToFirst();
  EXPECT_EQ(Items(list), (std::vector<TCoordinatePoint>{{0, 0}, {5, 5}}));
  list.RemoveLastIfEqualToFirst();
  EXPECT_EQ(list.Count(), 2);
  // With one point, first and last are the same element, which must survive.
  TCoordinateList single = ListOf({{0, 0}});
  single.RemoveLastIfEqualToFirst();
  EXPECT_EQ(single.Count(), 1);
}

TEST(CoordinateList, SortsAndExtremePoints) {
  TCoordinateList list = ListOf({{3, 0}, {1, 2}, {2, 5}, {1, -1}});
  // Two points share X = 1; the one with the smaller Y is returned.
  EXPECT_EQ(list.PointMostLeft(), (TCoordinatePoint{1, -1}));
  EXPECT_EQ(list.PointMostRight(), (TCoordinatePoint{3, 0}));
  EXPECT_EQ(list.PointMostTop(), (TCoordinatePoint{2, 5}));
  list.SortVertical();
  EXPECT_EQ(Items(list), (std::vector<TCoordinatePoint>{{1, -1}, {3, 0}, {1, 2}, {2, 5}}));
  list.SortHorizontal();
  EXPECT_EQ(Items(list), (std::vector<TCoordinatePoint>{{1, -1}, {1, 2}, {2, 5}, {3, 0}}));

  TCoordinateList empty;
  EXPECT_EQ(empty.PointMostLeft(), (TCoordinatePoint{0, 0}));
  EXPECT_EQ(empty.PointMostTop(), (TCoordinatePoint{0, 0}));
  EXPECT_EQ(empty.PointCenterLeft(), (TCoordinatePoint{0, 0}));
}

TEST(CoordinateList, PointCenterLeft) {
  TCoordinateList list = ListOf({{3, 0}, {1, 2}, {2, 5}});
  // The result is the midpoint of the two leftmost points: (1, 2) and (2, 5) give (1.5, 3.5).
  EXPECT_EQ(list.PointCenterLeft(), (TCoordinatePoint{1.5, 3.5}));
  TCoordinateList single = ListOf({{7, 8}});
  EXPECT_EQ(single.PointCenterLeft(), (TCoordinatePoint{7, 8}));
}

TEST(CoordinateList, PointLengthClosesThePolygon) {
  EXPECT_DOUBLE_EQ(ListOf({{0, 0}, {1, 0}, {1, 1}, {0, 1}}).PointLength(), 4.0);
  // The closing edge is counted even for two points, so the length is 5 out and 5 back.
  EXPECT_DOUBLE_EQ(ListOf({{0, 0}, {3, 4}}).PointLength(), 10.0);
  EXPECT_DOUBLE_EQ(ListOf({{2, 2}}).PointLength(), 0.0);
  EXPECT_DOUBLE_EQ(TCoordinateList().PointLength(), 0.0);
}

TEST(CoordinateList, AddPointsByLengthSpreadsPointsAlongThePolygon) {
  const TCoordinateList square = ListOf({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
  TCoordinateList points;
  square.AddPointsByLength(points, 4);
  // The last point repeats the first: only the last added point is compared.
  EXPECT_EQ(Items(points), (std::vector<TCoordinatePoint>{{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}));

  TCoordinateList eight;
  // The perimeter is 40, so 8 asks for a step of 5; the ninth point is the start again.
  square.AddPointsByLength(eight, 8);
  ASSERT_EQ(eight.Count(), 9);
  EXPECT_POINT_NEAR(eight[1], (TCoordinatePoint{5, 0}), 1e-12);
  EXPECT_POINT_NEAR(eight[4], (TCoordinatePoint{10, 10}), 1e-12);
  EXPECT_POINT_NEAR(eight[7], (TCoordinatePoint{0, 5}), 1e-12);

  TCoordinateList none;
  // A count of zero and a source without points both leave the target untouched.
  square.AddPointsByLength(none, 0);
  TCoordinateList().AddPointsByLength(none, 3);
  EXPECT_EQ(none.Count(), 0);
}

TEST(CoordinateList, IndexOutsideTheListRaises) {
  TCoordinateList list = ListOf({{1, 1}});
  // Index 1 equals the count, the first invalid position.
  EXPECT_THROW(list[1], EListError);
  EXPECT_THROW(list[-1], EListError);
  EXPECT_THROW(list.Delete(3), EListError);
}

}  // namespace
}  // namespace glyphtide
