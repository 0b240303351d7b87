// Crossings of curves with segments and with other curves, by recursive
// subdivision with box pruning down to flat pieces whose chords are crossed.
#include <cmath>

#include "geometry/intersecting.h"

namespace glyphtide {

namespace {

// Subdivision stops here whatever the flatness. Pieces with coordinates
// beyond the range of doubles (infinities, NaN) are dropped, since no box
// test can prune them.
constexpr int kMaxDepth = 48;

// Needed before the box tests, because comparisons with NaN are false and would make such a box
// look as if it overlapped.
bool Finite(const TDoubleRect& aBox) {
  return std::isfinite(aBox.Left) && std::isfinite(aBox.Top) && std::isfinite(aBox.Right) && std::isfinite(aBox.Bottom);
}

// These overloads give both curve kinds the same names, so that the templates below can be written
// once. The last point is PointC for a quadratic and PointD for a cubic.
const TCoordinatePoint& Start(const TBezierQuadratic& c) { return c.PointA; }
const TCoordinatePoint& Start(const TBezierCubic& c) { return c.PointA; }
const TCoordinatePoint& End(const TBezierQuadratic& c) { return c.PointC; }
const TCoordinatePoint& End(const TBezierCubic& c) { return c.PointD; }
bool IsStraight(const TBezierQuadratic& c) { return QuadraticIsStraight(c); }
bool IsStraight(const TBezierCubic& c) { return CubicIsStraight(c); }
bool IsFlat(const TBezierQuadratic& c, double aTDiff) { return TIntersecting::Flat(c, aTDiff); }
bool IsFlat(const TBezierCubic& c, double aTDiff) { return TIntersecting::FlatCubic(c, aTDiff); }
TDoubleRect ControlBox(const TBezierQuadratic& c) { return TIntersecting::BezierGlyfBoundingBox(c); }
TDoubleRect ControlBox(const TBezierCubic& c) { return TIntersecting::BezierCubicGlyfBoundingBox(c); }
void Halve(const TBezierQuadratic& c, TBezierQuadratic& l, TBezierQuadratic& r) {
  TIntersecting::SubDivideBezier(c, l, r);
}
void Halve(const TBezierCubic& c, TBezierCubic& l, TBezierCubic& r) { TIntersecting::SubDivideBezierCubic(c, l, r); }

// The box tests of the curve kinds, on the control box of the curve.
bool MeetsSegment(const TBezierQuadratic&, const TDoubleRect& aBox, const TLineDouble& s) {
  // The unnamed curve argument only selects the overload, and with it the margin: 1e-5 here, 0.001
  // for cubics.
  return TIntersecting::OverlappingBoundingBoxAndLine(aBox, s);
}
bool MeetsSegment(const TBezierCubic&, const TDoubleRect& aBox, const TLineDouble& s) {
  return TIntersecting::OverlappingCubicBoxAndLine(aBox, s);
}

// A piece of a curve during subdivision with its control box, taken once
// for every search step it enters.
template <class Curve>
struct TBoxed {
  // Box must be the control box of C. Boxed and Halve are the places that set the pair, and the
  // searches prune on Box without checking it.
  Curve C;
  TDoubleRect Box;
};

template <class Curve>
TBoxed<Curve> Boxed(const Curve& c) {
  return {c, ControlBox(c)};
}

template <class Curve>
void Halve(const TBoxed<Curve>& c, TBoxed<Curve>& l, TBoxed<Curve>& r) {
  // The inner call picks the overload for plain curves, which leaves the boxes alone, so both are
  // taken again from the new halves.
  Halve(c.C, l.C, r.C);
  l.Box = ControlBox(l.C);
  r.Box = ControlBox(r.C);
}

bool SamePoint(const TCoordinatePoint& a, const TCoordinatePoint& b) {
  return TIntersecting::SamePointIntersecting(a, b);
}

// The distance is compared with a tolerance, so that a point a rounding error away from the
// segment still counts.
bool OnSegment(const TCoordinatePoint& aPoint, const TLineDouble& aSegment) {
  return LessOrAlmostEqual(TIntersecting::DistancePointToLineEx(aPoint, aSegment), 0);
}

// Direction does not matter: the ends may match in the same order or crosswise.
bool EndsMatch(const TCoordinatePoint& a1, const TCoordinatePoint& a2, const TCoordinatePoint& b1,
               const TCoordinatePoint& b2) {
  return (SamePoint(a1, b1) && SamePoint(a2, b2)) || (SamePoint(a1, b2) && SamePoint(a2, b1));
}

// Collects raw matches of one curve with one segment. The same crossing can be reported by
// neighbouring pieces, so the caller has to run Consolidate afterwards. The list of excluded
// points and the result are borrowed and must outlive the search.
template <class Curve>
class TCurveLineSearch {
 public:
  TCurveLineSearch(const TCoordinateList* aExcludes, TIntersectingLineBezier& aMatches)
      : fExcludes(aExcludes), fMatches(aMatches) {}

