/*
 * Tests how contours are matched for interpolation, from plain checks of node pattern, curve kind
 * and edge angles up to CompareEx, which finds the start point and direction that map one contour
 * onto another. CompatibleExtended does this for whole lists: it returns a set of issues and
 * leaves recommendations on the contours of the list it is called on. Typically a test alters a
 * copy of a known shape and expects just that change to be reported.
 */
#include <numbers>

#include "geometry/outline_contours.h"

#include "geometry/tests/geometry_test_support.h"

namespace glyphtide {
namespace {

using testing::MakeContour;

// An irregular clockwise shape with curves, so that only one mapping fits.
std::unique_ptr<TContour> Blob(double aDx = 0) {
  // The off-curve points 1 and 4 are 3 steps apart one way round and 4 the other, so no real
  // rotation keeps the on-curve pattern. Reversed, mapping i to 5 - i does keep it (for i = 6 that
  // wraps to 6), and there the coordinates have to decide.
  return MakeContour(bcQuadraticTTF, {{0 + aDx, 0, true},
                                      {-20 + aDx, 80, false},
                                      {30 + aDx, 150, true},
                                      {120 + aDx, 170, true},
                                      {160 + aDx, 60, false},
                                      {110 + aDx, 10, true},
                                      {60 + aDx, -10, true}});
}

std::unique_ptr<TContour> Copy(const TContour& aSource) {
  auto copy = std::make_unique<TContour>(aSource.BezierCurve());
  copy->Assign(aSource);
  return copy;
}

TEST(ContourCompare, NodesAndFlavour) {
  auto a = MakeContour(bcQuadraticTTF, {{0, 0, true}, {50, 100, false}, {100, 0, true}});
  auto b = MakeContour(bcQuadraticTTF, {{10, 10, true}, {60, 90, false}, {90, 10, true}});
  // The positions differ on purpose, yet the nodes agree, because the number of points and their
  // on-curve flags match.
  EXPECT_TRUE(a->CompatibleNodes(*b));
  EXPECT_TRUE(a->CompatibleFlavour(*b));
  b->Items(2)->OnCurve = false;
  EXPECT_FALSE(a->CompatibleNodes(*b));
  b->AddNewPoint(0, 0, true);
  EXPECT_FALSE(a->CompatibleNodes(*b));
  TContour cubic(bcCubicCFF);
  cubic.Assign(*a);  // takes the curve kind of the source
  EXPECT_TRUE(a->CompatibleFlavour(cubic));
  EXPECT_FALSE(a->CompatibleFlavour(TContour(bcCubicCFF)));
}

// A polygon of twelve points on a circle; aTurned of its edges get a point
// moved so that their direction differs by a right angle.
std::unique_ptr<TContour> Dodecagon(int aTurned) {
  auto contour = std::make_unique<TContour>(bcQuadraticTTF);
  for (int i = 0; i < 12; ++i) {
    // The minus sign makes the points run clockwise, in steps of 30 degrees.
    const double a = -i * std::numbers::pi / 6;
    contour->AddNewPointDouble(100 * std::cos(a), 100 * std::sin(a), true);
  }
  // The edge into point 2k+1 turns by 90 degrees when that point moves to
  // the other side of the edge's start, along the perpendicular.
  for (int k = 0; k < aTurned; ++k) {
    // The odd points move and each start 2k stays in place, so the turned edges are independent.
    // aTurned must not exceed 6, since k = 6 would ask for points 12 and 13 of a contour that ends
    // at 11.
    TTrueTypePoint* from = contour->Items(2 * k);
    TTrueTypePoint* to = contour->Items(2 * k + 1);
    const TCoordinatePoint d = to->Coordinate - from->Coordinate;
    // Turns d clockwise by 90 degrees and keeps its length: (0, 1) becomes (1, 0).
    to->Coordinate = from->Coordinate + TCoordinatePoint{d.Y, -d.X};
  }
  return contour;
}

TEST(ContourCompare, AnglesCountRightAngleTurns) {
  const auto reference = Dodecagon(0);
  EXPECT_TRUE(reference->CompatibleAngles(*Dodecagon(0)));
  // Each moved point turns one edge by 90 degrees (and the next by 45):
  // one such edge of twelve passes, two do not.
  EXPECT_TRUE(reference->CompatibleAngles(*Dodecagon(1)));
  EXPECT_FALSE(reference->CompatibleAngles(*Dodecagon(2)));
  EXPECT_FALSE(Dodecagon(2)->CompatibleAngles(*reference));
  auto rotated = Dodecagon(0);
  TCM m;
  MatrixSetIdentity(m);
  // With the diagonal cleared and 1 and -1 beside it, the matrix is a quarter turn, so all twelve
  // edges change direction.
  m.M[0][0] = m.M[1][1] = 0;
  m.M[0][1] = 1;
  m.M[1][0] = -1;
  rotated->TransMatrix(m);
  EXPECT_FALSE(reference->CompatibleAngles(*rotated));
  auto fewer = Dodecagon(0);
  fewer->Delete(0);
  EXPECT_FALSE(reference->CompatibleAngles(*fewer));
}

TEST(ContourCompare, CompareExFindsStartAndDirection) {
  const auto blob = Blob();
  const TComparedContours self = blob->CompareEx(*Copy(*blob));
  EXPECT_TRUE(self.Valid);
  EXPECT_TRUE(self.SameDirection);
  EXPECT_EQ(self.StartIndex, 0);
  EXPECT_EQ(self.Score, 0);

  auto started = Copy(*blob);
  started->SetFirstPoint(3);
  const TComparedContours moved = blob->CompareEx(*started);
  EXPECT_TRUE(moved.Valid);
  EXPECT_TRUE(moved.SameDirection);
  // The copy starts at the blob's point 3, so the blob's point 0 is found 7 - 3 = 4 places along
  // it.
  EXPECT_EQ(moved.StartIndex, blob->Count() - 3);
  EXPECT_NEAR(moved.Score, 0, 1e-9);

  auto reversed = Copy(*blob);
  reversed->ChangeDirection();
  const TComparedContours back = blob->CompareEx(*reversed);
  EXPECT_TRUE(back.Valid);
  EXPECT_FALSE(back.SameDirection);
  EXPECT_EQ(back.StartIndex, 0);
  EXPECT_NEAR(back.Score, 0, 1e-9);

  // Reversed and started elsewhere, and moved as a whole: the scores are
  // taken about the centres.
  reversed->SetFirstPoint(2);
  reversed->MovePoints(500, -300);
  const TComparedContours both = blob->CompareEx(*reversed);
  EXPECT_TRUE(both.Valid);
  EXPECT_FALSE(both.SameDirection);
  for (int32_t i = 0; i < blob->Count(); ++i) {
    const TCoordinatePoint expected = blob->Items(i)->Coordinate + TCoordinatePoint{500, -300};
    // Checking every mapped point proves start and direction together. The mapped index goes
    // through RealIndexOf before it selects a point, and whole-number coordinates allow an exact
    // comparison.
    EXPECT_EQ(reversed->RealPoint(reversed->RealIndexOf(both.MappedIndex(i)))->Coordinate, expected);
  }
}

TEST(ContourCompare, CompareExInvalidCases) {
  const auto blob = Blob();
  auto fewer = Copy(*blob);
  fewer->Delete(1);
  EXPECT_FALSE(blob->CompareEx(*fewer).Valid);
  // Contours without points have nothing to map, so even two equal ones are invalid.
  EXPECT_FALSE(TContour(bcQuadraticTTF).CompareEx(TContour(bcQuadraticTTF)).Valid);
  // One unit wide.
  auto thin = MakeContour(bcQuadraticTTF, {{0, 0, true}, {0, 100, true}, {1, 100, true}, {1, 0, true}});
  EXPECT_FALSE(thin->CompareEx(*Copy(*thin)).Valid);
  // No rotation keeps the on-curve pattern.
  auto pattern = Copy(*blob);
  // The blob has two off-curve points and this copy none, so no choice of start or direction can
  // help.
  for (TTrueTypePoint* p : *pattern) p->OnCurve = true;
  EXPECT_FALSE(blob->CompareEx(*pattern).Valid);
}

TEST(ContourCompare, CalcDistanceOfMappedPoints) {
  const auto blob = Blob();
  TComparedContours mapping;
  mapping.Init();
  EXPECT_EQ(mapping.CalcDistance(*blob, *Copy(*blob), {0, 0}, {0, 0}), 0);
  // Every point is 10 further right against references 10 apart: 0; with
  // equal references, 10 per point.
  EXPECT_NEAR(mapping.CalcDistance(*blob, *Blob(10), {0, 0}, {10, 0}), 0, 1e-9);
  // Seven points, each 10 off, add up to 70: the result is a sum, not a mean.
  EXPECT_NEAR(mapping.CalcDistance(*blob, *Blob(10), {0, 0}, {0, 0}), 10 * blob->Count(), 1e-9);
  auto square = MakeContour(bcQuadraticTTF, {{0, 0, true}, {0, 1, true}, {1, 1, true}, {1, 0, true}});
  auto five = Copy(*square);
  five->AddNewPoint(2, 2, true);
  // The -1 marks contours that cannot be paired, here four points against five, and keeps them
  // apart from a perfect distance of 0.
  EXPECT_EQ(mapping.CalcDistance(*square, *five, {0, 0}, {0, 0}), -1);
  EXPECT_EQ(mapping.CalcDistance(TContour(bcQuadraticTTF), TContour(bcQuadraticTTF), {0, 0}, {0, 0}), -1);
}

std::unique_ptr<TContour> Diamond(double aCx, double aCy) {
  // Shares with CompareSquare the point count, the clockwise order and the 100 by 100 extent, so
  // apart from position only the shape tells the two apart.
  return MakeContour(bcQuadraticTTF,
                     {{aCx, aCy - 50, true}, {aCx - 50, aCy, true}, {aCx, aCy + 50, true}, {aCx + 50, aCy, true}});
}

std::unique_ptr<TContour> CompareSquare(double aLeft, double aBottom) {
  return MakeContour(bcQuadraticTTF, {{aLeft, aBottom, true},
                                      {aLeft, aBottom + 100, true},
                                      {aLeft + 100, aBottom + 100, true},
                                      {aLeft + 100, aBottom, true}});
}

TEST(ContourCompare, CompatibleExtendedReportsTheMostImportantFinding) {
  TOutlineContours master;
  master.Add(Blob());
  master.Add(CompareSquare(300, 0));
  TOutlineContours other;
  other.AddContours(master);
  EXPECT_EQ(master.CompatibleExtended(other), TInterpolationIssuesExtended{});

  other[0]->SetFirstPoint(2);
  EXPECT_EQ(master.CompatibleExtended(other), TInterpolationIssuesExtended{lciOutlineContourStart});
  // The other contour starts two points later, so the master's point 0 is at 7 - 2 = 5 there, and
  // that becomes the recommended start.
  EXPECT_EQ(master[0]->RecommendedStartPoint, master[0]->Count() - 2);
  EXPECT_EQ(master[1]->RecommendedStartPoint, 0);

  other[1]->ChangeDirection();
  // The moved start of other[0] is still in place; the direction outranks it and is the sole issue
  // returned.
  EXPECT_EQ(master.CompatibleExtended(other), TInterpolationIssuesExtended{lciOutlineContourDirection});
  EXPECT_TRUE(master[1]->RecommendedChangeDirection);
  EXPECT_FALSE(master[0]->RecommendedChangeDirection);

  // A fresh check resets the recommendations.
  TOutlineContours same;
  same.AddContours(master);
  EXPECT_EQ(master.CompatibleExtended(same), TInterpolationIssuesExtended{});
  EXPECT_EQ(master[0]->RecommendedStartPoint, 0);
  EXPECT_FALSE(master[1]->RecommendedChangeDirection);

  TOutlineContours shorter;
  shorter.Add(Blob());
  // Lists of different length raise an error instead of yielding an issue.
  EXPECT_THROW(master.CompatibleExtended(shorter), EListError);
}

TEST(ContourCompare, CompatibleExtendedFindsSwappedContours) {
  TOutlineContours master;
  master.Add(CompareSquare(0, 0));
  master.Add(Diamond(300, 50));
  TOutlineContours swapped;
  swapped.Add(Diamond(300, 50));
  swapped.Add(CompareSquare(0, 0));
  EXPECT_EQ(master.CompatibleExtended(swapped), TInterpolationIssuesExtended{lciOutlineContourSwapped});
  // Both partners of the exchange carry the recommendation, not just the first one found.
  EXPECT_TRUE(master[0]->RecommendedSwap);
  EXPECT_TRUE(master[1]->RecommendedSwap);

  // Two squares that differ only in position are no swap.
  TOutlineContours squares;
  squares.Add(CompareSquare(0, 0));
  squares.Add(CompareSquare(300, 0));
  TOutlineContours exchanged;
  exchanged.Add(CompareSquare(300, 0));
  exchanged.Add(CompareSquare(0, 0));
  // Each pair has the same shape about its own centre, so the exchanged positions alone raise no
  // issue.
  EXPECT_EQ(squares.CompatibleExtended(exchanged), TInterpolationIssuesExtended{});
  EXPECT_FALSE(squares[0]->RecommendedSwap);
}

}  // namespace
}  // namespace glyphtide
