// Boxes, distances, clean-up and compatibility of contour lists; the boxes
// of random outlines against fontTools' bounds pens.
#include <numbers>

#include "geometry/outline_contours.h"
#include "geometry/tests/geometry_test_support.h"

namespace glyphtide {
namespace {

using testing::MakeContour;
using testing::PyNumber;
using testing::RandomCurves;
using testing::RunFontTools;

// Points run from the lower left corner up, right and down again; the closing side back to the
// start is implied. MeasuresSquare(100, 100, 50) covers 100 to 150 in both directions.
std::unique_ptr<TContour> MeasuresSquare(double aLeft, double aBottom, double aSize) {
  return MakeContour(bcQuadraticTTF, {{aLeft, aBottom, true},
                                      {aLeft, aBottom + aSize, true},
                                      {aLeft + aSize, aBottom + aSize, true},
                                      {aLeft + aSize, aBottom, true}});
}

// Compares side by side, so one wrong side does not hide another. Expected values are written as
// left, smallest Y, right, largest Y.
void ExpectListRect(const TDoubleRect& aActual, const TDoubleRect& aExpected, double aTolerance = 1e-9) {
  EXPECT_NEAR(aActual.Left, aExpected.Left, aTolerance);
  EXPECT_NEAR(aActual.Top, aExpected.Top, aTolerance);
  EXPECT_NEAR(aActual.Right, aExpected.Right, aTolerance);
  EXPECT_NEAR(aActual.Bottom, aExpected.Bottom, aTolerance);
}

TEST(OutlineContoursBoxes, UnionsCountTheirContours) {
  TOutlineContours outline;
  // An outline without contours gives the default rectangle and does not throw.
  EXPECT_EQ(outline.CalculateContourGlyfBoundings(), TDoubleRect{});
  outline.Add(MakeContour(bcQuadraticTTF, {{0, 0, true}, {50, 100, false}, {100, 0, true}}));
  outline.Add(MakeContour(bcQuadraticTTF, {{200, 200, true}}));  // one point: not in the visual union
  outline.Add(MakeContour(bcQuadraticTTF, {{300, 10, false}, {310, 20, false}, {300, 30, false}}));
  // Control points count here, hence the right side 310 from (310, 20). The lone point counts too
  // and sets the largest Y to 200.
  ExpectListRect(outline.CalculateContourGlyfBoundings(), {0, 0, 310, 200});
  // The off-curve-only contour contributes its implied points.
  ExpectListRect(outline.CalculateContourOnBoundings(), {0, 0, 305, 200});
  // Real curve extremes: the first contour peaks at 50, half the height of its control point. The
  // third runs from (305, 15) to (305, 25) around (310, 20), so it reaches (305 + 2 * 310 + 305) /
  // 4 = 307.5.
  ExpectListRect(outline.CalculateContourVisualBoundings(), {0, 0, 307.5, 50}, 1e-6);
  ExpectListRect(outline.CalculateGlyfBoundingBox(0), {0, 0, 100, 100});
  ExpectListRect(outline.CalculateVisualBoundingBox(0), {0, 0, 100, 50});
  // With three contours, index 3 is the first one past the end.
  EXPECT_THROW(outline.CalculateGlyfBoundingBox(3), EListError);
  EXPECT_THROW(outline.CalculateVisualBoundingBox(-1), EListError);

  // A contour without on-curve points counts as (0, 0, 0, 0) in the
  // on-curve union of a cubic outline.
  TOutlineContours cubic;
  cubic.Add(MakeContour(bcCubicCFF, {{100, 100, true}, {150, 150, true}}));
  cubic.Add(MakeContour(bcCubicCFF, {{300, 300, false}, {310, 320, false}}));
  // The zero rectangle of the second contour pulls left and top down to 0; the first contour alone
  // would give 100 for both.
  ExpectListRect(cubic.CalculateContourOnBoundings(), {0, 0, 150, 150});
}

TEST(OutlineContoursBoxes, Ranges) {
  TOutlineContours outline;
  outline.Add(MakeContour(bcQuadraticTTF, {{0, 0, true}, {10, 10, true}}));
  outline.Add(MakeContour(bcQuadraticTTF, {{5, 5, true}}));
  TDoubleRect box = {1, 2, 3, 4};
  // The two numbers are a start index and a count, and 0, 0 stands for the whole outline. A range
  // with nothing to measure returns false and leaves the caller's box as it was.
  EXPECT_FALSE(outline.VisualBoundingBoxRange(box, 0, 0));  // nothing has more than two points
  EXPECT_EQ(box, (TDoubleRect{1, 2, 3, 4}));

  outline.Add(MeasuresSquare(100, 100, 50));
  outline.Add(MeasuresSquare(-20, 300, 10));
  EXPECT_TRUE(outline.VisualBoundingBoxRange(box, 0, 0));
  // Only the two squares count. If the two-point contour took part, the smallest Y would be 0
  // instead of 100.
  ExpectListRect(box, {-20, 100, 150, 310});
  EXPECT_TRUE(outline.VisualBoundingBoxRange(box, 1, 2));
  // Contours 1 and 2 are in range, and the lone point adds nothing. The box is replaced, not
  // united with its old content, or its left side would still be -20.
  ExpectListRect(box, {100, 100, 150, 150});
  EXPECT_FALSE(outline.VisualBoundingBoxRange(box, 3, 2));  // past the last contour
  EXPECT_FALSE(outline.VisualBoundingBoxRange(box, -1, 2));
  // A count of 0 means the whole outline only together with start 0.
  EXPECT_FALSE(outline.VisualBoundingBoxRange(box, 1, 0));
  EXPECT_FALSE(outline.VisualBoundingBoxRange(box, 0, 2));  // only short contours in range

  TOutlineContours three;
  for (int i = 0; i < 3; ++i) three.Add(MeasuresSquare(i * 100, 0, 50));
  // Contour 2 exists, but a count of 2 would also need contour 3. Such a range is refused as a
  // whole, not cut down to the contours that exist.
  EXPECT_FALSE(three.VisualBoundingBoxRange(box, 2, 2));
}

TEST(OutlineContoursDistances, SmallestDistanceToAnotherContour) {
  TOutlineContours outline;
  // Without a second contour the result is -1, and in an empty outline index 0 does not throw.
  // Callers have to test for -1 before using the value as a distance.
  EXPECT_EQ(outline.CalculateMinDistanceBetweenContours(0), -1);
  outline.Add(MeasuresSquare(0, 0, 100));
  EXPECT_EQ(outline.CalculateMinDistanceBetweenContours(0), -1);
  outline.Add(MeasuresSquare(110, 0, 100));  // 10 to the right
  EXPECT_DOUBLE_EQ(outline.Items(0)->DistanceBetweenContours(*outline.Items(1)), 10);
  EXPECT_DOUBLE_EQ(outline.CalculateMinDistanceBetweenContours(0), 10);
  // Taken as a real distance, that -1 would win every minimum below.
  outline.Add(MakeContour(bcQuadraticTTF, {{50, 150, true}}));  // a single point measures -1 and is passed over
  outline.Add(MeasuresSquare(0, 103, 20));                              // 3 above the first
  EXPECT_DOUBLE_EQ(outline.CalculateMinDistanceBetweenContours(0), 3);
  // The new square is 90 units away horizontally, so the first square, at 10, stays the nearest.
  EXPECT_DOUBLE_EQ(outline.CalculateMinDistanceBetweenContours(1), 10);
  EXPECT_DOUBLE_EQ(outline.CalculateMinDistanceBetweenContours(3), 3);
  // Measured from the lone point itself there is no usable distance to any other contour, so -1
  // comes back although the index is valid.
  EXPECT_EQ(outline.CalculateMinDistanceBetweenContours(2), -1);
  EXPECT_THROW(outline.CalculateMinDistanceBetweenContours(4), EListError);
}

TEST(OutlineContoursCleanUp, RemovesRedundantPointsOfEveryContour) {
  TOutlineContours outline;
  outline.Add(MeasuresSquare(0, 0, 100));
  outline.Add(MakeContour(bcQuadraticTTF, {{0, 0, true}, {0, 50, true}, {0, 100, true}, {100, 100, true}}));
  // The result tells whether anything was removed. One changed contour is enough: the square keeps
  // its four corners, while (0, 50) goes because it lies on the straight line from (0, 0) to (0,
  // 100).
  EXPECT_TRUE(outline.RemoveRedundantPoints(false, false, 0, 0));
  EXPECT_EQ(outline[0]->Count(), 4);
  EXPECT_EQ(outline[1]->Count(), 3);
  // A second run finds nothing more to remove, so the clean-up is stable after one pass.
  EXPECT_FALSE(outline.RemoveRedundantPoints(false, false, 0, 0));
}

struct CompatibleCase {
  const char* Name;
  // Edits a fresh copy of the master outline in place, and may also delete or reorder contours.
  std::function<void(TOutlineContours&)> Change;
  // Compared for equality, so an additional issue fails the case just as a missing one does. Empty
  // means compatible.
  TInterpolationIssues Expected;
};

TEST(OutlineContoursCompatibility, FirstFailingCheckDecides) {
  // Builds a new outline on each call, so that the change made by one case cannot leak into the
  // next. Index 0 is the square, index 1 the curve.
  const auto master = [] {
    auto outline = std::make_unique<TOutlineContours>();
    outline->Add(MeasuresSquare(0, 0, 100));
    outline->Add(MakeContour(bcQuadraticTTF, {{0, 0, true}, {50, 100, false}, {100, 0, true}}));
    return outline;
  };
  // Positions do not matter, only structure: moving a contour by (5, 7) is no issue. A node type
  // difference is reported alone, without the general lciOutlines that accompanies the count and
  // flavour issues.
  const std::vector<CompatibleCase> cases = {
      {"same", [](TOutlineContours&) {}, {}},
      {"moved", [](TOutlineContours& o) { o[1]->MovePoints(5, 7); }, {}},
      {"fewer contours", [](TOutlineContours& o) { o.Delete(0); }, {lciOutlines}},
      {"more points",
       [](TOutlineContours& o) { o[0]->AddNewPoint(50, 0, true); },
       {lciOutlines, lciOutlineContourMismatch}},
      {"node type", [](TOutlineContours& o) { o[1]->Items(1)->OnCurve = true; }, {lciOutlineNodeType}},
      {"closed flag", [](TOutlineContours& o) { o[1]->SetClosed(false); }, {lciOutlines}},
      {"flavour",
       [](TOutlineContours& o) {
         // Same points and on-curve flags under another curve type, so flavour is the only
         // difference left to find. The copying has to come before the Delete, after which index 0
         // is the curve.
         auto copy = std::make_unique<TContour>(bcCubicCFF);
         for (const TTrueTypePoint* p : *o[0]) copy->AddCopy(*p);
         o.Delete(0);
         o.Add(std::move(copy));
         // After the Delete and Add the order is curve, square. Taking out the curve and appending
         // it restores the pairing; otherwise four points would be compared with three and the
         // count issue would come up instead.
         o.Add(o.Extract(0));  // back in the order square, curve
       },
       {lciOutlines, lciOutlineContourFlavour}},
      // A point count difference in the second contour wins over a node
      // type difference in the first.
      {"count before node type",
       [](TOutlineContours& o) {
         o[0]->Items(0)->OnCurve = false;
         // Contour 0 already differs in node type, so this case passes only if point counts are
         // compared over the whole outline before node types.
         o[1]->AddNewPoint(5, 5, true);
       },
       {lciOutlines, lciOutlineContourMismatch}},
  };
  const auto reference = master();
  for (const CompatibleCase& c : cases) {
    SCOPED_TRACE(c.Name);
    auto other = master();
    c.Change(*other);
    EXPECT_EQ(reference->Compatible(*other), c.Expected);
  }
  TOutlineContours empty;
  EXPECT_EQ(empty.Compatible(TOutlineContours()), TInterpolationIssues{});
}

TEST(OutlineContoursBoxes, CalcBoundingsAndSkewedRanges) {
  TOutlineContours outline;
  outline.Add(MakeContour(bcQuadraticTTF, {{0, 0, true}, {50, 100, false}, {100, 0, true}}));
  outline.Add(MakeContour(bcQuadraticTTF, {{200, 200, true}, {210, 220, true}}));
  // The angle is in degrees. One as tiny as this is treated as upright, which is why the slanted
  // box can be compared with the ink box exactly below.
  const TBoundingRects flat = outline.CalcBoundings(0.00005);
  ExpectListRect(flat.BoundingBoxPoint, {0, 0, 210, 220});
  // Two points are enough for the ink box, which reaches (210, 220), whereas a contour of one
  // point is left out of the visual union.
  ExpectListRect(flat.BoundingBoxInk, {0, 0, 210, 220});
  ExpectListRect(flat.BoundingBoxOn, {0, 0, 210, 220});
  EXPECT_EQ(flat.BoundingBoxRevSlanted, flat.BoundingBoxInk);
  // Skewed, the two-point contour no longer counts.
  const TBoundingRects slanted = outline.CalcBoundings(12);
  EXPECT_NEAR(slanted.BoundingBoxRevSlanted.Top, 0, 1e-9);
  // Skewing shifts points sideways only, so the curve keeps its height of 50; 220 would mean that
  // the two-point contour was counted.
  EXPECT_NEAR(slanted.BoundingBoxRevSlanted.Bottom, 50, 1e-9);
  // At 12 degrees the arch still runs steadily from left to right, so its ends on the baseline set
  // the width, which stays 100.
  EXPECT_NEAR(slanted.BoundingBoxRevSlanted.Right - slanted.BoundingBoxRevSlanted.Left, 100, 1e-6);

  TOutlineContours squares;
  squares.Add(MakeContour(bcQuadraticTTF, {{0, 0, true}, {0, 100, true}, {100, 100, true}, {100, 0, true}}));
  squares.Add(MakeContour(bcQuadraticTTF, {{500, 500, true}}));
  TDoubleRect box;
  ASSERT_TRUE(squares.VisualBoundingBoxRangeSkewed(box, 0, 0, 0));
  ExpectListRect(box, {0, 0, 100, 100});
  // 45 degrees about the centre (50, 50): the sides lean by 50 each way.
  ASSERT_TRUE(squares.VisualBoundingBoxRangeSkewed(box, 0, 0, std::numbers::pi / 4));
  // The upper side, 50 above the centre, shifts by 50 * tan(45°) = 50 and the lower side by as
  // much the other way. The centre comes from the square alone; including (500, 500) would move it
  // and the box.
  ExpectListRect(box, {-50, 0, 150, 100});
  ASSERT_TRUE(squares.VisualBoundingBoxRangeSkewed(box, 0, 1, std::numbers::pi / 4));
  ExpectListRect(box, {-50, 0, 150, 100});
  EXPECT_FALSE(squares.VisualBoundingBoxRangeSkewed(box, 1, 1, std::numbers::pi / 4));
  EXPECT_FALSE(squares.VisualBoundingBoxRangeSkewed(box, 1, 5, 0));
  // Here the caller passes the origin. With (50, 50) it matches the centre that the range method
  // finds by itself.
  ExpectListRect(squares.VisualBoundingBoxSkewed(0, {{50, 50}, std::numbers::pi / 4, 0}), {-50, 0, 150, 100});
  EXPECT_THROW(squares.VisualBoundingBoxSkewed(2, {}), EListError);
}

TEST(OutlineContoursConversion, SetAllBezierCurvesConvertsTheOthers) {
  TOutlineContours outline;
  // Straight sides only, so the conversion adds no control points and the four corners can be
  // compared directly.
  outline.Add(MakeContour(bcQuadraticTTF, {{0, 0, true}, {0, 100, true}, {100, 100, true}, {100, 0, true}}));
  outline.Add(MakeContour(bcCubicCFF, {{0, 0, true}, {100, 0, true}, {100, 100, true}}));
  outline.SetAllBezierCurves(bcCubicCFF, 0.5);
  EXPECT_TRUE(outline.AllBezierCurves(bcCubicCFF));
  // The converted contour is reversed, the other untouched.
  EXPECT_EQ(testing::Coordinates(*outline[0]), (std::vector<TCoordinatePoint>{{100, 0}, {100, 100}, {0, 100}, {0, 0}}));
  EXPECT_EQ(testing::Coordinates(*outline[1]), (std::vector<TCoordinatePoint>{{0, 0}, {100, 0}, {100, 100}}));
}

// Random outlines of quadratic contours (with runs of off-curve points and
// contours of off-curve points only) and cubic ones, drawn into fontTools'
// bounds pens.
TEST(OutlineContoursBoxes, AgreeWithFontToolsPens) {
  // A fixed seed gives the same outlines on each run, so a failing outline number can be
  // reproduced.
  RandomCurves random(4711);
  constexpr int kOutlines = 30;
  std::vector<std::unique_ptr<TOutlineContours>> outlines;
  std::string data = "outlines = [";
  for (int o = 0; o < kOutlines; ++o) {
    auto outline = std::make_unique<TOutlineContours>();
    data += "[";
    const int contours = 1 + o % 3;
    for (int c = 0; c < contours; ++c) {
      const bool cubic = (o + c) % 2 == 1;
      auto contour = std::make_unique<TContour>(cubic ? bcCubicCFF : bcQuadraticTTF);
      // Shorter contours would be skipped by some of the boxes here but still drawn by the pens,
      // and the two sides would disagree.
      const int pieces = 3 + (o + c) % 3;  // at least three points
      for (int k = 0; k < pieces; ++k) {
        // A cubic piece is a line or a curve with exactly two control points. A quadratic piece
        // may have none, one or two, the last with an implied on-curve point between them.
        const int offs = cubic ? (random.Unit() < 0.3 ? 0 : 2) : int(random.Unit() * 3);
        // Outlines 3, 10, 17 and 24 get quadratic contours without on-curve points, one control
        // point per piece.
        const bool allOff = !cubic && o % 7 == 3;
        if (!allOff) contour->AddNewCoordinatePoint(random.Point(), true);
        for (int j = 0; j < (allOff ? 1 : offs); ++j) contour->AddNewCoordinatePoint(random.Point(), false);
      }
      // The same points are written as Python literals, so both sides measure identical input.
      // This must happen before the contour is moved into the outline.
      data += std::string("('") + (cubic ? "c" : "q") + "', [";
      for (const TTrueTypePoint* p : *contour)
        data += "(" + PyNumber(p->Coordinate.X) + "," + PyNumber(p->Coordinate.Y) + "," +
                (p->OnCurve ? "True" : "False") + "),";
      data += "]),";
      outline->Add(std::move(contour));
    }
    data += "],";
    outlines.push_back(std::move(outline));
  }
  // One Python run handles the whole batch and prints a line of twelve numbers per outline: ink,
  // control and skewed bounds. The type of an on-curve point depends on the point before it; for
  // the first point, index -1 wraps to the last, as the closed contour needs.
  const auto lines = RunFontTools(data +
                                  "]\n"
                                  "from fontTools.pens.boundsPen import BoundsPen, ControlBoundsPen\n"
                                  "from fontTools.pens.pointPen import PointToSegmentPen\n"
                                  "from fontTools.pens.transformPen import TransformPen\n"
                                  "from fontTools.misc.transform import Transform\n"
                                  "import math\n"
                                  "def draw(pen, outline):\n"
                                  "  pp = PointToSegmentPen(pen)\n"
                                  "  for kind, points in outline:\n"
                                  "    pp.beginPath()\n"
                                  "    for i, (x, y, on) in enumerate(points):\n"
                                  "      if not on:\n"
                                  "        pp.addPoint((x, y))\n"
                                  "      elif points[i - 1][2]:\n"
                                  "        pp.addPoint((x, y), 'line')\n"
                                  "      else:\n"
                                  "        pp.addPoint((x, y), 'qcurve' if kind == 'q' else 'curve')\n"
                                  "    pp.endPath()\n"
                                  "for outline in outlines:\n"
                                  "  ink, control = BoundsPen(None), ControlBoundsPen(None)\n"
                                  "  draw(ink, outline)\n"
                                  "  draw(control, outline)\n"
                                  "  skewed = BoundsPen(None)\n"
                                  "  draw(TransformPen(skewed, Transform().skew(math.radians(12))), outline)\n"
                                  "  print(' '.join(repr(float(v)) for v in ink.bounds + control.bounds + "
                                  "skewed.bounds))\n");
  // Stops here on a missing line, since the loop below indexes the lines by outline number.
  ASSERT_EQ(lines.size(), size_t{kOutlines});
  for (int o = 0; o < kOutlines; ++o) {
    SCOPED_TRACE(o);
    const std::vector<double>& e = lines[size_t(o)];
    ASSERT_EQ(e.size(), 12u);
    // fontTools gives (xMin, yMin, xMax, yMax); Top is the smallest Y.
    ExpectListRect(outlines[size_t(o)]->CalculateContourVisualBoundings(), {e[0], e[1], e[2], e[3]}, 1e-6);
    // The tighter tolerance fits because this box is just the smallest and largest coordinates,
    // with no curve extremes to compute.
    ExpectListRect(outlines[size_t(o)]->CalculateContourGlyfBoundings(), {e[4], e[5], e[6], e[7]}, 1e-9);
    const TBoundingRects rects = outlines[size_t(o)]->CalcBoundings(12);
    // The pen skews about Y = 0, adding Y * tan(12°) to X, so this also fixes origin and direction
    // of the slant. The skewed range methods lean about the centre of the box instead.
    ExpectListRect(rects.BoundingBoxRevSlanted, {e[8], e[9], e[10], e[11]}, 1e-6);
    ExpectListRect(rects.BoundingBoxInk, {e[0], e[1], e[2], e[3]}, 1e-6);
  }
}

}  // namespace
}  // namespace glyphtide
