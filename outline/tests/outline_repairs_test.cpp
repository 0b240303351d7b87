// The outline's contour repairs, checks and fixes, and skewed range boxes:
// thickness, on-curve extremes, duplicates, short paths, empty, scaled and
// out-of-range elements, knots and redundant points, point queries, and
// the compatibility of two outlines.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "geometry/coordinate_list.h"
#include "geometry/point_selection.h"
#include "outline/element_selection.h"
#include "outline/outline_base.h"
#include "outline/tests/outline_test_font.h"
#include "outline/tests/selection_lists.h"

namespace glyphtide {
namespace {

using testing::Indexes;
using testing::Points;
// Each tuple is x, y and whether the point lies on the curve. The contour stays open to further
// edits through the returned reference.
TContour& AddRepairContour(TOutlineBase& aOutline, std::initializer_list<std::tuple<double, double, bool>> aPoints) {
  TContour& contour = aOutline.Elements().AddPath(bcQuadraticTTF)->Contour();
  for (const auto& [x, y, on] : aPoints) contour.AddNewPointDouble(x, y, on);
  // The points were added to the contour directly, so the outline is told afterwards; its boxes
  // depend on that notice.
  aOutline.Changed();
  return contour;
}

// Clockwise with y up, as an outer TrueType contour runs.
void AddSquare(TOutlineBase& aOutline, double aLeft, double aSize) {
  // The square stands on y = 0, and point 0 is its lower left corner, point 1 the upper left,
  // point 2 the upper right and point 3 the lower right. Later tests rely on this numbering.
  AddRepairContour(aOutline, {{aLeft, 0, true}, {aLeft, aSize, true}, {aLeft + aSize, aSize, true}, {aLeft + aSize, 0, true}});
}

// Here the size is applied to each side in full: 10 turns 0..100 into -10..110, and -10 turns it
// into 10..90. Zero must leave the box as it was.
TEST(OutlineRepairs, ChangeThicknessGrowsAndShrinksTheInk) {
  struct Case {
    int32_t size;
    TDoubleRect box;
  };
  for (const Case c : {Case{10, {-10, -10, 110, 110}}, Case{-10, {10, 10, 90, 90}}, Case{0, {0, 0, 100, 100}}}) {
    TOutlineBase outline;
    AddSquare(outline, 0, 100);
    // Asking for the box before the change matters: if the outline kept this answer, the reading
    // after ChangeThickness would still give 0..100 and fail.
    ASSERT_EQ(outline.BoundingBox(), (TDoubleRect{0, 0, 100, 100}));
    outline.ChangeThickness(c.size, c.size);
    // The boxes follow: the outline was told of the change.
    const TDoubleRect box = outline.BoundingBox();
    EXPECT_NEAR(box.Left, c.box.Left, 1e-9) << c.size;
    EXPECT_NEAR(box.Top, c.box.Top, 1e-9) << c.size;
    EXPECT_NEAR(box.Right, c.box.Right, 1e-9) << c.size;
    EXPECT_NEAR(box.Bottom, c.box.Bottom, 1e-9) << c.size;
  }
}

// Halfway along the curve y is 0.25 * 0 + 0.5 * 100 + 0.25 * 0 = 50, while both on-curve points
// lie at y = 0. That peak is the one missing extreme, with local set or not.
TEST(OutlineRepairs, OnCurveExtremesAreFoundThenInsertedOnce) {
  TOutlineBase outline;
  // The curve peaks at (50, 50), above every on-curve point.
  AddRepairContour(outline, {{0, 0, true}, {50, 100, false}, {100, 0, true}});
  for (const bool local : {false, true}) {
    TCoordinateList found;
    EXPECT_TRUE(outline.NeedsAddOnCurveExtremes(found, local)) << local;
    ASSERT_EQ(found.Count(), 1) << local;
    EXPECT_EQ(found[0], (TCoordinatePoint{50, 50})) << local;
  }
  EXPECT_EQ(outline.NumberOfPoints(), 3);  // finding changes nothing

  bool notified = false;
  // Attached after the contour is built, so the flag reports the repair and not the set-up.
  outline.OnChange = [&](TOutlineBase&) { notified = true; };
  EXPECT_TRUE(outline.AddOnCurveExtremes(false));
  EXPECT_TRUE(notified);
  // Splitting at the peak replaces the one control point by two and adds an on-curve point between
  // them, so 3 points become 5.
  EXPECT_EQ(outline.NumberOfPoints(), 5);
  // The box over on-curve points reaches the peak now; Bottom is the larger y and would have been
  // 0 before the insertion.
  EXPECT_EQ(outline.BoundingBoxOn().Bottom, 50);
  notified = false;
  // A second run finds the extreme in place, so it must report no change and send no notice.
  EXPECT_FALSE(outline.AddOnCurveExtremes(false));
  EXPECT_FALSE(notified);
  TCoordinateList found;
  EXPECT_FALSE(outline.NeedsAddOnCurveExtremes(found, false));
}

// Index and count run over paths, not elements: index 1 gives the square at 200 although the
// component sits between the two. A count of 0 takes in both paths, and index 2 is past the last
// one and finds nothing.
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
    // The box is compared only when one was found, since the failing case promises nothing about
    // it.
    if (c.found) EXPECT_EQ(box, c.box) << c.index;
  }
  TDoubleRect skewed{};
  // The skew shifts points sideways by their height, so the width grows and the height stays at
  // 50. Only the direction of the change is checked, not its amount.
  ASSERT_TRUE(outline.VisualBoundingBoxRangeSkewed(skewed, 1, 1, 0.5));
  EXPECT_GT(skewed.Width(), 50);  // the skew widens the square
  EXPECT_DOUBLE_EQ(skewed.Height(), 50);
}

