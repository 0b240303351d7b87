#include "geometry/contour_pairs.h"
#include "geometry/contour_selection.h"
#include "geometry/outline_contours.h"
#include "geometry/tests/geometry_test_support.h"

namespace glyphtide {
namespace {

using testing::MakeContour;

// Clockwise, as a quadratic contour runs usually.
std::unique_ptr<TContour> OrderSquare(double aLeft, double aBottom, double aSize) {
  return MakeContour(bcQuadraticTTF, {{aLeft, aBottom, true},
                                      {aLeft, aBottom + aSize, true},
                                      {aLeft + aSize, aBottom + aSize, true},
                                      {aLeft + aSize, aBottom, true}});
}

// The list's contours as indexes into aOriginal.
std::vector<int> ListOrder(const TOutlineContours& aList, const std::vector<const TContour*>& aOriginal) {
  std::vector<int> result;
  for (int32_t i = 0; i < aList.Count(); ++i)
    result.push_back(int(std::find(aOriginal.begin(), aOriginal.end(), aList[i]) - aOriginal.begin()));
  return result;
}

std::vector<const TContour*> Contents(const TOutlineContours& aList) {
  std::vector<const TContour*> result;
  for (int32_t i = 0; i < aList.Count(); ++i) result.push_back(aList[i]);
  return result;
}

TEST(OutlineContoursOrder, SeparateContoursEndReversed) {
  TOutlineContours list;
  for (int i = 0; i < 3; ++i) list.Add(OrderSquare(i * 200, 0, 100));
  const auto original = Contents(list);
  list.OrderBySVG();
  EXPECT_EQ(ListOrder(list, original), (std::vector<int>{2, 1, 0}));
}

TEST(OutlineContoursOrder, ContainersComeFirst) {
  TOutlineContours ring;
  ring.Add(OrderSquare(0, 0, 300));
  ring.Add(OrderSquare(100, 100, 100));
  auto original = Contents(ring);
  ring.OrderBySVG();
  EXPECT_EQ(ListOrder(ring, original), (std::vector<int>{0, 1}));

  TOutlineContours stored;
  stored.Add(OrderSquare(100, 100, 100));
  stored.Add(OrderSquare(0, 0, 300));
  original = Contents(stored);
  stored.OrderBySVG();
  EXPECT_EQ(ListOrder(stored, original), (std::vector<int>{1, 0}));

  TOutlineContours nested;
  nested.Add(OrderSquare(200, 200, 100));  // S1 inside S2 inside S3
  nested.Add(OrderSquare(100, 100, 300));
  nested.Add(OrderSquare(0, 0, 500));
  original = Contents(nested);
  nested.OrderBySVG();
  EXPECT_EQ(ListOrder(nested, original), (std::vector<int>{2, 1, 0}));

  // A separate contour ends behind the containers.
  TOutlineContours mixed;
  mixed.Add(OrderSquare(1000, 0, 50));
  mixed.Add(OrderSquare(100, 100, 100));
  mixed.Add(OrderSquare(0, 0, 300));
  original = Contents(mixed);
  mixed.OrderBySVG();
  EXPECT_EQ(ListOrder(mixed, original), (std::vector<int>{2, 1, 0}));
}

// Two crossing contours that both run the usual way contain each other as
// far as the pairs tell; the ordering still ends and keeps both.
TEST(OutlineContoursOrder, CrossingContoursEndTheOrdering) {
  TOutlineContours list;
  list.Add(OrderSquare(0, 0, 100));
  list.Add(OrderSquare(50, 50, 100));
  list.Add(OrderSquare(500, 0, 10));
  for (int32_t i = 0; i < list.Count(); ++i) list[i]->UpdateDirection();
  TContourPairs pairs;
  list.FindContourPairs(pairs, nullptr);
  ASSERT_EQ(pairs.Count(), 2);
  EXPECT_EQ(pairs.Items(0).ContourMatch(), cmThroughMaybe);
  const auto original = Contents(list);
  list.OrderBySVG();
  // The separate square is placed; the crossing pair keeps its order behind it.
  EXPECT_EQ(ListOrder(list, original), (std::vector<int>{2, 0, 1}));
}

TEST(OutlineContoursOrder, PairsAndSelection) {
  TOutlineContours list;
  list.Add(OrderSquare(0, 0, 300));      // 0: outer
  list.Add(OrderSquare(100, 100, 100));  // 1: inside 0
  list.Add(OrderSquare(1000, 0, 100));   // 2: crosses 3
  list.Add(MakeContour(bcQuadraticTTF, {{1050, 50, true}, {1200, 50, true}, {1200, -50, true}, {1050, -50, true}}));
  list[3]->ChangeDirection();  // counter-clockwise: a hole
  for (int32_t i = 0; i < list.Count(); ++i) list[i]->UpdateDirection();
  ASSERT_EQ(list[3]->ContourDirectionTmp(), cdCounterClockwise);
  TContourPairs pairs;
  TContourSelection selection;
  list.FindContourPairs(pairs, &selection);
  ASSERT_EQ(pairs.Count(), 2);
  EXPECT_EQ(pairs.Items(0).Contour1(), list[1]);
  EXPECT_EQ(pairs.Items(0).Contour2(), list[0]);
  EXPECT_EQ(pairs.Items(0).ContourMatch(), cmInside);
  // The hole crosses the usual contour: (usual, hole).
  EXPECT_EQ(pairs.Items(1).Contour1(), list[2]);
  EXPECT_EQ(pairs.Items(1).Contour2(), list[3]);
  ASSERT_EQ(selection.Count(), 2);
  EXPECT_EQ(selection.Items(0).ContourIndex, 2);
  EXPECT_EQ(selection.Items(1).ContourIndex, 3);
}

}  // namespace
}  // namespace glyphtide
