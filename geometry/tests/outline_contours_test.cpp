/*
 * Exercises a contour list on its own: copies that share no contour with their source, the kind
 * query, a transform that reaches the stored points, and removal by handing a contour out or
 * deleting it.
 */
#include "geometry/outline_contours.h"

#include "geometry/tests/geometry_test_support.h"

namespace glyphtide {
namespace {

using testing::Coordinates;
using testing::MakeContour;

TEST(OutlineContours, CopiesAreIndependent) {
  TOutlineContours source;
  source.Add(MakeContour(bcQuadraticTTF, {{0, 0, true}, {5, 5, false}, {10, 0, true}}));
  source.Add(MakeContour(bcCubicCFF, {{1, 1, true}}, false));
  TOutlineContours copy;
  copy.Add(MakeContour(bcQuadraticTTF, {{9, 9, true}}));
  copy.Assign(source);
  ASSERT_EQ(copy.Count(), 2);
  EXPECT_NE(copy[0], source[0]);
  EXPECT_EQ(Coordinates(*copy[0]), Coordinates(*source[0]));
  EXPECT_EQ(copy[1]->BezierCurve(), bcCubicCFF);
  EXPECT_FALSE(copy[1]->Closed());
  copy[0]->MovePoints(1, 1);
  EXPECT_EQ(source[0]->Items(0)->Coordinate, (TCoordinatePoint{0, 0}));

  // Just the two contours present at the start are appended; a loop following the growing count
  // would not end. Index 2 is thus the copy of index 0.
  copy.AddContours(copy);  // doubling itself
  EXPECT_EQ(copy.Count(), 4);
  EXPECT_TRUE(copy[2]->Equals(*copy[0]));
}

TEST(OutlineContours, KindsTransformsAndRemoval) {
  TOutlineContours outline;
  // With no contour to contradict it, an empty list answers true.
  EXPECT_TRUE(outline.AllBezierCurves(bcCubicCFF));
  outline.Add(MakeContour(bcQuadraticTTF, {{1, 2, true}}));
  outline.Add(MakeContour(bcQuadraticTTF, {{3, 4, true}}));
  EXPECT_TRUE(outline.AllBezierCurves(bcQuadraticTTF));
  EXPECT_FALSE(outline.AllBezierCurves(bcCubicCFF));
  TCM m;
  MatrixScale(m, 2, 3);
  outline.TransMatrix(m);
  EXPECT_EQ(outline[1]->Items(0)->Coordinate, (TCoordinatePoint{6, 12}));
  // The caller owns the extracted contour, and the remaining one moves to index 0.
  const std::unique_ptr<TContour> taken = outline.Extract(0);
  EXPECT_EQ(taken->Items(0)->Coordinate, (TCoordinatePoint{2, 6}));
  EXPECT_EQ(outline.Count(), 1);
  outline.Delete(0);
  EXPECT_EQ(outline.Count(), 0);
  EXPECT_THROW(outline.Items(0), EListError);
  EXPECT_THROW(outline.Delete(0), EListError);
}

}  // namespace
}  // namespace glyphtide
