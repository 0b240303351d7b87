/*
 * Keeps points in a vector and offers sorted queries, duplicate checks and walks along the closed
 * polygon they form. Equality comes in three strengths: bit for bit, IsEqual, and within 0.1 per
 * coordinate. The polygon follows the current order, so a sort or a "most" query changes both the
 * indexes and what PointLength and AddPointsByLength work on.
 */
#include "geometry/coordinate_list.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace glyphtide {

namespace {

// A box test, not a distance: offsets of 0.09 in both X and Y pass, though the points are about
// 0.127 apart.
bool WithinTenth(const TCoordinatePoint& a, const TCoordinatePoint& b) {
  return std::fabs(a.X - b.X) <= 0.1 && std::fabs(a.Y - b.Y) <= 0.1;
}

// Comparing bytes makes 0.0 and -0.0 differ, while a NaN matches one with the same bits.
bool SameBytes(const TCoordinatePoint& a, const TCoordinatePoint& b) {
  return std::memcmp(&a.X, &b.X, sizeof(double)) == 0 && std::memcmp(&a.Y, &b.Y, sizeof(double)) == 0;
}

}  // namespace

const TCoordinatePoint& TCoordinateList::operator[](int32_t aIndex) const {
  if (aIndex < 0 || aIndex >= Count()) RaiseIndexOutOfRange(aIndex);
  return fItems[static_cast<size_t>(aIndex)];
}

TCoordinatePoint& TCoordinateList::operator[](int32_t aIndex) {
  if (aIndex < 0 || aIndex >= Count()) RaiseIndexOutOfRange(aIndex);
  return fItems[static_cast<size_t>(aIndex)];
}

int32_t TCoordinateList::Add(const TCoordinatePoint& aCoordinate) {
  fItems.push_back(aCoordinate);
  return Count() - 1;
}

void TCoordinateList::Delete(int32_t aIndex) {
  if (aIndex < 0 || aIndex >= Count()) RaiseIndexOutOfRange(aIndex);
  fItems.erase(fItems.begin() + aIndex);
}

void TCoordinateList::AddCoordinateUnique(const TCoordinatePoint& aCoordinate) {
  for (const auto& p : fItems)
    if (SameBytes(p, aCoordinate)) return;
  Add(aCoordinate);
}

void TCoordinateList::AddCoordinateSpecial(const TCoordinatePoint& aCoordinate) {
  // Only the last point is compared, so a path may come back to an earlier place.
  if (!fItems.empty() && WithinTenth(fItems.back(), aCoordinate)) return;
  Add(aCoordinate);
}

bool TCoordinateList::HasEqual(const TCoordinatePoint& aCoordinate) const {
  return std::any_of(fItems.begin(), fItems.end(), [&](const auto& p) { return p.IsEqual(aCoordinate); });
}

void TCoordinateList::RemoveLastIfEqualToFirst() {
  // Without the count check a single point would match itself and be removed.
  if (Count() > 1 && WithinTenth(fItems.front(), fItems.back())) fItems.pop_back();
}

void TCoordinateList::SortHorizontal() {
  std::stable_sort(fItems.begin(), fItems.end(), [](const auto& a, const auto& b) {
    const int c = CompareDoubles(a.X, b.X);
    return c != 0 ? c < 0 : CompareDoubles(a.Y, b.Y) < 0;
  });
}

void TCoordinateList::SortVertical() {
  std::stable_sort(fItems.begin(), fItems.end(), [](const auto& a, const auto& b) {
    const int c = CompareDoubles(a.Y, b.Y);
    return c != 0 ? c < 0 : CompareDoubles(a.X, b.X) < 0;
  });
}

TCoordinatePoint TCoordinateList::PointMostLeft() {
  if (fItems.empty()) return {};
  SortHorizontal();
  return fItems.front();
}

TCoordinatePoint TCoordinateList::PointMostRight() {
  if (fItems.empty()) return {};
  SortHorizontal();
  return fItems.back();
}

TCoordinatePoint TCoordinateList::PointMostTop() {
  if (fItems.empty()) return {};
  SortVertical();
  // The sort ascends in Y, so the top is the largest Y, at the back.
  return fItems.back();
}

TCoordinatePoint TCoordinateList::PointCenterLeft() {
  if (fItems.empty()) return {};
  SortHorizontal();
  if (fItems.size() == 1) return fItems.front();
  // For (0, 0), (0, 10) and (5, 5) this gives (0, 5).
  return CoordinateMidPoint(fItems[0], fItems[1]);
}

double TCoordinateList::PointLength() const {
  double length = 0;
  const size_t n = fItems.size();
  // The modulo joins the last point to the first; two points 3 apart give 6.
  for (size_t k = 0; k < n; ++k) length += CoordinateDistance(fItems[k], fItems[(k + 1) % n]);
  return length;
}

// The targets are distances from the first point, so spacing carries over corners. On a square of
// side 10 with aCount 8 the step is 5, and the first edge yields its middle and its end. aPoints
// must be another list, since appending may reallocate the storage that from and to refer to.
void TCoordinateList::AddPointsByLength(TCoordinateList& aPoints, int32_t aCount) const {
  if (fItems.empty() || aCount <= 0) return;
  const double step = PointLength() / aCount;
  double target = step;
  double walked = 0;
  aPoints.AddCoordinateSpecial(fItems.front());
  const size_t n = fItems.size();
  for (size_t k = 1; k <= n; ++k) {
    const TCoordinatePoint& from = fItems[k - 1];
    const TCoordinatePoint& to = fItems[k % n];
    const double l = CoordinateDistance(from, to);
    // Skips edges too short to divide by. If all points coincide, step is 0 and the inner loop
    // would never end.
    if (l > 1e-10) {
      double d;
      do {
        d = target - walked;
        if (l >= d) {
          const double f = d / l;
          aPoints.AddCoordinateSpecial({from.X + f * (to.X - from.X), from.Y + f * (to.Y - from.Y)});
          target += step;
        }
      } while (d <= l);
    }
    walked += l;
  }
}

}  // namespace glyphtide
