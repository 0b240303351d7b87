// The outline's contour repairs and skewed range boxes on free-standing
// outlines: thickness, on-curve extremes, compatibility of two outlines.
#include <gtest/gtest.h>

#include "geometry/coordinate_list.h"
#include "outline/outline_base.h"

namespace glyphtide {
namespace {

TContour& AddContour(TOutlineBase& aOutline, std::initializer_list<std::tuple<double, double, bool>> aPoints) {
  TContour& contour = aOutline.Elements().AddPath(bcQuadraticTTF)->Contour();
  for (const auto& [x, y, on] : aPoints) contour.AddNewPointDouble(x, y, on);
  aOutline.Changed();
  return contour;
}

// Clockwise with y up, as an outer TrueType contour runs.
void AddSquare(TOutlineBase& aOutline, double aLeft, double aSize) {
  AddContour(aOutline, {{aLeft, 0, true}, {aLeft, aSize, true}, {aLeft + aSize, aSize, true}, {aLeft + aSize, 0, true}});
}

TEST(OutlineRepairs, ChangeThicknessGrowsAndShrinksTheInk) {
  struct Case {
    int32_t size;
    TDoubleRect box;
  };
  for (const Case c : {Case{10, {-10, -10, 110, 110}}, Case{-10, {10, 10, 90, 90}}, Case{0, {0, 0, 100, 100}}}) {
    TOutlineBase outline;
    AddSquare(outline, 0, 100);
    ASSERT_EQ(outline.BoundingBox(), (TDoubleRect{0, 0, 100, 100}));
    outline.ChangeThickness(c.size, c.size);
    // The boxes follow: the outline was told of the change.
    EXPECT_EQ(outline.BoundingBox(), c.box) << c.size;
  }
}

TEST(OutlineRepairs, OnCurveExtremesAreFoundThenInsertedOnce) {
  TOutlineBase outline;
  // The curve peaks at (50, 50), above every on-curve point.
  AddContour(outline, {{0, 0, true}, {50, 100, false}, {100, 0, true}});
  for (const bool local : {false, true}) {
    TCoordinateList found;
    EXPECT_TRUE(outline.NeedsAddOnCurveExtremes(found, local)) << local;
    ASSERT_EQ(found.Count(), 1) << local;
    EXPECT_EQ(found[0], (TCoordinatePoint{50, 50})) << local;
  }
  EXPECT_EQ(outline.NumberOfPoints(), 3);  // finding changes nothing

  bool notified = false;
  outline.OnChange = [&](TOutlineBase&) { notified = true; };
  EXPECT_TRUE(outline.AddOnCurveExtremes(false));
  EXPECT_TRUE(notified);
  EXPECT_EQ(outline.NumberOfPoints(), 5);
  EXPECT_EQ(outline.BoundingBoxOn().Bottom, 50);
  notified = false;
  EXPECT_FALSE(outline.AddOnCurveExtremes(false));
  EXPECT_FALSE(notified);
  TCoordinateList found;
  EXPECT_FALSE(outline.NeedsAddOnCurveExtremes(found, false));
}

TEST(OutlineRepairs, SkewedRangeBoxesCoverThePathsOnly) {
  TOutlineBase outline;
  AddSquare(outline, 0, 100);
  outline.Elements().AddComponent();  // unbound: no contours
  AddSquare(outline, 200, 50);
  struct Case {
    int32_t index, count;
    bool found;
    TDoubleRect box;
  };
  for (const Case c : {Case{0, 0, true, {0, 0, 250, 100}}, Case{1, 1, true, {200, 0, 250, 50}},
                       Case{0, 1, true, {0, 0, 100, 100}}, Case{2, 1, false, {}}}) {
    TDoubleRect box{};
    EXPECT_EQ(outline.VisualBoundingBoxRangeSkewed(box, c.index, c.count, 0), c.found) << c.index;
    if (c.found) EXPECT_EQ(box, c.box) << c.index;
  }
  TDoubleRect skewed{};
  ASSERT_TRUE(outline.VisualBoundingBoxRangeSkewed(skewed, 1, 1, 0.5));
  EXPECT_GT(skewed.Width(), 50);  // the skew widens the square
  EXPECT_DOUBLE_EQ(skewed.Height(), 50);
}

TEST(OutlineRepairs, CompatibilityOfTwoOutlines) {
  TOutlineBase a, b, c;
  AddSquare(a, 0, 100);
  AddSquare(b, 10, 200);
  AddContour(c, {{0, 0, true}, {0, 100, true}, {100, 0, true}});
  EXPECT_TRUE(a.Compatible(b).Empty());
  EXPECT_TRUE(a.CompatibleEx(b).Empty());
  EXPECT_FALSE(a.Compatible(c).Empty());
}

}  // namespace
}  // namespace glyphtide