// An empty result means compatible. Position and size do not count, so squares of 100 and 200
// units match, while the triangle has three points against four.
TEST(OutlineRepairs, CompatibilityOfTwoOutlines) {
  TOutlineBase a, b, c;
  AddSquare(a, 0, 100);
  AddSquare(b, 10, 200);
  AddRepairContour(c, {{0, 0, true}, {0, 100, true}, {100, 0, true}});
  EXPECT_TRUE(a.Compatible(b).Empty());
  EXPECT_TRUE(a.CompatibleEx(b).Empty());
  EXPECT_FALSE(a.Compatible(c).Empty());
}

// Returns the member so that a caller can set its offset or scale in the same statement. A member
// left as it is has neither.
TCompositeMember& AddRepairMember(testing::TTestGlyph& aGlyph, testing::TTestGlyph& aMember) {
  TCompositeMember& member = aGlyph.fOutline.Elements().AddComponent()->Component();
  member.BindGlyph(&aMember, aGlyph.fFont.GlyphIndexOf(&aMember));
  return member;
}

// The elements are three equal squares at 0 to 2, a dot at 3, a smaller square at 4 and dots at 5
// and 6. The last dot is shifted by 5 and so is no copy of the one at 3.
TEST(OutlineChecks, DuplicatePathsGoBeforeDuplicateMembers) {
  testing::TTestFont font;
  testing::TTestGlyph& dot = font.AddGlyph(u"dot");
  AddSquare(dot.fOutline, 0, 10);
  testing::TTestGlyph& glyph = font.AddGlyph(u"glyph");
  TOutlineBase& outline = glyph.fOutline;
  for (int i = 0; i < 3; ++i) AddSquare(outline, 0, 100);
  AddRepairMember(glyph, dot);
  AddSquare(outline, 0, 50);
  AddRepairMember(glyph, dot);
  AddRepairMember(glyph, dot).offsetX = 5;

  TElementSelection paths, members;
  EXPECT_TRUE(outline.CheckDuplicateContours(paths));
  EXPECT_EQ(Indexes(paths), (std::vector<int32_t>{1, 2}));  // the first copy stays unselected
  EXPECT_TRUE(outline.CheckDuplicateCompositeGlyphs(members));
  EXPECT_EQ(Indexes(members), (std::vector<int32_t>{5}));

  EXPECT_TRUE(outline.RemoveDuplicateElements());
  EXPECT_EQ(outline.NumberOfContours(), 2);
  EXPECT_EQ(outline.NumberOfComponentsElements(), 3);  // paths only on the first call
  // Duplicate members go only once no duplicate path is left, so a caller who wants both kinds
  // removed has to repeat the call until it returns false.
  EXPECT_TRUE(outline.RemoveDuplicateElements());
  EXPECT_EQ(outline.NumberOfComponentsElements(), 2);
  EXPECT_FALSE(outline.RemoveDuplicateElements());
}