  void Run(const Curve& aCurve, const TLineDouble& aSegment) { Run(Boxed(aCurve), aSegment, 0, 1, 0); }

 private:
  // Here a..b is the range of the piece on the whole curve, and aSegment may already be a part of
  // the original segment. Both are narrowed together until the boxes part or the piece is flat.
  void Run(const TBoxed<Curve>& aCurve, const TLineDouble& aSegment, double a, double b, int aDepth) {
    const Curve& c = aCurve.C;
    // The depth and finiteness checks come before the box test. Without them NaN coordinates would
    // pass every box test, and up to four calls per level would multiply down to the depth limit.
    if (aDepth > kMaxDepth || !Finite(aCurve.Box) ||
        !Finite(TIntersecting::MakeBoundingBox(aSegment[0], aSegment[1])) || !MeetsSegment(c, aCurve.Box, aSegment))
      return;
    const double m = (a + b) / 2;
    if (IsFlat(c, b - a)) {
      // Only pieces at the very ends of the curve take this path. A touch there is stored with
      // exactly 0 or 1, whereas the chord crossing below would give the middle of the piece.
      if (AlmostEqual(a, 0) && OnSegment(Start(c), aSegment)) fMatches.AddMatch(0, Start(c));
      if (AlmostEqual(b, 1) && OnSegment(End(c), aSegment)) fMatches.AddMatch(1, End(c));
      TCoordinatePoint cross;
      // The position is the crossing of the chord with the segment, while the parameter is just
      // the middle of the range: a piece from 0.25 to 0.375 reports 0.3125, at most half the width
      // of the piece away.
      if (TIntersecting::IntersectingLines(aSegment, {Start(c), End(c)}, fExcludes, cross)) fMatches.AddMatch(m, cross);
      return;
    }
    TBoxed<Curve> left, right;
    Halve(aCurve, left, right);
    const double dx = aSegment[1].X - aSegment[0].X, dy = aSegment[1].Y - aSegment[0].Y;
    // The squared length is compared, so 0.01 means a segment shorter than 0.1. From there on only
    // the curve is halved, as smaller segment parts would hardly prune better.
    if (dx * dx + dy * dy < 0.01) {
      Run(left, aSegment, a, m, aDepth + 1);
      Run(right, aSegment, m, b, aDepth + 1);
      return;
    }
    // Halving both sides gives four pairs, and all of them must be tried because either half of
    // the curve may meet either half of the segment. Pairs that lie apart end at the box test of
    // the next call.
    const TCoordinatePoint middle = CoordinateMidPoint(aSegment[0], aSegment[1]);
    const TLineDouble s1 = {aSegment[0], middle}, s2 = {middle, aSegment[1]};
    Run(left, s1, a, m, aDepth + 1);
    Run(right, s2, m, b, aDepth + 1);
    Run(right, s1, m, b, aDepth + 1);
    Run(left, s2, a, m, aDepth + 1);
  }

