// Comparing one contour of a master with one of another master: the
// structural tests of interpolation compatibility.
#include <cmath>

#include "geometry/contour.h"

namespace glyphtide {

namespace {

// Where a point lies inside a box: 0..1 from the left and from the top
// edge (the largest Y); 0 along a side of no length.
TCoordinatePoint RelativePosition(const TCoordinatePoint& aPoint, const TDoubleRect& aBox) {
  // In a box with Left 0, Right 100, Top 0 and Bottom 200, the point (25, 150) gives (0.25, 0.25),
  // since Y is measured down from Bottom.
  const double width = aBox.Right - aBox.Left, height = aBox.Bottom - aBox.Top;
  return {RoughlyEqual(width, 0) ? 0 : (aPoint.X - aBox.Left) / width,
          RoughlyEqual(height, 0) ? 0 : (aBox.Bottom - aPoint.Y) / height};
}

// One short side is enough, and a negative width or height counts as too thin as well.
bool TooThin(const TDoubleRect& aBox) { return aBox.Right - aBox.Left < 1.5 || aBox.Bottom - aBox.Top < 1.5; }

// Holds what stays the same over all pairings tried by CompareEx, so centres and boxes are worked
// out once. The contours are held by reference and must outlive it, and CompareEx fills the fields
// by position, so their order matters.
struct TComparison {
  const TContour& A;
  const TContour& B;
  TCoordinatePoint CentreA;
  TCoordinatePoint CentreB;
  TDoubleRect BoxA;
  TDoubleRect BoxB;