// The paths have 0 to 4 points, so index and point count are the same at the start. The two fixes
// differ at two points: one removes that path, the other keeps it. Both remove the empty path.
TEST(OutlineChecks, ShortPathsByPointCount) {
  struct Case {
    const char* name;
    // A callable is stored because one fix belongs to the outline and the other to its element
    // list.
    std::function<bool(TOutlineBase&)> fix;
    std::vector<int32_t> remaining;  // point counts of the paths left
  };
  const Case cases[] = {
      {"one and two points", [](TOutlineBase& o) { return o.RemoveContoursWithOneAndTwoPoints(); }, {3, 4}},
      {"single points", [](TOutlineBase& o) { return o.Elements().DeleteSinglePointContours(); }, {2, 3, 4}},
  };
  for (const Case& c : cases) {
    TOutlineBase outline;
    for (int32_t count : {0, 1, 2, 3, 4}) {
      TContour& contour = outline.Elements().AddPath(bcQuadraticTTF)->Contour();
      // The points zigzag between y = 0 and y = 10, so neighbouring points never coincide and the
      // paths differ in nothing but their length.
      for (int32_t p = 0; p < count; ++p) contour.AddNewPointDouble(p * 10, p % 2 * 10, true);
    }
    TElementSelection found;
    EXPECT_TRUE(outline.NeedsRemoveContoursWithOneAndTwoPoints(found));
    EXPECT_EQ(Indexes(found), (std::vector<int32_t>{0, 1, 2})) << c.name;
    EXPECT_TRUE(c.fix(outline)) << c.name;
    std::vector<int32_t> remaining;
    for (const TContour* contour : outline.Elements().OutlineContours()) remaining.push_back(contour->Count());
    EXPECT_EQ(remaining, c.remaining) << c.name;
    // Run again, each fix must find nothing to do and say so.
    EXPECT_FALSE(c.fix(outline)) << c.name;
  }
}

TEST(OutlineChecks, EmptyScaledAndOutOfRangeElements) {
  testing::TTestFont font;
  testing::TTestGlyph& empty = font.AddGlyph(u"empty");
  testing::TTestGlyph& dot = font.AddGlyph(u"dot");
  AddSquare(dot.fOutline, 0, 10);
  testing::TTestGlyph& glyph = font.AddGlyph(u"glyph");
  AddSquare(glyph.fOutline, 0, 100);                    // 0
  AddRepairMember(glyph, empty);                               // 1
  AddRepairMember(glyph, dot).xScale = 1.5;                    // 2
  AddRepairMember(glyph, dot).xScale = 2;                      // 3: beyond F2Dot14
  AddRepairMember(glyph, dot).offsetX = 40000;                 // 4
  AddSquare(glyph.fOutline, 32760, 10);                  // 5: reaches 32770
  AddRepairMember(glyph, dot);                                 // 6

  TElementSelection emptyMembers, scaled;
  scaled.AddSelection(0);  // cleared first
  EXPECT_TRUE(glyph.fOutline.CheckEmptyComposites(emptyMembers));
  EXPECT_EQ(Indexes(emptyMembers), (std::vector<int32_t>{1}));
  EXPECT_TRUE(glyph.fOutline.CheckScaledComponents(scaled));
  EXPECT_EQ(Indexes(scaled), (std::vector<int32_t>{2, 3}));
  // Without a list the call still answers whether a scaled member exists.
  EXPECT_TRUE(glyph.fOutline.Elements().CheckScaledComponents(nullptr));

  glyph.fOutline.ProcessElementsOutOfBounds();
  // Elements 3, 4 and 5 are removed, leaving 0, 1, 2 and 6. The empty member stays, because being
  // empty is not being out of range.
  ASSERT_EQ(glyph.fOutline.Elements().Count(), 4);
  EXPECT_EQ(glyph.fOutline.NumberOfContours(), 1);
  // Among the components alone the empty member is item 0, so item 1 is the former element 2,
  // whose scale must be untouched.
  EXPECT_EQ(glyph.fOutline.Elements().OutlineComponents().Items(1)->xScale, 1.5);
  EXPECT_TRUE(glyph.fOutline.RemoveEmptyComponents());
  EXPECT_FALSE(glyph.fOutline.CheckEmptyComposites(emptyMembers));
  EXPECT_TRUE(emptyMembers.Empty());
}

