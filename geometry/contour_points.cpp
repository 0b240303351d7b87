// Elementary point operations of a contour: adding and inserting points,
// copying and comparing contours, cyclic neighbours, start points,
// rounding, bounds and the ellipse figure.
#include <algorithm>
#include <cmath>

#include "geometry/contour.h"

namespace glyphtide {

namespace {

// Coordinates count by their rounded integers, so 10.2 and 9.9 agree, while the on-curve state
// must match and the flags are ignored.
bool SameRoundedPoint(const TTrueTypePoint& a, const TTrueTypePoint& b) {
  return RoundToInt(a.Coordinate.X) == RoundToInt(b.Coordinate.X) &&
         RoundToInt(a.Coordinate.Y) == RoundToInt(b.Coordinate.Y) && a.OnCurve == b.OnCurve;
}

}  // namespace

TTrueTypePoint* TContour::AddNewCoordinatePoint(const TCoordinatePoint& aPoint, bool OnCurve,
                                                TTrueTypePointFlags aFlags) {
  auto* point = new TTrueTypePoint(aPoint, OnCurve, aFlags);
  Add(point);
  return point;
}

void TContour::AddNewPoint(int32_t X, int32_t Y, bool OnCurve) {
  AddNewCoordinatePoint({double(X), double(Y)}, OnCurve);
}

void TContour::AddNewPoints(std::span<const TAbstractPoint> aPoints) {
  if (aPoints.empty()) return;
  // Made in one go, in the order single adds would take; adding notifies
  // nothing in a contour.
  const int32_t count = Count();
  Reserve(count + static_cast<int32_t>(aPoints.size()));
  TTrueTypePoint** points = GrowBy(static_cast<int32_t>(aPoints.size()));
  try {
    TTrueTypePoint::NewPoints(aPoints.data(), aPoints.size(), points);
  } catch (...) {
    // If making the points throws, the slots added by GrowBy go again, so the contour keeps the
    // count it had before the call.
    ShrinkTo(count);
    throw;
  }
}

void TContour::AddNewPointDouble(double X, double Y, bool OnCurve) { AddNewCoordinatePoint({X, Y}, OnCurve); }

TTrueTypePoint* TContour::InsertNewCoordinatePoint(int32_t Index, const TCoordinatePoint& aPoint, bool OnCurve) {
  // The range is checked before the point is allocated, so a bad index leaks nothing; an Index
  // equal to Count appends.
  if (Index < 0 || Index > Count()) RaiseIndexOutOfRange(Index);
  auto* point = new TTrueTypePoint(aPoint, OnCurve);
  Insert(Index, point);
  return point;
}

TTrueTypePoint* TContour::InsertNewCoordinatePointAfter(const TTrueTypePoint* aCurrentPoint,
                                                        const TCoordinatePoint& aPoint, bool OnCurve) {
  return InsertNewCoordinatePoint(IndexOf(aCurrentPoint) + 1, aPoint, OnCurve);
}

TTrueTypePoint* TContour::InsertNewCoordinatePointBefore(const TTrueTypePoint* aCurrentPoint,
                                                         const TCoordinatePoint& aPoint, bool OnCurve) {
  return InsertNewCoordinatePoint(IndexOf(aCurrentPoint), aPoint, OnCurve);
}

void TContour::InsertNewOnCurveCoordinatePoint(int32_t Index, const TCoordinatePoint& aPoint) {
  InsertNewCoordinatePoint(Index, aPoint, true);
}

void TContour::InsertNewPointDouble(int32_t Index, double X, double Y, bool OnCurve) {
  InsertNewCoordinatePoint(Index, {X, Y}, OnCurve);
}

// Takes over the curve type and the closed state along with copies of the points. The old points
// go first, so a failed copy leaves the contour empty, not restored.
void TContour::Assign(const TContour& Source) {
  // Without this test Clear would remove the very points that are to be copied.
  if (&Source == this) return;
  Clear();
  fBezierCurve = Source.BezierCurve();
  fClosed = Source.Closed();
  const int32_t count = Source.Count();
  if (count == 0) return;
  // The copies are made in one go; adding notifies nothing in a contour.
  TTrueTypePoint** copies = GrowBy(count);
  try {
    TTrueTypePoint::NewCopies(Source.Data(), static_cast<size_t>(count), copies);
  } catch (...) {
    ShrinkTo(0);
    throw;
  }
}

// Contours are equal when their points match in cyclic order from some start, in either direction.
// Two empty contours are not equal. Each start is tried in turn, so the work can grow with the
// square of the count.
bool TContour::Equals(const TContour& OtherContour) const {
  const int32_t n = Count();
  if (BezierCurve() != OtherContour.BezierCurve() || n == 0 || n != OtherContour.Count()) return false;
  const auto fits = [&](auto aIndexOf) {
    for (int32_t i = 0; i < n; ++i)
      if (!SameRoundedPoint(*Items(aIndexOf(i)), *OtherContour.Items(i))) return false;
    return true;
  };
  for (int32_t k = 0; k < n; ++k)
    if (fits([&](int32_t i) { return (k + i) % n; })) return true;
  // Walks this contour backwards from k: with n = 4 and k = 1 the indexes are 1, 0, 3, 2. Adding n
  // keeps the remainder from going negative.
  for (int32_t k = 0; k < n; ++k)
    if (fits([&](int32_t i) { return (n + k - i) % n; })) return true;
  return false;
}

void TContour::MovePoints(double DiffX, double DiffY) {
  for (TTrueTypePoint* point : *this) {
    point->Coordinate.X += DiffX;
    point->Coordinate.Y += DiffY;
  }
}

// Replaces the whole flag set, so deletion and virtual marks are lost too.
void TContour::MarkAllOrg() {
  for (TTrueTypePoint* point : *this) point->Flags = {ttpfOriginal};
}

void TContour::RoundCoordinates() {
  for (TTrueTypePoint* point : *this)
    point->Coordinate = {RoundHalfEven(point->Coordinate.X), RoundHalfEven(point->Coordinate.Y)};
}

// Zero or negative aDecimals round to whole numbers. With 2 decimals, 1.239 is scaled to 123.9,
// rounded to 124 and divided back to 1.24.
void TContour::RoundCoordinatesEx(int32_t aDecimals) {
  // The factor is a 32-bit integer power of ten, so at most 9 decimals.
  const double f = aDecimals <= 0 ? 1.0 : std::pow(10.0, std::min(aDecimals, 9));
  for (TTrueTypePoint* point : *this)
    point->Coordinate = {RoundHalfEven(f * point->Coordinate.X) / f, RoundHalfEven(f * point->Coordinate.Y) / f};
}

// The test is made on rounded values, so 32767.4 still fits while 32768 does not.
bool TContour::OutOfBounds() const {
  for (const TTrueTypePoint* point : *this)
    if (!IsInt16Value(RoundToInt(point->Coordinate.X)) || !IsInt16Value(RoundToInt(point->Coordinate.Y))) return true;
  return false;
}

// The plain mean of the points, off-curve ones included, so closely spaced points pull it towards
// them; it is not the centre of the area.
TCoordinatePoint TContour::CalcCenter() const {
  if (IsEmpty()) return {};
  double x = 0, y = 0;
  for (const TTrueTypePoint* point : *this) {
    x += point->Coordinate.X;
    y += point->Coordinate.Y;
  }
  return {x / Count(), y / Count()};
}

// Counts the points that differ from their cyclic predecessor: A, A, B gives 2. A place visited
// again later counts again, and a contour whose points all coincide gives 1.
int32_t TContour::DiverseCount() const {
  if (IsEmpty()) return 0;
  int32_t count = 0;
  for (int32_t i = 0; i < Count(); ++i)
    if (!Items(i)->Coordinate.IsEqual(Items(PreviousIndex(i))->Coordinate)) ++count;
  return count == 0 ? 1 : count;
}

// The figure is laid out in a box from 0 to 100 and then scaled and moved into place. Cubic
// contours get four arcs with two control points each, other types eight arcs with one control
// point each. Existing points are dropped.
void TContour::AsEllipse(double aCX, double aCY, double aRX, double aRY) {
  struct TFigurePoint {
    double X, Y;
    bool OnCurve;
  };
  constexpr double k = 22.38576250846033, K = 77.61423749153967;
  static constexpr TFigurePoint kCubic[] = {{50, 0, true},   {k, 0, false},   {0, k, false},   {0, 50, true},
                                            {0, K, false},   {k, 100, false}, {50, 100, true}, {K, 100, false},
                                            {100, K, false}, {100, 50, true}, {100, k, false}, {K, 0, false}};
  constexpr double a = 29.28932188134525, b = 14.644660940672624, A = 70.71067811865476, B = 85.35533905932738;
  static constexpr TFigurePoint kQuadratic[] = {{50, 0, true},   {a, 0, false},   {b, b, true}, {0, a, false},
                                                {0, 50, true},   {0, A, false},   {b, B, true}, {a, 100, false},
                                                {50, 100, true}, {A, 100, false}, {B, B, true}, {100, A, false},
                                                {100, 50, true}, {100, a, false}, {B, b, true}, {A, 0, false}};
  Clear();
  if (fBezierCurve == bcCubicCFF) {
    for (const auto& p : kCubic) AddNewPointDouble(p.X, p.Y, p.OnCurve);
  } else {
    for (const auto& p : kQuadratic) AddNewPointDouble(p.X, p.Y, p.OnCurve);
  }
  TCM matrix;
  MatrixSetIdentity(matrix);
  matrix.M[0][0] = aRX * 2 / 100;
  matrix.M[1][1] = aRY * 2 / 100;
  // The scaled box starts at 0, so it moves to the centre less the radius: with aCX = 10 and aRX =
  // 50, X runs from -40 to 60.
  matrix.M[0][2] = aCX - aRX;
  matrix.M[1][2] = aCY - aRY;
  TransMatrix(matrix);
}

// Moves the points themselves, without copying, to the end of aContour in outline order. Both
// indexes are inclusive, and aEnd below aStart means a range that wraps past the last point.
void TContour::MoveRangeTo(TContour& aContour, int32_t aStart, int32_t aEnd) {
  if (&aContour == this) return;
  if (!ValidIndex(aStart)) RaiseIndexOutOfRange(aStart);
  if (!ValidIndex(aEnd)) RaiseIndexOutOfRange(aEnd);
  if (aEnd >= aStart) {
    // Extracting closes the gap, so the next point of the range is again at aStart.
    for (int32_t i = aStart; i <= aEnd; ++i) aContour.Add(Extract(aStart));
    return;
  }
  const int32_t tail = Count() - aStart;
  for (int32_t i = 0; i < tail; ++i) aContour.Add(Extract(aStart));
  // The start of the list was not touched by the tail moves, so its indexes still hold. With 6
  // points, aStart 4 and aEnd 1, points 4, 5, 0, 1 move and 2, 3 stay.
  for (int32_t i = 0; i <= aEnd; ++i) aContour.Add(Extract(0));
}

// The sum is made in 64 bits so that a large offset cannot overflow before it is wrapped.
TTrueTypePoint* TContour::PointNear(int32_t aIndex, int32_t aOffset) const {
  return Items(RealIndexOf(int64_t{aIndex} + aOffset));
}

// Wraps by one step only: index 0 gives the last point.
TTrueTypePoint* TContour::PointBefore(int32_t aIndex) const {
  const int64_t before = int64_t{aIndex} - 1;
  return Items(before < 0 ? Count() - 1 : static_cast<int32_t>(before));
}

TTrueTypePoint* TContour::PointAfter(int32_t aIndex) const {
  const int64_t after = int64_t{aIndex} + 1;
  return Items(after < Count() ? static_cast<int32_t>(after) : 0);
}

// Both ends count and the range may wrap: with 10 points, from 8 to 1 is (1 - 8 + 10) % 10 + 1 =
// 4. Equal indexes give 1.
int32_t TContour::NumberOfPointsInRange(int32_t aIndex1, int32_t aIndex2) const {
  const int32_t i = RealIndex(aIndex1), j = RealIndex(aIndex2);
  return (j - i + Count()) % Count() + 1;
}

// Leaves aIndex unwrapped, so it can reach Count or more and needs a cyclic accessor. The search
// ends at the current point at the latest, and false means that no other unmarked point exists.
bool TContour::NextNotMarkedForDeletion(int32_t aIndexCur, int32_t& aIndex) const {
  const TTrueTypePoint* current = RealPoint(aIndexCur);
  aIndex = aIndexCur + 1;
  while (RealPoint(aIndex) != current && RealPoint(aIndex)->Flags.Contains(ttpfMarkForDeletion)) ++aIndex;
  return RealPoint(aIndex) != current;
}

// The mirror of NextNotMarkedForDeletion; here aIndex can become negative.
bool TContour::PreviousNotMarkedForDeletion(int32_t aIndexCur, int32_t& aIndex) const {
  const TTrueTypePoint* current = RealPoint(aIndexCur);
  aIndex = aIndexCur - 1;
  while (RealPoint(aIndex) != current && RealPoint(aIndex)->Flags.Contains(ttpfMarkForDeletion)) --aIndex;
  return RealPoint(aIndex) != current;
}

// Looks no further than the third point; if the first three are off-curve, the start stays as it
// is.
void TContour::StartWithON() {
  if (Count() <= 1 || First()->OnCurve) return;
  if (Items(1)->OnCurve)
    SetFirstPoint(1);
  else if (Count() > 2 && Items(2)->OnCurve)
    SetFirstPoint(2);
}

void TContour::StartWithOnAtBottomLeft() {
  if (Count() < 2) return;
  // Point 0 is only a placeholder when it is off-curve: the first on-curve point found replaces it
  // whatever its height. Without on-curve points the start does not change.
  int32_t best = 0;
  for (int32_t i = 1; i < Count(); ++i) {
    const TTrueTypePoint* point = Items(i);
    if (!point->OnCurve) continue;
    const TTrueTypePoint* current = Items(best);
    const int32_t y = RoundToInt(point->Coordinate.Y), bestY = RoundToInt(current->Coordinate.Y);
    if (!current->OnCurve || y < bestY ||
        (y == bestY && RoundToInt(current->Coordinate.X) < RoundToInt(point->Coordinate.X)))
      best = i;
  }
  SetFirstPoint(best);
}

}  // namespace glyphtide