 private:
  const TCoordinateList* fExcludes;
  TIntersectingLineBezier& fMatches;
};

// A straight curve is first tested by its ends alone, and the subdivision runs only if that leaves
// no match. Curves that bend go straight to the search.
template <class Curve>
void CurveWithSegment(const Curve& aCurve, const TLineDouble& aLine, const TCoordinateList* aExcludes,
                      TIntersectingLineBezier& aMatches) {
  bool onlyHeadOrTail = false;
  if (IsStraight(aCurve)) {
    // Curve and segment cover each other along their whole length, so there is no single crossing
    // to report.
    if (EndsMatch(Start(aCurve), End(aCurve), aLine[0], aLine[1])) return;
    if (OnSegment(Start(aCurve), aLine)) aMatches.AddMatch(0, Start(aCurve));
    if (OnSegment(End(aCurve), aLine)) aMatches.AddMatch(1, End(aCurve));
    // Excluding has to come before FoundIt; otherwise a touch at an excluded point would end the
    // work and hide a crossing elsewhere.
    aMatches.Exclude(aExcludes);
    if (aMatches.FoundIt()) return;
    onlyHeadOrTail = true;
  }
  TCurveLineSearch<Curve>(aExcludes, aMatches).Run(aCurve, aLine);
  aMatches.Consolidate(onlyHeadOrTail);
  aMatches.Exclude(aExcludes);
}

// Counterpart of TCurveLineSearch for two curves, which may be of different kinds. It keeps a
// parameter range for each, a1..b1 and a2..b2, and leaves repeated finds to the Consolidate call
// that follows the search.
template <class CurveA, class CurveB>
class TCurveCurveSearch {
 public:
  TCurveCurveSearch(const TCoordinateList* aExcludes, TIntersectingBeziers& aMatches)
      : fExcludes(aExcludes), fMatches(aMatches) {}

  void Run(const CurveA& A, const CurveB& B) { Run(Boxed(A), Boxed(B), 0, 1, 0, 1, 0); }

 private:
  void Run(const TBoxed<CurveA>& A, const TBoxed<CurveB>& B, double a1, double b1, double a2, double b2, int aDepth) {
    if (aDepth > kMaxDepth || !Finite(A.Box) || !Finite(B.Box)) return;
    // The margin keeps pairs whose boxes merely touch or have no height, such as those of level
    // straight pieces, from being lost to rounding.
    if (!TIntersecting::OverlappingBoundingBoxesReal(TIntersecting::BoundingBoxAddMargin(A.Box, 1e-5),
                                                     TIntersecting::BoundingBoxAddMargin(B.Box, 1e-5)))
      return;
    const bool flatA = IsFlat(A.C, b1 - a1);
    const double m1 = (a1 + b1) / 2, m2 = (a2 + b2) / 2;
    // Only a side that is not yet flat is halved. A flat one is passed on whole with its range
    // unchanged, so a pair splits into four calls, into two, or goes to Leaf once both are flat.
    if (!flatA) {
      TBoxed<CurveA> A1, A2;
      Halve(A, A1, A2);
      if (IsFlat(B.C, b2 - a2)) {
        Run(A1, B, a1, m1, a2, b2, aDepth + 1);
        Run(A2, B, m1, b1, a2, b2, aDepth + 1);
        return;
      }
      TBoxed<CurveB> B1, B2;
      Halve(B, B1, B2);
      Run(A1, B1, a1, m1, a2, m2, aDepth + 1);
      Run(A2, B1, m1, b1, a2, m2, aDepth + 1);
      Run(A1, B2, a1, m1, m2, b2, aDepth + 1);
      Run(A2, B2, m1, b1, m2, b2, aDepth + 1);
      return;
    }
    if (!IsFlat(B.C, b2 - a2)) {
      TBoxed<CurveB> B1, B2;
      Halve(B, B1, B2);
      Run(A, B1, a1, b1, a2, m2, aDepth + 1);
      Run(A, B2, a1, b1, m2, b2, aDepth + 1);
      return;
    }
    Leaf(A.C, B.C, a1, b1, a2, b2);
  }