// Path 1 has two control points in the same place, and path 2 has (50, 0) on the straight side
// from (0, 0) to (100, 0). Path 0 has nothing to repair and must keep its four points throughout.
TEST(OutlineChecks, KnotsAndRedundantPointsPerPath) {
  TOutlineBase outline;
  AddSquare(outline, 0, 100);
  AddRepairContour(outline, {{0, 0, true}, {50, 50, false}, {50, 50, false}, {100, 0, true}});
  AddRepairContour(outline, {{0, 0, true}, {50, 0, true}, {100, 0, true}, {100, 100, true}, {0, 100, true}});
  int changes = 0;
  outline.OnChange = [&](TOutlineBase&) { ++changes; };

  TPointSelection knots;
  knots.AddSelection(7, 7);  // cleared first
  EXPECT_TRUE(outline.CheckDuplicateKnots(knots));
  // Of the two equal points at 1 and 2, the first is reported. Each pair holds the path and then
  // the point.
  EXPECT_EQ(Points(knots), (std::vector<std::pair<int32_t, int32_t>>{{1, 1}}));
  TPointSelection redundant, suspicious;
  EXPECT_TRUE(outline.CheckRedundantPoints(redundant, suspicious, false, false, 0, 0));
  EXPECT_EQ(Points(redundant), (std::vector<std::pair<int32_t, int32_t>>{{2, 1}}));
  EXPECT_EQ(changes, 0);  // checks change nothing

  // The order of the two fixes matters for the notices: before this repair path 1 is not listed as
  // redundant, and after it the path has a point to lose as well.
  EXPECT_TRUE(outline.FixDuplicateKnots());
  EXPECT_EQ(changes, 1);
  EXPECT_FALSE(outline.CheckDuplicateKnots(knots));
  EXPECT_TRUE(outline.RemoveRedundantPoints(false, false, 0, 0));
  // One notice per changed path: the repaired knot left a control point on
  // top of its on-curve neighbour, which goes too.
  EXPECT_EQ(changes, 3);
  EXPECT_EQ(outline.Elements().OutlineContours()[0]->Count(), 4);
  EXPECT_EQ(outline.Elements().OutlineContours()[1]->Count(), 3);
  EXPECT_EQ(outline.Elements().OutlineContours()[2]->Count(), 4);
  EXPECT_FALSE(outline.RemoveRedundantPoints(false, false, 0, 0));
}