  // Scores one pairing of the points, lower being better. Positions are taken relative to the
  // centres, so a contour and its shifted copy score about 0.
  TComparedContours Evaluate(bool aSameDirection, int32_t aStart) const {
    TComparedContours result;
    result.SameDirection = aSameDirection;
    result.StartIndex = aStart;
    // MappedIndex can leave the range of B, as it may for -1, so RealIndexOf folds the index back
    // first.
    const auto mapped = [&](int32_t i) { return B.RealPoint(B.RealIndexOf(result.MappedIndex(i))); };
    const TTrueTypePoint* previousA = A.RealPoint(-1);
    const TTrueTypePoint* previousB = mapped(-1);
    for (int32_t i = 0; i < A.Count(); ++i) {
      const TTrueTypePoint* a = A.Items(i);
      const TTrueTypePoint* b = mapped(i);
      // A single on/off mismatch rules the pairing out; the score summed so far is then
      // meaningless, and KeepBest ignores it.
      if (a->OnCurve != b->OnCurve) {
        result.Valid = false;
        return result;
      }
      const TCoordinatePoint midA = CoordinateMidPoint(previousA->Coordinate, a->Coordinate) - CentreA;
      const TCoordinatePoint midB = CoordinateMidPoint(previousB->Coordinate, b->Coordinate) - CentreB;
      const double r = CoordinateDistance(RelativePosition(a->Coordinate, BoxA), RelativePosition(b->Coordinate, BoxB));
      // Each point adds the offset between the edge midpoints and its own offset, weighted by how
      // far its place in the box differs. Offsets 5 apart with r = 0.1 add 5.5 to the midpoint
      // part.
      result.Score += CoordinateDistance(midA, midB) +
                      (1 + r) * CoordinateDistance(a->Coordinate - CentreA, b->Coordinate - CentreB);
      previousA = a;
      previousB = b;
    }
    return result;
  }
};

// Keeps aCandidate when it is valid and the first valid one or better.
void KeepBest(TComparedContours& aBest, bool& aFound, const TComparedContours& aCandidate) {
  if (!aCandidate.Valid) return;
  // Scores that are almost equal do not replace the best, so the lowest start index wins a tie.
  if (!aFound || GreaterNotAlmostEqual(aBest.Score, aCandidate.Score)) aBest = aCandidate;
  aFound = true;
}

}  // namespace

double TComparedContours::CalcDistance(const TContour& aContour1, const TContour& aContour2,
                                       const TCoordinatePoint& aReference1, const TCoordinatePoint& aReference2) const {
  const int32_t n = aContour1.Count();
  // A real sum cannot be negative, so -1 tells empty or unequal contours from a perfect match of
  // 0.
  if (n <= 0 || aContour2.Count() != n) return -1;
  double sum = 0;
  for (int32_t i = 0; i < n; ++i) {
    const TCoordinatePoint& p2 = aContour2.RealPoint(aContour2.RealIndexOf(MappedIndex(i)))->Coordinate;
    sum += CoordinateDistance(aReference1 - aContour1.Items(i)->Coordinate, aReference2 - p2);
  }
  return sum;
}

TComparedContours TContour::CompareEx(const TContour& aContour) const {
  TComparedContours invalid;
  invalid.Valid = false;
  if (IsEmpty() || Count() != aContour.Count()) return invalid;
  const TComparison comparison = {*this,
                                  aContour,
                                  CalcCenter(),
                                  aContour.CalcCenter(),
                                  CalculateVisualBoundingBox(),
                                  aContour.CalculateVisualBoundingBox()};
  if (TooThin(comparison.BoxA) || TooThin(comparison.BoxB)) return invalid;
  // Here the pairing in stored order wins outright if its on/off pattern fits; otherwise the full
  // search below still runs.
  if (DiverseCount() <= 2 || aContour.DiverseCount() <= 2) {
    const TComparedContours plain = comparison.Evaluate(true, 0);
    if (plain.Valid) return plain;
  }
  TComparedContours forward = invalid, reverse = invalid;
  bool foundForward = false, foundReverse = false;
  // Each start is tried in both directions, so the cost grows with the square of the count: 12
  // points mean 24 evaluations of up to 12 pairs.
  for (int32_t k = 0; k < Count(); ++k) {
    KeepBest(forward, foundForward, comparison.Evaluate(true, k));
    KeepBest(reverse, foundReverse, comparison.Evaluate(false, k));
  }
  if (!foundReverse) return forward;  // invalid too when nothing was found
  if (!foundForward) return reverse;
  // Forward wins unless reverse is clearly better. Even then it wins for tiny contours, or when
  // both contours surely run the same way; an unsure direction on either side leaves the decision
  // to the score.
  if (!GreaterNotAlmostEqual(forward.Score, reverse.Score) || IsTiny() || aContour.IsTiny()) return forward;
  const TContourDirection mine = ContourDirectionSure(), other = aContour.ContourDirectionSure();
  const bool sameSure = mine == other && (mine == cdClockwise || mine == cdCounterClockwise);
  return sameSure ? forward : reverse;
}

bool TContour::CompatibleNodes(const TContour& aContour) const {
  if (Count() != aContour.Count()) return false;
  // Points are compared index by index, without the search for a start point that CompareEx makes.
  for (int32_t i = 0; i < Count(); ++i)
    if (Items(i)->OnCurve != aContour.Items(i)->OnCurve) return false;
  return true;
}

bool TContour::CompatibleFlavour(const TContour& aContour) const { return BezierCurve() == aContour.BezierCurve(); }

bool TContour::CompatibleAngles(const TContour& aContour) const {
  const int32_t n = Count();
  if (n != aContour.Count()) return false;
  int32_t turned = 0;
  for (int32_t i = 0; i < n; ++i) {
    const TCoordinatePoint& a0 = RealPoint(i - 1)->Coordinate;
    const TCoordinatePoint& a1 = Items(i)->Coordinate;
    const TCoordinatePoint& b0 = aContour.RealPoint(i - 1)->Coordinate;
    const TCoordinatePoint& b1 = aContour.Items(i)->Coordinate;
    // An edge of no length has no bearing to compare.
    if (a0.IsEqual(a1) || b0.IsEqual(b1)) continue;
    double e = std::fabs(CoordinateBearingDegrees(a0, a1) - CoordinateBearingDegrees(b0, b1));
    // Takes the shorter way round: bearings 350 and 80 differ by 270, which becomes 90 and counts
    // as turned.
    if (e > 180) e = 360 - e;
    if (std::fabs(e - 90) < 15) ++turned;
  }
  // Fewer than a sixth of the edges may have turned: with 12 points one is accepted and two are
  // not, with 6 points none. Two empty contours fail, as 0 > 0 is false.
  return n / 6.0 > turned;
}

}  // namespace glyphtide
