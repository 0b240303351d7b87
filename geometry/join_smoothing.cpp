#include "geometry/join_smoothing.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "geometry/geometry_types.h"

namespace glyphtide {

namespace {

constexpr double kDegrees = 180.0 / 3.14159265358979323846;
// Passes over the outline: straightening a join turns its neighbours a
// little more, which the next pass settles.
constexpr int32_t kPasses = 3;

double Cross(const TCoordinatePoint& a, const TCoordinatePoint& b) { return a.X * b.Y - a.Y * b.X; }
double Length(const TCoordinatePoint& a) { return std::sqrt(CoordinateDot(a, a)); }

// The nearest point of the segment a b to p.
TCoordinatePoint FootOnSegment(const TCoordinatePoint& p, const TCoordinatePoint& a, const TCoordinatePoint& b) {
  const TCoordinatePoint ab = b - a;
  const double length2 = CoordinateDot(ab, ab);
  if (length2 == 0) return a;
  return a + ab * std::clamp(CoordinateDot(p - a, ab) / length2, 0.0, 1.0);
}

std::optional<TCoordinatePoint> LinesCross(const TCoordinatePoint& a, const TCoordinatePoint& da,
                                           const TCoordinatePoint& b, const TCoordinatePoint& db) {
  const double cross = Cross(da, db);
  if (std::fabs(cross) < 1e-9 * Length(da) * Length(db)) return std::nullopt;
  return a + da * (Cross(b - a, db) / cross);
}

// An open run of outline points, first and last on-curve, as a polyline.
std::vector<TCoordinatePoint> FlattenRun(const std::vector<TOutlinePoint>& aRun) {
  constexpr int32_t kSteps = 16;
  std::vector<TCoordinatePoint> flat{aRun.front().At};
  TCoordinatePoint current = aRun.front().At;
  const auto curveTo = [&](const TCoordinatePoint& c, const TCoordinatePoint& end) {
    for (int32_t k = 1; k <= kSteps; ++k) {
      const double t = double(k) / kSteps, u = 1 - t;
      flat.push_back(current * (u * u) + c * (2 * t * u) + end * (t * t));
    }
    current = end;
  };
  for (size_t k = 1; k < aRun.size(); ++k) {
    const TOutlinePoint& point = aRun[k];
    if (!point.OnCurve) continue;
    if (aRun[k - 1].OnCurve) {
      flat.push_back(current = point.At);
      continue;
    }
    // The control points since the last on-curve point, with implied
    // on-curve points between them.
    size_t first = k - 1;
    while (!aRun[first - 1].OnCurve) --first;
    for (size_t c = first; c < k; ++c)
      curveTo(aRun[c].At, c + 1 < k ? CoordinateMidPoint(aRun[c].At, aRun[c + 1].At) : point.At);
  }
  return flat;
}

double DistanceToSegment(const TCoordinatePoint& p, const TCoordinatePoint& a, const TCoordinatePoint& b) {
  const TCoordinatePoint ab = b - a;
  const double length2 = CoordinateDot(ab, ab);
  const double t = length2 > 0 ? std::clamp(CoordinateDot(p - a, ab) / length2, 0.0, 1.0) : 0;
  return CoordinateDistance(p, a + ab * t);
}

// The largest distance of a point of the new run from the old run.
double RunDistance(const std::vector<TOutlinePoint>& aOld, const std::vector<TOutlinePoint>& aNew) {
  const std::vector<TCoordinatePoint> before = FlattenRun(aOld), after = FlattenRun(aNew);
  double largest = 0;
  for (const TCoordinatePoint& p : after) {
    double nearest = CoordinateDistance(p, before.front());
    for (size_t k = 0; k + 1 < before.size(); ++k) nearest = std::min(nearest, DistanceToSegment(p, before[k], before[k + 1]));
    largest = std::max(largest, nearest);
  }
  return largest;
}

class TJoinSmoother {
 public:
  TJoinSmoother(std::vector<TOutlinePoint>& aPoints, const TJoinLimits& aLimits)
      : fPoints(aPoints), fLimits(aLimits) {}

  // One pass; the number of joins changed.
  int32_t Pass();