  // Both pieces count as their chords here. Touches at the ends of the curves are stored with
  // exact parameters first, then the crossing of the chords with the middles of both ranges. If A
  // ends where B starts, pieces 0.75..1 and 0..0.25 store 1 and 0 rather than 0.875 and 0.125.
  void Leaf(const CurveA& A, const CurveB& B, double a1, double b1, double a2, double b2) {
    const double m1 = (a1 + b1) / 2, m2 = (a2 + b2) / 2;
    const TLineDouble chordA = {Start(A), End(A)}, chordB = {Start(B), End(B)};
    const bool startA = AlmostEqual(a1, 0), endA = AlmostEqual(b1, 1);
    const bool startB = AlmostEqual(a2, 0), endB = AlmostEqual(b2, 1);
    // An end of A is compared with the ends of B when the piece of B reaches one, so that both
    // parameters are exact. Only for an inner piece of B is it tested against the chord, with the
    // middle m2 as the parameter on B.
    const auto endOfA = [&](double aT, const TCoordinatePoint& aPoint) {
      if (startB && SamePoint(aPoint, Start(B))) fMatches.AddMatch(aT, 0, aPoint);
      if (endB && SamePoint(aPoint, End(B))) fMatches.AddMatch(aT, 1, aPoint);
      if (!startB && !endB && OnSegment(aPoint, chordB)) fMatches.AddMatch(aT, m2, aPoint);
    };
    if (startA) endOfA(0, Start(A));
    if (endA) endOfA(1, End(A));
    // The ends of B are tested against the chord of A only when A is an inner piece, since ends
    // meeting ends were handled above.
    if (!startA && !endA) {
      if (startB && OnSegment(Start(B), chordA)) fMatches.AddMatch(m1, 0, Start(B));
      if (endB && OnSegment(End(B), chordA)) fMatches.AddMatch(m1, 1, End(B));
    }
    TCoordinatePoint cross;
    if (TIntersecting::IntersectingLines(chordA, chordB, fExcludes, cross)) fMatches.AddMatch(m1, m2, cross);
  }