// The member is element 0 and the square element 1. Selected points carry the element index, so
// all pairs below start with 1 although the square is the only path.
TEST(OutlineChecks, PointQueriesOverThePaths) {
  testing::TTestFont font;
  testing::TTestGlyph& dot = font.AddGlyph(u"dot");
  AddSquare(dot.fOutline, 0, 10);
  testing::TTestGlyph& glyph = font.AddGlyph(u"glyph");
  AddRepairMember(glyph, dot);  // members have no points of their own
  AddSquare(glyph.fOutline, 0, 100);
  TOutlineBase& outline = glyph.fOutline;

  TPointSelection inRect;
  // Drawn from the far corner; the edge at x = 0 counts.
  EXPECT_TRUE(outline.PointsInRectangle(TDoubleRect{50, 150, 0, -10}, inRect));
  // Put in order, the rectangle covers x from 0 to 50 and y from -10 to 150. That takes in the
  // left corners (0, 0) and (0, 100), but not the two at x = 100.
  EXPECT_EQ(Points(inRect), (std::vector<std::pair<int32_t, int32_t>>{{1, 0}, {1, 1}}));
  TPointSelection none;
  EXPECT_FALSE(outline.PointsInRectangle(TDoubleRect{200, 200, 300, 300}, none));

  TOutlineBase probe;
  // The probe covers 50..150 by -10..110, so it holds the right corners (100, 100) and (100, 0),
  // which are points 2 and 3.
  AddRepairContour(probe, {{50, -10, true}, {50, 110, true}, {150, 110, true}, {150, -10, true}});
  TPointSelection inContour;
  EXPECT_TRUE(outline.PointsInContour(*probe.Elements().OutlineContours()[0], inContour));
  EXPECT_EQ(Points(inContour), (std::vector<std::pair<int32_t, int32_t>>{{1, 2}, {1, 3}}));

  // The point lies on the top side of the square. The next one is its centre, so being inside the
  // shape is not enough to count as on the outline.
  EXPECT_TRUE(outline.PointOnOutline(TCoordinatePoint{50, 100}, 1));
  EXPECT_FALSE(outline.PointOnOutline(TCoordinatePoint{50, 50}, 1));
  EXPECT_FALSE(outline.PointOnOutline(TCoordinatePoint{5, 5}, 1));  // inside the member only
}

// The same points are used for both curve kinds. They are right for quadratic contours and wrong
// for cubic ones, so every expectation up to the crossing contour turns on the kind.
TEST(OutlineChecks, ContourDirectionsFollowTheNestingDepth) {
  using TPoints = std::vector<TCoordinatePoint>;
  const TPoints outer{{0, 0}, {0, 100}, {100, 100}, {100, 0}};   // clockwise
  const TPoints hole{{25, 25}, {75, 25}, {75, 75}, {25, 75}};    // counter-clockwise
  const TPoints crossing{{90, 90}, {90, 150}, {150, 150}, {150, 90}};
  for (const TBezierCurve curve : {bcQuadraticTTF, bcCubicCFF}) {
    TOutlineBase outline;
    auto add = [&](const TPoints& aPoints, bool aClosed) {
      TContour& contour = outline.Elements().AddPath(curve)->Contour();
      for (const TCoordinatePoint& p : aPoints) contour.AddNewPointDouble(p.X, p.Y, true);
      contour.SetClosed(aClosed);
    };
    add(outer, true);
    add(hole, true);
    add(TPoints{{200, 0}, {300, 0}, {300, 100}}, false);  // open: never judged
    add(TPoints{{400, 0}, {500, 0}}, true);               // two points: never judged
    const bool cubic = curve == bcCubicCFF;

    TElementSelection wrong, overlapping;
    EXPECT_EQ(outline.CheckContourDirection(wrong, overlapping), cubic);
    // Outer path and hole are both reported for cubic curves, since each is turned against what
    // its depth asks for. The open and the two-point path, 2 and 3, appear for neither kind.
    EXPECT_EQ(Indexes(wrong), cubic ? (std::vector<int32_t>{0, 1}) : std::vector<int32_t>{});
    EXPECT_TRUE(overlapping.Empty());

    // The return value tells whether a contour was turned, so the quadratic outline gives false at
    // once and the cubic one only on the second call.
    EXPECT_EQ(outline.CorrectContourDirections(), cubic);
    TElementSelection after, overlappingAfter;
    EXPECT_FALSE(outline.CheckContourDirection(after, overlappingAfter));
    EXPECT_FALSE(outline.CorrectContourDirections());

    // Added after the correction, as element 4. It covers 90..150 and so cuts the corner of the
    // outer path at 100 but stays clear of the hole, which ends at 75; hence 0 and 4 are the
    // overlapping pair.
    add(crossing, true);
    TElementSelection crossed, crossings;
    outline.CheckContourDirection(crossed, crossings);
    EXPECT_EQ(Indexes(crossings), (std::vector<int32_t>{0, 4}));
  }
}

}  // namespace
}  // namespace glyphtide
