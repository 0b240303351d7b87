/*
 * Pins down how crossings of quadratic and cubic curves with segments, with other curves and with
 * circles are found and collected. The first tests fill the two match collectors by hand: adding
 * already merges entries of one crossing, Exclude drops given points, and Consolidate thins close
 * neighbours or keeps only the ends. The later tests run the searches, which write into a
 * collector supplied by the caller, while the circle search returns its own result. Inner
 * crossings are approximate and compared with a tolerance; crossings at curve ends are expected at
 * exactly 0 or 1.
 */
#include <cmath>

#include "geometry/intersecting.h"
#include "geometry/tests/geometry_test_support.h"

namespace glyphtide {
namespace {

using T = TIntersecting;

// Keeps the stored order, so comparing with a literal vector also checks the sorting.
std::vector<double> Ts(const TIntersectingLineBezier& aMatches) {
  std::vector<double> result;
  for (const auto& m : aMatches.Match) result.push_back(m.CrossT);
  return result;
}

// A parameter reported for a crossing inside a curve is the middle of a
// flat piece [k / 2^n, (k + 1) / 2^n].
bool IsMiddleOfAPiece(double aT, int aMinDepth) {
  // The middle of piece k is (k + 0.5) / 2^n, so scaling by 2^n and taking off 0.5 must leave a
  // whole number. For 129/256 and n = 7 this gives 64.5 - 0.5 = 64. Scaling by a power of two is
  // exact, which is why == is enough. With a minimum depth of 7, exactly 0.5 is refused, since it
  // gives 63.5 there and a fraction at each greater depth.
  for (int n = aMinDepth; n <= 30; ++n) {
    const double scaled = aT * std::ldexp(1.0, n) - 0.5;
    if (scaled == std::floor(scaled)) return true;
  }
  return false;
}

TEST(LineBezierMatches, AddMatchKeepsFirstLastAndOneBetween) {
  struct Case {
    std::vector<double> added;
    std::vector<double> kept;
  };
  // In the first row 0.2, 0.5 and 0.8 are held when 0.1 arrives; it replaces 0.2 as the first
  // entry, so the list stays at three. In the second row 0.9 replaces 0.8 as the last one in the
  // same way.
  const Case cases[] = {
      {{0.2, 0.8, 0.5, 0.1}, {0.1, 0.5, 0.8}},
      {{0.5, 0.2, 0.8, 0.9}, {0.2, 0.5, 0.9}},
      {{0.5, 0.2, 0.8, 0.6}, {0.2, 0.5, 0.8}},  // a fourth in between is ignored
      {{0.7, 0.3}, {0.3, 0.7}},                 // inserted before the larger one
      {{0.3, 0.7, 0.5}, {0.3, 0.5, 0.7}},
      {{0.3, 0.7, 0.1}, {0.1, 0.3, 0.7}},
      {{0.3, 0.7, 0.9}, {0.3, 0.7, 0.9}},
  };
  for (const Case& c : cases) {
    TIntersectingLineBezier matches;
    // Points far apart, so that no two entries are the same crossing.
    for (const double t : c.added) matches.AddMatch(t, {t * 100, 0});
    EXPECT_EQ(Ts(matches), c.kept);
  }
}

TEST(LineBezierMatches, ASecondEntryOfTheSameCrossingMovesTowardsTheNearerEnd) {
  // Beyond the middle the larger parameter wins, before it the smaller one.
  TIntersectingLineBezier late;
  late.AddMatch(0.7, {5, 5});
  // Parameter and point are both close to the stored entry (0.005 and 0.0005 off), so this updates
  // it instead of adding another. 0.699 is then dropped for being smaller.
  late.AddMatch(0.705, {5.0005, 5});
  EXPECT_EQ(Ts(late), (std::vector<double>{0.705}));
  late.AddMatch(0.699, {5, 5});
  EXPECT_EQ(Ts(late), (std::vector<double>{0.705}));

  TIntersectingLineBezier early;
  early.AddMatch(0.3, {5, 5});
  // Below 0.5 the rule is mirrored: 0.295 replaces 0.3, and a later 0.3 cannot bring it back.
  early.AddMatch(0.295, {5, 5});
  EXPECT_EQ(Ts(early), (std::vector<double>{0.295}));
  early.AddMatch(0.3, {5, 5});
  EXPECT_EQ(Ts(early), (std::vector<double>{0.295}));

  // The same parameter at another point is another crossing.
  TIntersectingLineBezier two;
  two.AddMatch(0.3, {5, 5});
  two.AddMatch(0.3, {5, 6});
  EXPECT_EQ(two.Match.size(), 2u);
  // Both conditions must hold: here the parameter is 0.009 off and the point 0.0009 off. In the
  // next check the point matches exactly, but 0.02 in the parameter is too far.
  EXPECT_TRUE(two.Exists(0.309, {5.0009, 6}));
  EXPECT_FALSE(two.Exists(0.32, {5, 6}));
}

TEST(LineBezierMatches, ExcludeAndConsolidate) {
  TIntersectingLineBezier matches;
  matches.AddMatch(0.5, {1, 1});
  TCoordinateList excludes;
  excludes.Add({1.0005, 1});
  // A single inner entry stays even when only the ends count.
  matches.Consolidate(true);
  EXPECT_EQ(matches.Match.size(), 1u);
  // Exclusion goes by the point and has a tolerance: (1.0005, 1) removes the entry at (1, 1).
  matches.Exclude(&excludes);
  EXPECT_FALSE(matches.FoundIt());

  TIntersectingLineBezier ends;
  ends.AddMatch(0, {0, 0});
  ends.AddMatch(0.5, {5, 0});
  ends.AddMatch(1, {10, 0});
  // With both ends present, the inner entry at 0.5 is the one that goes.
  ends.Consolidate(true);
  EXPECT_EQ(Ts(ends), (std::vector<double>{0, 1}));

  // Of two neighbours closer than 0.5, the one nearer the curve's end
  // nearest to them stays.
  TIntersectingLineBezier close;
  close.AddMatch(0.2, {0, 0});
  close.AddMatch(0.21, {0.3, 0});
  close.AddMatch(0.8, {10, 0});
  // Written straight into Match because AddMatch would let 0.81 replace 0.8 as the last entry,
  // leaving no close pair at that end to consolidate.
  close.Match.push_back({{10.3, 0}, 0.81});
  close.Consolidate(false);
  EXPECT_EQ(Ts(close), (std::vector<double>{0.2, 0.81}));
}

TEST(BezierMatches, ScoreAndConsolidate) {
  TIntersectingBeziers matches;
  matches.AddMatch(0.5, 0.4, {1, 1});
  ASSERT_EQ(matches.Match.size(), 1u);
  // The score is the product of the two parameters, 0.5 * 0.4.
  EXPECT_DOUBLE_EQ(matches.Match[0].Score, 0.2);
  matches.AddMatch(0.5, 0.5, {1.2, 1});  // close: Score 0.2 < 0.25 keeps the earlier
  matches.AddMatch(1, 0.9, {10, 10});
  matches.AddMatch(0.9, 0.9, {10.1, 10});  // close: Score 0.81 >= 0.25 keeps the later
  matches.Consolidate(false);
  ASSERT_EQ(matches.Match.size(), 2u);
  // Of the scores 0.2 and 0.25 the 0.2 is left, of 0.9 and 0.81 the 0.9.
  EXPECT_DOUBLE_EQ(matches.Match[0].Score, 0.2);
  EXPECT_DOUBLE_EQ(matches.Match[1].Score, 0.9);
  EXPECT_TRUE(matches.Exists(0.995, 0.9, {10.0005, 10}));

  // Only the ends: an entry with one parameter at an end stays, whatever the count.
  TIntersectingBeziers ends;
  ends.AddMatch(0.5, 0.5, {0, 0});
  // Unlike the line collector, this one drops a single inner entry when only ends count. One
  // parameter at an end, as in the next entry, is enough to stay.
  ends.Consolidate(true);
  EXPECT_FALSE(ends.FoundIt());
  ends.AddMatch(0.5, 1, {0, 0});
  ends.Consolidate(true);
  EXPECT_TRUE(ends.FoundIt());
}

TEST(CurveSegmentCrossings, OneCrossingInTheMiddle) {
  const TBezierQuadratic arch = {{0, 0}, {50, 100}, {100, 0}};
  TIntersectingLineBezier matches;
  // At t = 0.5 the arch is at (50, 50), half the height of its control point, and the segment
  // passes through there.
  T::IntersectingBezierWithDoubleLine(arch, {{{50, -10}, {50, 100}}}, nullptr, nullptr, matches);
  ASSERT_EQ(matches.Match.size(), 1u);
  EXPECT_POINT_NEAR(matches.Match[0].CrossPoint, (TCoordinatePoint{50, 50}), 0.01);
  EXPECT_NEAR(matches.Match[0].CrossT, 0.5, 0.01);
  // A piece at depth 7 is 1/128 wide, so its middle is about 0.004 from the true 0.5. That is why
  // the check above allows 0.01 instead of asking for equality.
  EXPECT_TRUE(IsMiddleOfAPiece(matches.Match[0].CrossT, 7));
}

TEST(CurveSegmentCrossings, CubicCrossesASegmentThreeTimes) {
  // Y is 450 t (1 - t)(1 - 2t), which is zero at t = 0, 0.5 and 1.
  const TBezierCubic s = {{0, 0}, {50, 150}, {50, -150}, {100, 0}};
  TIntersectingLineBezier matches;
  T::IntersectingBezierCubicWithDoubleLine(s, {{{-10, 0}, {110, 0}}}, nullptr, nullptr, matches);
  ASSERT_EQ(matches.Match.size(), 3u);
  EXPECT_POINT_NEAR(matches.Match[0].CrossPoint, (TCoordinatePoint{0, 0}), 0.01);
  EXPECT_POINT_NEAR(matches.Match[1].CrossPoint, (TCoordinatePoint{50, 0}), 0.01);
  EXPECT_POINT_NEAR(matches.Match[2].CrossPoint, (TCoordinatePoint{100, 0}), 0.01);
  // The ends are reported as exactly 0 and 1, not as the middle of a first or last piece.
  EXPECT_EQ(Ts(matches).front(), 0);
  EXPECT_EQ(Ts(matches).back(), 1);
  // Excluded end points are never reported.
  TCoordinateList excludes;
  excludes.Add({0, 0});
  excludes.Add({100, 0});
  TIntersectingLineBezier inner;
  // The same search as above, so the one match left shows that excluding the ends does not cost
  // the inner crossing.
  T::IntersectingBezierCubicWithDoubleLine(s, {{{-10, 0}, {110, 0}}}, &excludes, nullptr, inner);
  ASSERT_EQ(inner.Match.size(), 1u);
  EXPECT_POINT_NEAR(inner.Match[0].CrossPoint, (TCoordinatePoint{50, 0}), 0.01);
}

TEST(CurveSegmentCrossings, StraightCurves) {
  const TBezierQuadratic straight = {{10, 0}, {15, 0}, {20, 0}};
  // A segment that coincides with the straight curve, in either direction, gives no crossing at
  // all.
  for (const TLineDouble& same : {TLineDouble{{{10, 0}, {20, 0}}}, TLineDouble{{{20, 0}, {10, 0}}}}) {
    TIntersectingLineBezier matches;
    T::IntersectingBezierWithDoubleLine(straight, same, nullptr, nullptr, matches);
    EXPECT_FALSE(matches.FoundIt());
  }
  TIntersectingLineBezier onLonger;
  // The segment now runs past the curve on both sides, so the curve's two ends are the contacts,
  // not the segment's.
  T::IntersectingBezierWithDoubleLine(straight, {{{0, 0}, {30, 0}}}, nullptr, nullptr, onLonger);
  EXPECT_EQ(Ts(onLonger), (std::vector<double>{0, 1}));
  EXPECT_EQ(onLonger.Match[1].CrossPoint, (TCoordinatePoint{20, 0}));

  TCoordinateList excludes;
  excludes.Add({10, 0});
  TIntersectingLineBezier oneEnd;
  T::IntersectingBezierWithDoubleLine(straight, {{{0, 0}, {30, 0}}}, &excludes, nullptr, oneEnd);
  EXPECT_EQ(Ts(oneEnd), (std::vector<double>{1}));

  // A straight cubic across a segment: only crossings at its ends count,
  // but a single crossing is kept wherever it lies.
  TIntersectingLineBezier across;
  // The controls are symmetric about Y = 0, so the single crossing lies at the curve's middle,
  // away from both ends.
  T::IntersectingBezierCubicWithDoubleLine({{0, -5}, {0, -1}, {0, 1}, {0, 5}}, {{{-5, 0}, {5, 0}}}, nullptr, nullptr,
                                           across);
  ASSERT_EQ(across.Match.size(), 1u);
  EXPECT_POINT_NEAR(across.Match[0].CrossPoint, (TCoordinatePoint{0, 0}), 1e-9);
  TIntersectingLineBezier touching;
  // This one starts on the segment, so the contact has the exact parameter 0.
  T::IntersectingBezierCubicWithDoubleLine({{0, 0}, {0, 1}, {0, 2}, {0, 5}}, {{{-5, 0}, {5, 0}}}, nullptr, nullptr,
                                           touching);
  EXPECT_EQ(Ts(touching), (std::vector<double>{0}));
}

TEST(CurveCurveCrossings, IdenticalAndReversedCurves) {
  const TBezierCubic c = {{0, 0}, {10, 40}, {60, 40}, {70, 0}};
  TBezierCubic reversed = c;
  reversed.Swap();
  TIntersectingBeziers same;
  // A curve against itself meets everywhere, but the result is one match at the common end point,
  // with both parameters 1. Against its reversed copy nothing is reported.
  T::IntersectingBeziersCubic(c, c, nullptr, nullptr, same);
  ASSERT_EQ(same.Match.size(), 1u);
  EXPECT_EQ(same.Match[0].CrossT1, 1);
  EXPECT_EQ(same.Match[0].CrossT2, 1);
  EXPECT_EQ(same.Match[0].CrossPoint, c.PointD);
  TIntersectingBeziers opposite;
  T::IntersectingBeziersCubic(c, reversed, nullptr, nullptr, opposite);
  EXPECT_FALSE(opposite.FoundIt());

  const TBezierQuadratic q = {{0, 0}, {35, 40}, {70, 0}};
  TBezierQuadratic qr = q;
  qr.Swap();
  TIntersectingBeziers qsame, qopposite;
  T::IntersectingBeziers(q, q, nullptr, nullptr, qsame);
  T::IntersectingBeziers(q, qr, nullptr, nullptr, qopposite);
  EXPECT_EQ(qsame.Match.size(), 1u);
  EXPECT_FALSE(qopposite.FoundIt());

  // Two tiny quadratics ending at the same point count as that point.
  TIntersectingBeziers tiny;
  // The two curves span only a few hundredths of a unit, and the reported point is their common
  // end exactly.
  T::IntersectingBeziers({{0, 0}, {0.02, 0.03}, {0.05, 0}}, {{0.1, 0}, {0.08, -0.01}, {0.05, 0}}, nullptr, nullptr,
                         tiny);
  ASSERT_EQ(tiny.Match.size(), 1u);
  EXPECT_EQ(tiny.Match[0].CrossPoint, (TCoordinatePoint{0.05, 0}));
}

TEST(CurveCurveCrossings, CrossingArches) {
  // Two arches that cross twice, symmetric about x = 50.
  const TBezierQuadratic up = {{0, 0}, {50, 100}, {100, 0}};
  const TBezierQuadratic down = {{0, 40}, {50, -60}, {100, 40}};
  TIntersectingBeziers matches;
  T::IntersectingBeziers(up, down, nullptr, nullptr, matches);
  ASSERT_EQ(matches.Match.size(), 2u);
  // up(t).y = 200 t (1 - t) and down(t).y = 40 - 200 t (1 - t) meet where t (1 - t) = 0.1.
  const double t = (1 - std::sqrt(0.6)) / 2;
  // No order of the two matches is assumed; X tells them apart. As X = 100 t, the first crossing
  // is near X = 11.3 and the second near 88.7, both at Y = 20.
  for (const auto& m : matches.Match) {
    const bool first = m.CrossPoint.X < 50;
    EXPECT_NEAR(m.CrossT1, first ? t : 1 - t, 0.01);
    EXPECT_NEAR(m.CrossT2, first ? t : 1 - t, 0.01);
    EXPECT_POINT_NEAR(m.CrossPoint, QuadraticPointAt(up, first ? t : 1 - t), 0.02);
    EXPECT_DOUBLE_EQ(m.Score, m.CrossT1 * m.CrossT2);
  }
  // The mixed form finds the same crossings on the raised curve.
  TIntersectingBeziers mixed;
  // Raising the degree does not change the curve's shape, so the count must equal that of the
  // purely quadratic search.
  T::IntersectingBezierQuadraticCubic(up, ElevateQuadraticToCubic(down.PointA, down.PointB, down.PointC), nullptr,
                                      nullptr, mixed);
  EXPECT_EQ(mixed.Match.size(), 2u);
  // Excluding a crossing removes it.
  TCoordinateList excludes;
  // The excluded point is taken from the earlier result, because the reported crossing is only
  // near the exact one.
  excludes.Add(matches.Match[0].CrossPoint);
  TIntersectingBeziers fewer;
  T::IntersectingBeziers(up, down, &excludes, nullptr, fewer);
  EXPECT_EQ(fewer.Match.size(), 1u);
}

TEST(CurveCurveCrossings, StraightCurvesReportOnlyEndContacts) {
  const TBezierQuadratic a = {{0, 0}, {5, 5}, {10, 10}};
  const TBezierQuadratic b = {{0, 10}, {5, 5}, {10, 0}};
  TIntersectingBeziers x;
  // The two diagonals do cross at (5, 5), but that is inside both curves, and straight pairs are
  // judged by their ends only.
  T::IntersectingBeziers(a, b, nullptr, nullptr, x);
  EXPECT_FALSE(x.FoundIt());
  TIntersectingBeziers sameEnds;
  // Sharing both ends counts as coinciding, here in opposite directions, so no contact is reported
  // either.
  T::IntersectingBeziers(a, {{10, 10}, {3, 3}, {0, 0}}, nullptr, nullptr, sameEnds);
  EXPECT_FALSE(sameEnds.FoundIt());
  TIntersectingBeziers corner;
  // Only the end of the first curve and the start of the second meet, hence the parameters 1 and
  // 0.
  T::IntersectingBeziers(a, {{10, 10}, {15, 5}, {20, 0}}, nullptr, nullptr, corner);
  ASSERT_EQ(corner.Match.size(), 1u);
  EXPECT_EQ(corner.Match[0].CrossT1, 1);
  EXPECT_EQ(corner.Match[0].CrossT2, 0);
  EXPECT_EQ(corner.Match[0].CrossPoint, (TCoordinatePoint{10, 10}));
}

TEST(CurveCrossings, InputBeyondTheRangeOfDoublesFindsNothingAndEnds) {
  const double inf = std::numeric_limits<double>::infinity();
  TIntersectingBeziers matches;
  // Ordered comparisons with NaN are false, and infinite coordinates soon produce NaN, so a
  // subdivision that waited for a piece to become flat might never stop. Returning at all is part
  // of what is tested here.
  T::IntersectingBeziersCubic({{0, 0}, {inf, 0}, {0, inf}, {1, 1}}, {{0, 1}, {1, 0}, {2, 1}, {3, 0}}, nullptr, nullptr,
                              matches);
  TIntersectingLineBezier line;
  T::IntersectingBezierCubicWithDoubleLine({{0, 0}, {std::nan(""), 0}, {0, 1}, {1, 1}}, {{{0, 1}, {1, 0}}}, nullptr,
                                           nullptr, line);
  EXPECT_FALSE(matches.FoundIt());
  EXPECT_FALSE(line.FoundIt());
}

TEST(CircleCrossings, RadiusZeroAtTheStart) {
  const TBezierQuadratic arch = {{0, 0}, {50, 100}, {100, 0}};
  const TIntersectingData data = T::IntersectingBezierWithCircle(arch, {0, 0}, 0);
  // More than one entry is accepted, since only the first is required to be the exact start point.
  ASSERT_GE(data.NumberOfMatches, 1);
  EXPECT_EQ(data.Match[0].Point, (TCoordinatePoint{0, 0}));
  EXPECT_EQ(data.Match[0].Distance, 0);
  EXPECT_EQ(data.Match[0].T, 0);
}

TEST(CircleCrossings, ArchThroughACircle) {
  const TBezierCubic arch = {{0, 0}, {0, 100}, {100, 100}, {100, 0}};
  // The arch crosses the circle steeply, so each crossing gives one entry.
  const TCoordinatePoint centre = {50, 75};
  const TIntersectingData data = T::IntersectingBezierCubicWithCircle(arch, centre, 30);
  ASSERT_EQ(data.NumberOfMatches, 2);
  EXPECT_LT(data.Match[0].T, data.Match[1].T);
  for (int i = 0; i < 2; ++i) {
    const TIntersectingDataMatch& m = data.Match[size_t(i)];
    EXPECT_NEAR(CoordinateDistance(m.Point, centre), 30, 0.05);
    // Distance is the remaining gap between the reported point and the circle line, not the
    // distance to the centre.
    EXPECT_NEAR(m.Distance, std::fabs(CoordinateDistance(m.Point, centre) - 30), 1e-12);
    // The point is the curve evaluated at the reported parameter, so the two agree exactly even
    // though the crossing is approximate.
    EXPECT_EQ(m.Point, CubicPointAt(arch, m.T));
  }
  EXPECT_LT(data.Match[0].Point.X, 50);
  EXPECT_GT(data.Match[1].Point.X, 50);
  // A circle far away meets nothing.
  EXPECT_EQ(T::IntersectingBezierCubicWithCircle(arch, {500, 500}, 10).NumberOfMatches, 0);
}

}  // namespace
}  // namespace glyphtide
