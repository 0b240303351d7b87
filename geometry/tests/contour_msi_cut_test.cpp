// Cutting contours along a line into closed pieces, and the plain split of
// a working contour.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "geometry/contour_msi.h"
#include "geometry/contour_msi_list.h"
#include "geometry/contour_msi_manager.h"
#include "geometry/tests/boolean_test_support.h"
#include "geometry/tests/geometry_test_support.h"

namespace glyphtide::testing {
namespace {

// Builds small contours with known geometry, cuts them along a straight line through a manager,
// and checks the closed pieces it leaves in OutlineContours. The pieces are flattened to polygons,
// so that areas and sides of the line can be compared as plain numbers. Refused input is checked
// by the return value or exception together with the manager's state afterwards. The last two
// tests go below the manager and call the working contour list directly, for splitting by point
// index and for summing contour directions at a location.
std::unique_ptr<TContour> Square100() {
  return MakeContour(bcQuadraticTTF, {{0, 0, true}, {0, 100, true}, {100, 100, true}, {100, 0, true}});
}

TEST(ContourCutTest, LineAcrossASquareGivesTwoClosedPiecesWhoseAreasAddUp) {
  // The smaller area follows from the line: x = 40 leaves 40 * 100 = 4000, y = 70 leaves 30 * 100
  // = 3000, and the diagonal, which passes through two corners, leaves 5000 on both sides.
  const struct {
    TLineDouble Line;
    double Smaller;
  } cases[] = {
      {{TCoordinatePoint{40, -50}, TCoordinatePoint{40, 150}}, 4000},
      {{TCoordinatePoint{-20, 70}, TCoordinatePoint{130, 70}}, 3000},
      {{TCoordinatePoint{-10, -10}, TCoordinatePoint{110, 110}}, 5000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Smaller);
    auto square = Square100();
    TContourMSIManager manager(bcQuadraticTTF, 0);
    ASSERT_TRUE(manager.CutThroughContour(*square, c.Line));
    ASSERT_EQ(manager.OutlineContours->Count(), 2);
    const std::vector<TPolygon> pieces = Flatten(*manager.OutlineContours);
    const double a = std::fabs(SignedArea(pieces[0])), b = std::fabs(SignedArea(pieces[1]));
    EXPECT_NEAR(a + b, 10000, 1e-6);
    // The order of the two pieces is left open, hence the minimum.
    EXPECT_NEAR(std::min(a, b), c.Smaller, 1e-6);
    // Every point of a piece lies on one side of the line or on it.
    const TCoordinatePoint d = c.Line[1] - c.Line[0];
    for (const TPolygon& piece : pieces) {
      EXPECT_GE(piece.size(), 3u);
      int32_t left = 0, right = 0;
      for (const TCoordinatePoint& p : piece) {
        // Cross product of the line's direction and the vector to the point. For x = 40 the
        // direction is (0, 200), so the corner (100, 0) gives -200 * 60 = -12000 and counts as
        // right. Cut points give about 0 and count for neither side.
        const double side = d.X * (p.Y - c.Line[0].Y) - d.Y * (p.X - c.Line[0].X);
        left += side > 1e-6;
        right += side < -1e-6;
      }
      EXPECT_TRUE(left == 0 || right == 0);
    }
  }
}

TEST(ContourCutTest, LineThroughACircleCutsItsCurves) {
  auto circle = std::make_unique<TContour>(bcQuadraticTTF);
  circle->AsEllipse(0, 0, 100, 100);
  // The reference is the flattened uncut circle, not the exact circle area, so that both sides of
  // the comparison come from Flatten.
  const double area = std::fabs(SignedArea(Flatten(*circle)));
  TContourMSIManager manager(bcQuadraticTTF, 0);
  ASSERT_TRUE(manager.CutThroughContour(*circle, {TCoordinatePoint{30, -200}, TCoordinatePoint{30, 200}}));
  ASSERT_EQ(manager.OutlineContours->Count(), 2);
  const std::vector<TPolygon> pieces = Flatten(*manager.OutlineContours);
  EXPECT_NEAR(std::fabs(SignedArea(pieces[0])) + std::fabs(SignedArea(pieces[1])), area, 1e-3 * area);
}

TEST(ContourCutTest, LineThatMissesGivesTheContourItself) {
  auto square = Square100();
  TContourMSIManager manager(bcQuadraticTTF, 0);
  EXPECT_TRUE(manager.CutThroughContour(*square, {TCoordinatePoint{200, -50}, TCoordinatePoint{200, 150}}));
  ASSERT_EQ(manager.OutlineContours->Count(), 1);
  // Compared with a fresh square, so a change made to the input during the call would show up too.
  EXPECT_TRUE(manager.OutlineContours->Items(0)->Equals(*Square100()));

  TOutlineContours list;
  list.Add(Square100());
  TContourMSIManager listManager(bcQuadraticTTF, 0);
  // For a list, a miss returns false, unlike the single contour above, yet the contour is still
  // delivered in OutlineContours.
  EXPECT_FALSE(listManager.CutThroughContours(list, {TCoordinatePoint{200, -50}, TCoordinatePoint{200, 150}}));
  EXPECT_EQ(listManager.OutlineContours->Count(), 1);
}

TEST(ContourCutTest, OnePointContourIsNotCut) {
  auto point = MakeContour(bcQuadraticTTF, {{5, 5, true}});
  TContourMSIManager manager(bcQuadraticTTF, 0);
  // The line runs through (5, 5), so the refusal comes from the contour having one point and not
  // from a miss.
  EXPECT_FALSE(manager.CutThroughContour(*point, {TCoordinatePoint{0, 0}, TCoordinatePoint{10, 10}}));
  EXPECT_EQ(manager.OutlineContours->Count(), 0);
  EXPECT_EQ(manager.Status().fResult, arFailed);
}

TEST(ContourCutTest, OverlappingContoursOnTheLineAreRefused) {
  TOutlineContours list;
  list.Add(Square100());
  list.Add(MakeContour(bcQuadraticTTF, {{50, 50, true}, {50, 150, true}, {150, 150, true}, {150, 50, true}}));
  TContourMSIManager manager(bcQuadraticTTF, 0);
  // On x = 75 the first square covers y from 0 to 100 and the second from 50 to 150. The stretches
  // overlap between 50 and 100, so the cut ends cannot be paired contour by contour.
  EXPECT_THROW(manager.CutThroughContours(list, {TCoordinatePoint{75, -50}, TCoordinatePoint{75, 200}}), Exception);
  EXPECT_EQ(manager.ErrorCode(), 8138);
  EXPECT_EQ(manager.OutlineContours->Count(), 0);
}

TEST(ContourCutTest, SplitGivesBothHalvesWithTheSharedEnds) {
  auto square = Square100();
  TContourMSIList list(0);
  TContourMSI* contour = list.Add(*square);
  // The pointers are saved before the split, so the checks below compare identity and not just
  // coordinates.
  TTrueTypePointMSI* points[4];
  for (int32_t i = 0; i < 4; ++i) points[i] = contour->Items(i);
  // Cuts contour 0 between its points 0 and 2: one half is 0, 1, 2 and the other is 2, 3, 0.
  list.Split(0, 0, 2);
  ASSERT_EQ(list.Count(), 2);
  ASSERT_EQ(list.Get(0)->Count(), 3);
  ASSERT_EQ(list.Get(1)->Count(), 3);
  EXPECT_EQ(list.Get(0)->Items(0), points[0]);
  EXPECT_EQ(list.Get(0)->Items(1), points[1]);
  EXPECT_EQ(list.Get(0)->Items(2), points[2]);
  EXPECT_EQ(list.Get(1)->Items(0), points[2]);
  EXPECT_EQ(list.Get(1)->Items(1), points[3]);
  EXPECT_EQ(list.Get(1)->Items(2), points[0]);
  // Both halves hold this end point, so it must count two owners or the first half deleted would
  // free it under the other.
  EXPECT_EQ(points[0]->RefCount, 2);
}

TEST(ContourCutTest, WindingAtALocationCountsTheContoursAround) {
  TContourMSIList list(0);
  list.Add(*Square100());
  list.Add(*MakeContour(bcQuadraticTTF, {{20, 20, true}, {20, 80, true}, {80, 80, true}, {80, 20, true}}));
  auto hole = MakeContour(bcQuadraticTTF, {{40, 40, true}, {40, 60, true}, {60, 60, true}, {60, 40, true}});
  hole->ChangeDirection();
  list.Add(*hole);
  EXPECT_EQ(list.GetLocationUnitedDirection({10, 10}), 1);
  EXPECT_EQ(list.GetLocationUnitedDirection({30, 30}), 2);
  // Three contours surround (50, 50), but the reversed one counts negative: 1 + 1 - 1 = 1.
  EXPECT_EQ(list.GetLocationUnitedDirection({50, 50}), 1);
  EXPECT_EQ(list.GetLocationUnitedDirection({150, 50}), 0);
}

}  // namespace
}  // namespace glyphtide::testing
