// Deleting and moving selected points through their Prepare and Perform
// passes, and the clean-ups that remove shapeless points.
#include <cmath>

#include "geometry/intersecting.h"
#include "geometry/tests/geometry_test_support.h"
#include "geometry/tests/outline_measure.h"

namespace glyphtide {
namespace {

using testing::MakeContour;
using testing::PointSpec;

// The caller's side of the deletion protocol.
void DeleteMarked(TContour& aContour, std::initializer_list<int32_t> aIndexes, bool aSmart, double aMargin) {
  // The flags are initialised before any point is marked, and the indexes count points as they
  // stand before the deletion, so a test passes the old numbering here and reads the new numbering
  // afterwards.
  aContour.InitFlags();
  for (const int32_t i : aIndexes) aContour[i]->MarkForDeletion();
  // Prepare must run between the marking and Perform, because it widens the marks from a joint to
  // the handles that go with it. Perform then works on that widened set.
  aContour.DeleteSelectedPointsPrepare();
  aContour.DeleteSelectedPointsPerform(aSmart, aMargin);
}

// The caller's side of the move protocol.
void MoveSelected(TContour& aContour, std::initializer_list<int32_t> aIndexes, double aX, double aY,
                  TPointActions aActions) {
  aContour.InitFlags();
  for (const int32_t i : aIndexes) aContour[i]->Flags.Include(ttpfSelected);
  // Both passes receive the same action set, so what Prepare sets up for the actions matches what
  // Perform carries out.
  aContour.TransformSelectedPointsPrepare(aActions);
  aContour.TransformSelectedPointsPerform(aX, aY, aActions);
}

// A smooth on-curve point (0,0), point 3, between the handles (aLeft, 0)
// and (30, 0), in a valid cubic contour.
std::unique_ptr<TContour> SmoothJoint(double aLeft = -50) {
  // Points 0, 3 and 6 are on the curve with two handles between neighbours, and the last two
  // points close the shape with straight lines. The handles at point 3 are collinear for any
  // negative aLeft. They are mirror images only at -30, where both are 30 long; the default -50
  // gives a join that is smooth but not symmetric.
  return MakeContour(bcCubicCFF, {{-100, 0, true},
                                  {-90, 0, false},
                                  {aLeft, 0, false},
                                  {0, 0, true},
                                  {30, 0, false},
                                  {80, 0, false},
                                  {100, 0, true},
                                  {100, -100, true},
                                  {-100, -100, true}});
}

// Checks the number of points and the on/off pattern in contour order. ASSERT_EQ in a helper
// returns from the helper alone, so the calling test goes on after a wrong count; the early return
// here keeps the loop below from indexing past the end.
void ExpectKinds(const TContour& aContour, std::initializer_list<bool> aOnCurve) {
  ASSERT_EQ(aContour.Count(), int32_t(aOnCurve.size()));
  int32_t i = 0;
  // The index is advanced inside the comparison, so the message subtracts one to name the point
  // that was compared.
  for (const bool on : aOnCurve) EXPECT_EQ(aContour[i++]->OnCurve, on) << "point " << i - 1;
}

// B h1 h2 X h3 h4 D: the two halves of one cubic arc, closed by a line.
std::unique_ptr<TContour> TwoCubicArcs() {
  // Halving gives (0,0), (0,27.5), (11.25,52.5), (29.375,70.625), (47.5,88.75), (72.5,100),
  // (100,100). A single cubic that reproduces both halves therefore exists, with handles (0,55)
  // and (45,100), which is what lets the smart deletion of the joint keep the shape.
  const TCubicSplit s = SplitCubic({{0, 0}, {0, 55}, {45, 100}, {100, 100}}, 0.5);
  auto contour = std::make_unique<TContour>(bcCubicCFF);
  // The joint is shared by both halves, so seven points are enough, and every third one (0, 3, 6)
  // is on the curve.
  for (size_t k = 0; k < 7; ++k) contour->AddNewCoordinatePoint(s[k], k % 3 == 0);
  return contour;
}

TEST(DeleteSelectedPoints, PrepareMarksTheHandlesOfADeletedJoint) {
  auto arcs = TwoCubicArcs();
  arcs->InitFlags();
  (*arcs)[3]->MarkForDeletion();
  // Perform is left out on purpose: the marks can be inspected only while the points still exist.
  arcs->DeleteSelectedPointsPrepare();
  // Marking joint 3 must also mark its handles 2 and 4. The comparison runs over all seven points,
  // so a mark spreading to the outer handles 1 and 5 or to the end points fails as well.
  for (int32_t i = 0; i < 7; ++i) EXPECT_EQ((*arcs)[i]->Flags.Contains(ttpfMarkForDeletion), i >= 2 && i <= 4) << i;
}

TEST(DeleteSelectedPoints, SmartDeletionKeepsHandlesOnTheirLines) {
  // The deletion edits the contour in place, so a second, identical contour serves as the
  // reference for the old coordinates and the old outline.
  auto before = TwoCubicArcs();
  auto arcs = TwoCubicArcs();
  DeleteMarked(*arcs, {3}, true, 1.0);
  // Three of the seven points go, the joint and its two handles, which leaves one cubic from B to
  // D.
  ExpectKinds(*arcs, {true, false, false, true});
  const TCoordinatePoint B = (*before)[0]->Coordinate, h1 = (*before)[1]->Coordinate, h4 = (*before)[5]->Coordinate,
                         D = (*before)[6]->Coordinate;
  EXPECT_EQ((*arcs)[0]->Coordinate, B);
  EXPECT_EQ((*arcs)[3]->Coordinate, D);
  // The end tangents have to survive: the first handle may slide along the line x = 0 through B
  // and h1, and the second along y = 100 through D and h4. The check is on distance to the line,
  // not on a position, because the handle lengths are the result of the fit.
  EXPECT_LT(TIntersecting::DistancePointToLine((*arcs)[1]->Coordinate, {B, h1}), 1e-9);
  EXPECT_LT(TIntersecting::DistancePointToLine((*arcs)[2]->Coordinate, {D, h4}), 1e-9);
  // The handles moved outwards, and the outline kept its shape.
  EXPECT_GT(CoordinateDistance((*arcs)[1]->Coordinate, B), CoordinateDistance(h1, B));
  EXPECT_LT(testing::LargestDistance(testing::SampleOutline(*before), testing::SampleOutline(*arcs, 512)), 1.0);
}

TEST(DeleteSelectedPoints, PlainDeletionDropsTheJointAndItsHandles) {
  auto before = TwoCubicArcs();
  auto arcs = TwoCubicArcs();
  DeleteMarked(*arcs, {3}, false, 1.0);
  ExpectKinds(*arcs, {true, false, false, true});
  // Without the smart flag the surviving outer handles stay where they were, at (0,27.5) and
  // (72.5,100), so the new arc is flatter than the old one.
  EXPECT_EQ((*arcs)[1]->Coordinate, (*before)[1]->Coordinate);
  EXPECT_EQ((*arcs)[2]->Coordinate, (*before)[5]->Coordinate);
  // A margin the join cannot meet leaves the plain deletion.
  auto strict = TwoCubicArcs();
  // The smart flag is set here, but a fit within 1e-9 is not reached. The first handle staying at
  // (0,27.5) shows that the refitted handles were not applied.
  DeleteMarked(*strict, {3}, true, 1e-9);
  EXPECT_EQ((*strict)[1]->Coordinate, (*before)[1]->Coordinate);
}

TEST(DeleteSelectedPoints, MissingHandleIsRestoredOnItsPoint) {
  auto contour =
      MakeContour(bcCubicCFF, {{0, 0, true}, {0, 50, false}, {50, 100, false}, {100, 100, true}, {100, 0, true}});
  // Only the handle (50,100) is marked. A cubic segment needs two handles, so a replacement
  // appears on (100,100), the on-curve point it belonged to, and the contour still has five
  // points.
  DeleteMarked(*contour, {2}, false, 1);
  ExpectKinds(*contour, {true, false, false, true, true});
  EXPECT_EQ((*contour)[2]->Coordinate, (TCoordinatePoint{100, 100}));
}

TEST(DeleteSelectedPoints, SmartDeletionBetweenALineAndACubic) {
  // (0,0) - (50,0) line, then a cubic from (50,0) with its first handle on
  // the line's direction: deleting (50,0) bends the cubic to start at (0,0).
  auto contour = MakeContour(
      bcCubicCFF, {{0, 0, true}, {50, 0, true}, {80, 0, false}, {100, 20, false}, {100, 50, true}, {0, 50, true}});
  DeleteMarked(*contour, {1}, true, 2);
  // Only the on-curve point disappears. The line is absorbed into the cubic, which now runs from
  // (0,0) to (100,50) with two handles.
  ExpectKinds(*contour, {true, false, false, true, true});
  EXPECT_NEAR((*contour)[1]->Coordinate.Y, 0, 1e-9);    // still leaving along the line
  EXPECT_NEAR((*contour)[2]->Coordinate.X, 100, 1e-9);  // and arriving along the old handle
  auto before = MakeContour(
      bcCubicCFF, {{0, 0, true}, {50, 0, true}, {80, 0, false}, {100, 20, false}, {100, 50, true}, {0, 50, true}});
  // The line followed by a cubic cannot be matched exactly by one cubic with these tangents, so
  // the outline is allowed to drift by up to 4 units.
  EXPECT_LT(testing::LargestDistance(testing::SampleOutline(*contour), testing::SampleOutline(*before, 512)), 4);
}

TEST(DeleteSelectedPoints, QuadraticJointIsReplacedByTheEstimate) {
  // The halves of (0,0) (0,100) (100,100), closed by a line.
  auto contour =
      MakeContour(bcQuadraticTTF, {{0, 0, true}, {0, 50, false}, {25, 75, true}, {50, 100, false}, {100, 100, true}});
  DeleteMarked(*contour, {2}, true, 1);
  ExpectKinds(*contour, {true, false, true});
  // The outer tangents are x = 0, through (0,0) and (0,50), and y = 100, through (50,100) and
  // (100,100). They cross at (0,100), the control of the quadratic before it was halved.
  EXPECT_POINT_NEAR((*contour)[1]->Coordinate, (TCoordinatePoint{0, 100}), 1e-9);
  // The new control must not carry a deletion mark or any other flag left over from the pass.
  EXPECT_TRUE((*contour)[1]->Flags.Empty());
  auto plain =
      MakeContour(bcQuadraticTTF, {{0, 0, true}, {0, 50, false}, {25, 75, true}, {50, 100, false}, {100, 100, true}});
  DeleteMarked(*plain, {2}, false, 1);
  // Two neighbouring off-curve points are valid in a quadratic contour and imply an on-curve point
  // at their midpoint. Here that is (25,75), exactly the point deleted, so the outline does not
  // change.
  ExpectKinds(*plain, {true, false, false, true});
}

TEST(DeleteSelectedPoints, QuadraticOffCurveOnlyContour) {
  // Deleting one control of a TrueType circle: the implied points that the
  // re-fit made explicit are gone again afterwards.
  auto circle = MakeContour(bcQuadraticTTF, {{100, 0, false}, {100, 100, false}, {0, 100, false}, {0, 0, false}});
  // With no on-curve points at all, the segments start and end at implied midpoints such as
  // (100,50) and (50,100), so the fit has to work from points that are not stored in the contour.
  DeleteMarked(*circle, {1}, true, 1);
  for (const TTrueTypePoint* p : *circle) {
    EXPECT_FALSE(p->Flags.Contains(ttpfMarkForDeletion));
    EXPECT_FALSE(p->IsVirtual());
  }
  // The number of points left is bounded on both sides instead of fixed: at least one must be
  // gone, and two must remain.
  EXPECT_LT(circle->Count(), 4);
  EXPECT_GE(circle->Count(), 2);
}

TEST(TransformSelectedPoints, HandlesTravelWithTheirPoint) {
  auto contour = SmoothJoint();
  // The handles 2 and 4 next to the point shift by the same (10,20): (-50,0) becomes (-40,20) and
  // (30,0) becomes (40,20). Handles 1 and 5 belong to points 0 and 6, so they stay.
  MoveSelected(*contour, {3}, 10, 20, {paKeepG1});
  EXPECT_EQ((*contour)[2]->Coordinate, (TCoordinatePoint{-40, 20}));
  EXPECT_EQ((*contour)[3]->Coordinate, (TCoordinatePoint{10, 20}));
  EXPECT_EQ((*contour)[4]->Coordinate, (TCoordinatePoint{40, 20}));
  EXPECT_EQ((*contour)[1]->Coordinate, (TCoordinatePoint{-90, 0}));
  EXPECT_EQ((*contour)[5]->Coordinate, (TCoordinatePoint{80, 0}));
  // With paSet the handles stay.
  auto set = SmoothJoint();
  // The point starts at the origin, so placing it at (10,20) and shifting it by (10,20) end in the
  // same spot; the handles are what tells the two apart.
  MoveSelected(*set, {3}, 10, 20, {paKeepG1, paSet});
  EXPECT_EQ((*set)[2]->Coordinate, (TCoordinatePoint{-50, 0}));
  EXPECT_EQ((*set)[3]->Coordinate, (TCoordinatePoint{10, 20}));
}

TEST(TransformSelectedPoints, PlacingAndRounding) {
  auto contour = MakeContour(bcQuadraticTTF, {{0, 0, true}, {10.4, 20.6, true}, {50, 0, true}});
  // With paSetPosX the first argument is a target and not an offset: X becomes 33, while Y stays
  // 20.6 although 0 is passed for it. The calls below continue from the result of the one before.
  MoveSelected(*contour, {1}, 33, 0, {paSetPosX});
  EXPECT_EQ((*contour)[1]->Coordinate, (TCoordinatePoint{33, 20.6}));
  MoveSelected(*contour, {1}, 0, 7, {paSetPosY});
  EXPECT_EQ((*contour)[1]->Coordinate, (TCoordinatePoint{33, 7}));
  // The offset is added before rounding: 33 + 0.3 rounds to 33 and 7 + 0.6 rounds to 8.
  MoveSelected(*contour, {1}, 0.3, 0.6, {paSetForceRound});
  EXPECT_EQ((*contour)[1]->Coordinate, (TCoordinatePoint{33, 8}));
  EXPECT_EQ((*contour)[0]->Coordinate, (TCoordinatePoint{0, 0}));
}

TEST(TransformSelectedPoints, AlignedPairBecomesExactlyVertical) {
  auto contour = MakeContour(bcQuadraticTTF, {{0, 0, true}, {2, 100, true}, {50, 120, true}});
  contour->InitFlags();
  (*contour)[0]->Flags.Include(ttpfAlign);
  (*contour)[1]->Flags.Include(ttpfAlign);
  // The pair is chosen by ttpfAlign instead of the selection, and Perform is called directly with
  // a zero offset, so any movement comes from the alignment.
  contour->TransformSelectedPointsPerform(0, 0, {paForceAlign});
  // The points (0,0) and (2,100) are sqrt(4 + 10000) apart with their midpoint at (1,50). Aligning
  // turns the pair about that midpoint and keeps the distance, so each point ends half the length
  // above or below it, at x = 1.
  const double h = std::sqrt(10004.0) / 2;
  EXPECT_DOUBLE_EQ((*contour)[0]->Coordinate.X, 1);
  EXPECT_DOUBLE_EQ((*contour)[1]->Coordinate.X, 1);
  EXPECT_DOUBLE_EQ((*contour)[0]->Coordinate.Y, 50 - h);
  EXPECT_DOUBLE_EQ((*contour)[1]->Coordinate.Y, 50 + h);
  EXPECT_NEAR(CoordinateDistance((*contour)[0]->Coordinate, (*contour)[1]->Coordinate), std::sqrt(10004.0), 1e-12);
  EXPECT_EQ((*contour)[2]->Coordinate, (TCoordinatePoint{50, 120}));
}

TEST(TransformSelectedPoints, ForceAlignPutsHandlesOnTheAxis) {
  // A nearly horizontal smooth point: both handles become exactly
  // horizontal, each with its length kept.
  auto contour = MakeContour(bcCubicCFF, {{0, 100, true},
                                          {50, 103, false},
                                          {100, 50, false},
                                          {100, 0, true},
                                          {-100, 0, true},
                                          {-100, 50, false},
                                          {-50, 97, false}});
  // Point 0 is the first in the contour, so its left handle is the last point, 6, and the
  // neighbour lookup has to wrap. Both handles lie (50,3) away from the point, a length of about
  // 50.09, and that becomes their horizontal reach.
  MoveSelected(*contour, {0}, 0, 0, {paForceAlign});
  EXPECT_DOUBLE_EQ((*contour)[1]->Coordinate.Y, 100);
  EXPECT_NEAR((*contour)[1]->Coordinate.X, std::hypot(50, 3), 1e-12);
  EXPECT_DOUBLE_EQ((*contour)[6]->Coordinate.Y, 100);
  EXPECT_NEAR((*contour)[6]->Coordinate.X, -std::hypot(50, 3), 1e-12);
  EXPECT_EQ((*contour)[0]->Coordinate, (TCoordinatePoint{0, 100}));
}

TEST(TransformSelectedPoints, KeepG1AndKeepC1TurnTheOppositeHandle) {
  // Smooth but not symmetric: G1 keeps the left handle on the new line at its length.
  auto smooth = SmoothJoint(-50);
  // Moving the right handle to (30,30) turns the join by 45 degrees. The left handle must point
  // the opposite way at its old length of 50, which gives about (-35.36,-35.36).
  MoveSelected(*smooth, {4}, 0, 30, {paKeepG1});
  const TCoordinatePoint left = (*smooth)[2]->Coordinate;
  EXPECT_NEAR(CoordinateDistance(left, {0, 0}), 50, 1e-9);
  EXPECT_NEAR(left.X, -50 / std::sqrt(2.0), 1e-9);
  EXPECT_NEAR(left.Y, -50 / std::sqrt(2.0), 1e-9);
  // Symmetric handles stay mirror images with paKeepC1.
  auto symmetric = SmoothJoint(-30);
  // Here the length follows too: the mirror of (30,30) through the origin is (-30,-30), longer
  // than the 30 units the left handle had before.
  MoveSelected(*symmetric, {4}, 0, 30, {paKeepC1});
  EXPECT_POINT_NEAR((*symmetric)[2]->Coordinate, (TCoordinatePoint{-30, -30}), 1e-12);
  // Without a keep action the other handle stays.
  auto free = SmoothJoint(-50);
  MoveSelected(*free, {4}, 0, 30, {});
  EXPECT_EQ((*free)[2]->Coordinate, (TCoordinatePoint{-50, 0}));
  // A corner is no join to keep.
  auto corner = MakeContour(bcCubicCFF, {{-100, 0, true},
                                         {-90, 0, false},
                                         {-50, 40, false},
                                         {0, 0, true},
                                         {30, 0, false},
                                         {80, 0, false},
                                         {100, 0, true},
                                         {0, -100, true}});
  // The handles (-50,40) and (30,0) are not in line with the point, so there is no smoothness to
  // preserve and the left handle must not turn.
  MoveSelected(*corner, {4}, 0, 30, {paKeepG1});
  EXPECT_EQ((*corner)[2]->Coordinate, (TCoordinatePoint{-50, 40}));
}

TEST(TransformSelectedPoints, MoveForceC1MirrorsBothHandles) {
  auto contour = SmoothJoint(-50);
  (*contour)[2]->Coordinate.Y = 10;
  // The left handle is first lifted to Y = 10, so the handles are neither aligned nor equally
  // long. The action has to create the symmetry, and the test asks for just that: the point is the
  // midpoint of its handles.
  MoveSelected(*contour, {3}, 10, 0, {paMoveForceC1});
  const TCoordinatePoint b = (*contour)[3]->Coordinate, a = (*contour)[2]->Coordinate, c = (*contour)[4]->Coordinate;
  EXPECT_EQ(b, (TCoordinatePoint{10, 0}));
  EXPECT_POINT_NEAR(CoordinateMidPoint(a, c), b, 1e-12);
  // A selected handle is not moved a second time.
  auto both = SmoothJoint(-50);
  MoveSelected(*both, {2, 3}, 10, 0, {paMoveForceC1});
  EXPECT_POINT_NEAR(CoordinateMidPoint((*both)[2]->Coordinate, (*both)[4]->Coordinate), (TCoordinatePoint{10, 0}),
                    1e-12);
  // The selected handle moved once, to -40, and meets the mirror of (40, 0) at -30.
  EXPECT_NEAR((*both)[2]->Coordinate.X, -30, 1e-12);
}

TEST(TransformSelectedPoints, CurveKindsChange) {
  auto quadratic = MakeContour(bcQuadraticTTF, {{0, 0, true}, {50, 50, false}, {100, 0, true}});
  MoveSelected(*quadratic, {1}, 0, 0, {paSetOnCurve});
  EXPECT_TRUE((*quadratic)[1]->OnCurve);
  MoveSelected(*quadratic, {1}, 0, 0, {paSetOffCurve});
  EXPECT_FALSE((*quadratic)[1]->OnCurve);
  auto cubic = MakeContour(bcCubicCFF, {{0, 0, true}, {20, 50, false}, {80, 50, false}, {100, 0, true}});
  // A cubic handle cannot simply become an on-curve point without breaking the on, off, off, on
  // pattern. It keeps its kind and is drawn back onto its own on-curve point (0,0).
  MoveSelected(*cubic, {1}, 0, 0, {paSetOnCurve});
  EXPECT_FALSE((*cubic)[1]->OnCurve);
  EXPECT_EQ((*cubic)[1]->Coordinate, (TCoordinatePoint{0, 0}));
}

TEST(TransformSelectedPoints, KeepOnInLineProjectsAnOnCurvePointBetweenItsHandles) {
  auto contour = SmoothJoint(-50);
  // The free move would end at (5,20). The handles lie on y = 0, so the point is projected onto
  // that line and keeps only the horizontal part of the move.
  MoveSelected(*contour, {3}, 5, 20, {paKeepOnInLine});
  EXPECT_POINT_NEAR((*contour)[3]->Coordinate, (TCoordinatePoint{5, 0}), 1e-12);
  // A handle of a smooth point stays on the line through the point and its other handle.
  auto handle = SmoothJoint(-50);
  MoveSelected(*handle, {4}, 0, 20, {paKeepOnInLine});
  EXPECT_POINT_NEAR((*handle)[4]->Coordinate, (TCoordinatePoint{30, 0}), 1e-12);
}

TEST(TransformSelectedPoints, SetForceG1StraightensAQuadraticJoin) {
  // B sits 2 units above the line between its controls; the join is nearly straight.
  auto contour =
      MakeContour(bcQuadraticTTF,
                  {{-100, 0, true}, {-50, 0, false}, {0, 2, true}, {50, 0, false}, {100, 0, true}, {0, -100, true}});
  // The offset is zero, so the change comes from the action alone: (0,2) drops onto the line y = 0
  // between its controls.
  MoveSelected(*contour, {2}, 0, 0, {paSetForceG1});
  EXPECT_POINT_NEAR((*contour)[2]->Coordinate, (TCoordinatePoint{0, 0}), 1e-9);
}

TEST(PointSmoothness, MirroredAlignedOrNeither) {
  // The result is a grade: 2 for handles that mirror each other, 1 for handles in line with
  // different lengths, 0 for a corner.
  EXPECT_EQ(PointSmoothness({-30, 0}, {0, 0}, {30, 0}), 2);
  EXPECT_EQ(PointSmoothness({-50, 0}, {0, 0}, {30, 0}), 1);
  EXPECT_EQ(PointSmoothness({-50, 5}, {0, 0}, {30, 0}), 0);
  // |AB| is about 50, which allows a deviation of about 1.25. One unit passes, while the 5 units
  // of the case above do not.
  EXPECT_EQ(PointSmoothness({-50, 1}, {0, 0}, {30, 0}), 1);  // within |AB| / 40
  // A handle lying on its point has no direction, so it counts as not smooth.
  EXPECT_EQ(PointSmoothness({0, 0}, {0, 0}, {30, 0}), 0);
}

TEST(ContourCleanups, DeleteVirtualsEx) {
  auto contour = MakeContour(bcQuadraticTTF, {{0, 0, true},
                                              {20, 40, false},
                                              {30, 45, true},
                                              {40, 50, false},
                                              {60, 0, true},
                                              {70, 10, false},
                                              {75, 10, true},
                                              {90, 10, false}});
  contour->DeleteVirtualsEx();
  // (30,45) is the exact midpoint of (20,40) and (40,50), so the controls imply it and it goes.
  // (75,10) lies on the line between its controls, but their midpoint is (80,10), so removing it
  // would change the curve.
  ExpectKinds(*contour, {true, false, false, true, false, true, false});
  auto cubic = MakeContour(bcCubicCFF, {{0, 0, true}, {20, 40, false}, {30, 45, true}, {40, 50, false}});
  cubic->DeleteVirtualsEx();
  // A cubic contour has no implied points, so the same midpoint stays.
  EXPECT_EQ(cubic->Count(), 4);
}

TEST(ContourCleanups, DeleteRedundantOnBetweenOffs) {
  // (50, 50.2) is nearly the midpoint of its controls on a smooth arc.
  auto contour =
      MakeContour(bcQuadraticTTF, {{0, 0, true}, {20, 50, false}, {50, 50.2, true}, {80, 50.4, false}, {100, 0, true}});
  contour->DeleteRedundantOnBetweenOffs();
  // The controls (20,50) and (80,50.4) have their midpoint at (50,50.2), so the arc is still
  // described without the stored point.
  ExpectKinds(*contour, {true, false, false, true});
  auto corner =
      MakeContour(bcQuadraticTTF, {{0, 0, true}, {20, 50, false}, {50, 60, true}, {80, 50, false}, {100, 0, true}});
  corner->DeleteRedundantOnBetweenOffs();
  // Here the midpoint of the controls is (50,50), ten units below the stored point, so dropping it
  // would flatten the peak.
  EXPECT_EQ(corner->Count(), 5);
}

TEST(ContourCleanups, RedundantPointsAreDeletedButNeverAll) {
  auto square =
      MakeContour(bcQuadraticTTF, {{0, 0, true}, {50, 0, true}, {100, 0, true}, {100, 100, true}, {0, 100, true}});
  EXPECT_TRUE(square->DeleteRedundantPoints(0.25, 0.25));
  EXPECT_EQ(square->Count(), 4);
  // A second pass finds nothing more to delete and says so through its result, so the return value
  // reports whether the contour changed.
  EXPECT_FALSE(square->DeleteRedundantPoints(0.25, 0.25));
  auto diagonal = MakeContour(bcQuadraticTTF, {{0, 0, true}, {50, 0.6, true}, {100, 0, true}, {100, 100, true}});
  // The point (50,0.6) is 0.6 off the line between its neighbours, inside the margin of 0.7. The
  // two calls differ in the first flag alone, so that flag decides whether such a slightly bent
  // point may go.
  EXPECT_FALSE(diagonal->RemoveRedundantPoints(false, false, 0.7, 0.7));
  EXPECT_TRUE(diagonal->RemoveRedundantPoints(true, false, 0.7, 0.7));
  EXPECT_EQ(diagonal->Count(), 3);
  // All points on one spot: the deletions stop at one point.
  auto spot = MakeContour(bcQuadraticTTF, {{5, 5, true}, {5, 5, true}, {5, 5, true}, {5, 5, true}});
  spot->DeleteRedundantPoints(0.25, 0.25);
  EXPECT_GE(spot->Count(), 1);
}

TEST(ContourCleanups, RemoveCloseOnOffOn) {
  // A tiny bump in a diagonal run is merged; the same bump continuing a
  // horizontal edge stays.
  auto diagonal =
      MakeContour(bcQuadraticTTF,
                  {{0, 0, true}, {50, 50, true}, {52, 52.5, false}, {54, 54, true}, {100, 100, true}, {100, 0, true}});
  diagonal->RemoveCloseOnOffOn();
  ExpectKinds(*diagonal, {true, true, true, true});
  // The on-curve points (50,50) and (54,54) merge into their midpoint (52,52), and the control
  // between them disappears, taking six points to four.
  EXPECT_EQ((*diagonal)[1]->Coordinate, (TCoordinatePoint{52, 52}));
  auto edge = MakeContour(
      bcQuadraticTTF, {{0, 0, true}, {50, 0, true}, {52, 0.5, false}, {54, 0, true}, {100, 0, true}, {50, -50, true}});
  edge->RemoveCloseOnOffOn();
  EXPECT_EQ(edge->Count(), 6);
}

}  // namespace
}  // namespace glyphtide