  const TCoordinateList* fExcludes;
  TIntersectingBeziers& fMatches;
};

// Points are compared in order, so the same path drawn backwards does not match. Callers test that
// case with Reversed.
bool SameCurve(const TBezierQuadratic& a, const TBezierQuadratic& b) {
  return TIntersecting::SamePointEx(a.PointA, b.PointA) && TIntersecting::SamePointEx(a.PointB, b.PointB) &&
         TIntersecting::SamePointEx(a.PointC, b.PointC);
}

bool SameCurve(const TBezierCubic& a, const TBezierCubic& b) {
  return TIntersecting::SamePointEx(a.PointA, b.PointA) && TIntersecting::SamePointEx(a.PointB, b.PointB) &&
         TIntersecting::SamePointEx(a.PointC, b.PointC) && TIntersecting::SamePointEx(a.PointD, b.PointD);
}

// The curve is taken by value, so Swap works on a copy and the caller's curve keeps its direction.
template <class Curve>
Curve Reversed(Curve c) {
  c.Swap();
  return c;
}

// Both straight with the same ends: nothing. Otherwise aOnlyHeadOrTail
// tells whether only crossings at the ends count.
template <class CurveA, class CurveB>
bool StraightPairWithSameEnds(const CurveA& A, const CurveB& B, bool& aOnlyHeadOrTail) {
  // Set before the first return, because callers pass the flag in uninitialised and read it
  // whenever the result is false.
  aOnlyHeadOrTail = false;
  if (!IsStraight(A) || !IsStraight(B)) return false;
  if (EndsMatch(Start(A), End(A), Start(B), End(B))) return true;
  aOnlyHeadOrTail = true;
  return false;
}

// Consolidate works on the raw matches of the search before the excluded points are removed, the
// same order as in CurveWithSegment.
template <class CurveA, class CurveB>
void SearchAndConsolidate(const CurveA& A, const CurveB& B, bool aOnlyHeadOrTail, const TCoordinateList* aExcludes,
                          TIntersectingBeziers& aMatches) {
  TCurveCurveSearch<CurveA, CurveB>(aExcludes, aMatches).Run(A, B);
  aMatches.Consolidate(aOnlyHeadOrTail);
  aMatches.Exclude(aExcludes);
}

}  // namespace

// The unnamed point list is neither read nor filled; results go only to aIntersectingLineBezier.
// The same holds for the list parameter of the other entry points below.
void TIntersecting::IntersectingBezierWithDoubleLine(const TBezierQuadratic& aBezier, const TLineDouble& aLine,
                                                     const TCoordinateList* aExcludes,
                                                     TCoordinateList* /*aIntersectingPoints*/,
                                                     TIntersectingLineBezier& aIntersectingLineBezier) {
  CurveWithSegment(aBezier, aLine, aExcludes, aIntersectingLineBezier);
}

void TIntersecting::IntersectingBezierCubicWithDoubleLine(const TBezierCubic& aBezier, const TLineDouble& aLine,
                                                          const TCoordinateList* aExcludes,
                                                          TCoordinateList* /*aIntersectingPoints*/,
                                                          TIntersectingLineBezier& aIntersectingLineBezier) {
  CurveWithSegment(aBezier, aLine, aExcludes, aIntersectingLineBezier);
}

void TIntersecting::IntersectingBeziers(const TBezierQuadratic& aBezier1, const TBezierQuadratic& aBezier2,
                                        const TCoordinateList* aExcludes, TCoordinateList* /*aIntersectingPoints*/,
                                        TIntersectingBeziers& aIntersectingBeziers) {
  bool onlyHeadOrTail;
  if (StraightPairWithSameEnds(aBezier1, aBezier2, onlyHeadOrTail)) return;
  // The same curve run backwards gives no match at all, unlike the same curve in the same
  // direction, which reports its shared end.
  if (SameCurve(aBezier1, Reversed(aBezier2))) return;
  // Two curves shorter than 0.1 that end at the same point are treated like equal ones. The point
  // test comes first, so the lengths are measured only when the ends agree.
  const bool tinyWithSameEnd =
      SamePointEx(aBezier1.PointC, aBezier2.PointC) && aBezier1.Length() < 0.1 && aBezier2.Length() < 0.1;
  if (SameCurve(aBezier1, aBezier2) || tinyWithSameEnd) {
    // Equal curves overlap everywhere, so matching pieces would never be pruned and the search
    // would report points all along them. One match at the end of both stands for the whole
    // overlap.
    aIntersectingBeziers.AddMatch(1, 1, aBezier1.PointC);
    aIntersectingBeziers.Consolidate(onlyHeadOrTail);
    aIntersectingBeziers.Exclude(aExcludes);
    return;
  }
  SearchAndConsolidate(aBezier1, aBezier2, onlyHeadOrTail, aExcludes, aIntersectingBeziers);
}

// Takes the same steps as the quadratic version but without the shortcut for tiny curves, so short
// cubics with a common end are searched as usual.
void TIntersecting::IntersectingBeziersCubic(const TBezierCubic& aBezier1, const TBezierCubic& aBezier2,
                                             const TCoordinateList* aExcludes, TCoordinateList* /*aIntersectingPoints*/,
                                             TIntersectingBeziers& aIntersectingBeziers) {
  bool onlyHeadOrTail;
  if (StraightPairWithSameEnds(aBezier1, aBezier2, onlyHeadOrTail)) return;
  if (SameCurve(aBezier1, Reversed(aBezier2))) return;
  if (SameCurve(aBezier1, aBezier2)) {
    aIntersectingBeziers.AddMatch(1, 1, aBezier1.PointD);
    aIntersectingBeziers.Consolidate(onlyHeadOrTail);
    aIntersectingBeziers.Exclude(aExcludes);
    return;
  }
  SearchAndConsolidate(aBezier1, aBezier2, onlyHeadOrTail, aExcludes, aIntersectingBeziers);
}

// SameCurve compares two curves of one kind, so a mixed pair has only the check for straight
// curves before the search. In the matches the first parameter belongs to the quadratic and the
// second to the cubic.
void TIntersecting::IntersectingBezierQuadraticCubic(const TBezierQuadratic& aBezier1, const TBezierCubic& aBezier2,
                                                     const TCoordinateList* aExcludes,
                                                     TCoordinateList* /*aIntersectingPoints*/,
                                                     TIntersectingBeziers& aIntersectingBeziers) {
  bool onlyHeadOrTail;
  if (StraightPairWithSameEnds(aBezier1, aBezier2, onlyHeadOrTail)) return;
  SearchAndConsolidate(aBezier1, aBezier2, onlyHeadOrTail, aExcludes, aIntersectingBeziers);
}

}  // namespace glyphtide