 private:
  int64_t Count() const { return int64_t(fPoints.size()); }
  int64_t Wrap(int64_t i) const { return ((i % Count()) + Count()) % Count(); }
  TOutlinePoint& At(int64_t i) { return fPoints[size_t(Wrap(i))]; }
  double SignedTurn(int64_t i);
  bool Straighten(int64_t i);
  bool MergeIntoCorner(int64_t i);
  bool Round(int64_t i, double aTurn);
  bool MoveOntoNeighbours(int64_t i, double aLimit);
  void Insert(int64_t aBefore, const TOutlinePoint& aPoint);
  // The on-curve point, given or implied, where the curve through point i
  // (an off-curve neighbour of the join) starts (aStep -1) or ends (+1).
  TOutlinePoint OuterAnchor(int64_t i, int64_t aStep);

  std::vector<TOutlinePoint>& fPoints;
  const TJoinLimits& fLimits;
  // The point being looked at; insertions before it move it on.
  int64_t fCurrent = 0;
};

double TJoinSmoother::SignedTurn(int64_t i) {
  const TCoordinatePoint a = At(i).At - At(i - 1).At, b = At(i + 1).At - At(i).At;
  return std::atan2(Cross(a, b), CoordinateDot(a, b)) * kDegrees;
}

void TJoinSmoother::Insert(int64_t aBefore, const TOutlinePoint& aPoint) {
  const int64_t index = aBefore <= 0 || aBefore > Count() ? Count() : aBefore;
  fPoints.insert(fPoints.begin() + index, aPoint);
  if (index <= fCurrent) ++fCurrent;
}

TOutlinePoint TJoinSmoother::OuterAnchor(int64_t i, int64_t aStep) {
  const TOutlinePoint& outer = At(i + aStep);
  if (outer.OnCurve) return outer;
  return {CoordinateMidPoint(outer.At, At(i).At), true};
}

// A point that lies almost on the line between its neighbours moves onto
// it; between two on-curve points it goes. Not beside a line that would
// turn with it.
bool TJoinSmoother::Straighten(int64_t i) {
  if (At(i - 1).OnCurve != At(i + 1).OnCurve) return false;
  const TCoordinatePoint& a = At(i - 1).At;
  const TCoordinatePoint& b = At(i + 1).At;
  const TCoordinatePoint foot = FootOnSegment(At(i).At, a, b);
  if (CoordinateDistance(foot, At(i).At) > fLimits.StraightenDistance) return false;
  if (At(i - 1).OnCurve && At(i + 1).OnCurve && Count() > 3) {
    const int64_t gone = Wrap(i);
    fPoints.erase(fPoints.begin() + gone);
    // The point after it is looked at next.
    if (gone <= fCurrent) --fCurrent;
    return true;
  }
  At(i).At = foot;
  return true;
}

// Two joins a short line apart that turn the same way and together as much
// as a corner: the corner where the lines beside them meet.
bool TJoinSmoother::MergeIntoCorner(int64_t i) {
  if (Count() <= 4) return false;
  const TOutlinePoint &before = At(i - 1), &next = At(i + 1), &after = At(i + 2);
  if (!next.OnCurve) return false;
  const TCoordinatePoint p = At(i).At;
  if (CoordinateDistance(p, next.At) > fLimits.ShortSide) return false;
  const double turn = SignedTurn(i), nextTurn = SignedTurn(i + 1);
  if (turn * nextTurn <= 0 || std::fabs(turn + nextTurn) < fLimits.CornerTurn) return false;
  const std::optional<TCoordinatePoint> corner = LinesCross(before.At, p - before.At, next.At, after.At - next.At);
  if (!corner || CoordinateDistance(*corner, p) > 2 * fLimits.ShortSide ||
      CoordinateDistance(*corner, next.At) > 2 * fLimits.ShortSide)
    return false;
  At(i).At = *corner;
  const int64_t gone = Wrap(i + 1);
  fPoints.erase(fPoints.begin() + gone);
  if (gone < fCurrent) --fCurrent;
  return true;
}

// The join becomes the control point of a quadratic between a point on
// each side: on a curve side the implied midpoint before the control point
// there, on a line side a new point (the line stays straight up to it) as
// far from the join as the other side's point, or as near as keeps the
// curve within MaxDeviation of the join. The pieces beside it change too:
// the whole run from the outer ends of the neighbours' pieces must stay
// within MaxDeviation of the old one.
bool TJoinSmoother::Round(int64_t i, double aTurn) {
  const TCoordinatePoint p = At(i).At;
  const TOutlinePoint before = At(i - 1), after = At(i + 1);
  if (!before.OnCurve && !after.OnCurve) return false;
  const double sine = std::sin(aTurn / 2 / kDegrees);
  if (sine <= 0) return false;
  // At reach r either side the curve passes r sin(turn / 2) / 2 from the
  // join; a little less than the limit, clear of its rounding.
  double reach = 1.96 * fLimits.MaxDeviation / sine;
  // Both sides as far from the join: a curve side's midpoint, the shorter
  // line's end at most.
  for (const TOutlinePoint* neighbour : {&before, &after})
    reach = std::min(reach, CoordinateDistance(neighbour->At, p) / (neighbour->OnCurve ? 1 : 2));
  const auto side = [&](const TOutlinePoint& aNeighbour, bool& aNew) {
    aNew = false;
    if (!aNeighbour.OnCurve) return CoordinateMidPoint(aNeighbour.At, p);
    const double length = CoordinateDistance(aNeighbour.At, p);
    if (length <= reach * 1.02) return aNeighbour.At;
    aNew = true;
    return p + (aNeighbour.At - p) * (reach / length);
  };
  bool newStart = false, newEnd = false;
  const TCoordinatePoint start = side(before, newStart), end = side(after, newEnd);
  std::vector<TOutlinePoint> oldRun, newRun;
  if (!before.OnCurve) {
    oldRun.push_back(OuterAnchor(i - 1, -1));
    newRun.push_back(oldRun.back());
  }
  oldRun.push_back(before);
  newRun.push_back(before);
  if (newStart) newRun.push_back({start, true});
  oldRun.push_back(At(i));
  newRun.push_back({p, false});
  if (newEnd) newRun.push_back({end, true});
  oldRun.push_back(after);
  newRun.push_back(after);
  if (!after.OnCurve) {
    oldRun.push_back(OuterAnchor(i + 1, 1));
    newRun.push_back(oldRun.back());
  }
  if (RunDistance(oldRun, newRun) > fLimits.MaxDeviation) return false;
  At(i).OnCurve = false;
  const int64_t index = Wrap(i);
  if (newEnd) Insert(index + 1, {end, true});
  if (newStart) Insert(index, {start, true});
  return true;
}

bool TJoinSmoother::MoveOntoNeighbours(int64_t i, double aLimit) {
  const TCoordinatePoint foot = FootOnSegment(At(i).At, At(i - 1).At, At(i + 1).At);
  if (CoordinateDistance(foot, At(i).At) > aLimit) return false;
  At(i).At = foot;
  return true;
}

int32_t TJoinSmoother::Pass() {
  int32_t changed = 0;
  for (fCurrent = 0; fCurrent < Count() && Count() >= 3; ++fCurrent) {
    if (!fPoints[size_t(fCurrent)].OnCurve) continue;
    const double turn = TurnAtPoint(fPoints, fCurrent);
    if (turn < fLimits.SmoothTurn || turn >= fLimits.CornerTurn) continue;
    const int64_t i = fCurrent;
    const bool done = Straighten(i) || MergeIntoCorner(i) || Round(i, turn) ||
                      MoveOntoNeighbours(i, fLimits.MaxDeviation);
    changed += done;
  }
  return changed;
}

}  // namespace

double TurnAtPoint(const std::vector<TOutlinePoint>& aPoints, int64_t i) {
  const int64_t n = int64_t(aPoints.size());
  if (n < 3) return 180;
  const auto at = [&](int64_t k) { return aPoints[size_t(((k % n) + n) % n)].At; };
  const TCoordinatePoint a = at(i) - at(i - 1), b = at(i + 1) - at(i);
  const double la = Length(a), lb = Length(b);
  if (la == 0 || lb == 0) return 180;
  return std::acos(std::clamp(CoordinateDot(a, b) / (la * lb), -1.0, 1.0)) * kDegrees;
}

int32_t SmoothJoins(std::vector<TOutlinePoint>& aPoints, const TJoinLimits& aLimits) {
  int32_t changed = 0;
  for (int32_t pass = 0; pass < kPasses; ++pass) {
    const int32_t now = TJoinSmoother(aPoints, aLimits).Pass();
    changed += now;
    if (now == 0) break;
  }
  return changed;
}

}  // namespace glyphtide
