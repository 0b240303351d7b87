/*
 * Adds weighted deltas to running sums and compares anchor delta lists. The Apply methods first
 * ask EffectiveScalar for the region's weight at the tuple and leave the sums alone when it is 0.
 * Each call adds to what the list already holds, so a caller can apply several headers in turn to
 * one list.
 */
#include "variations/var_number_headers.h"

#include <cmath>

#include "fontdata/comparisons.h"

namespace glyphtide {

double EffectiveScalar(const TVariationRegion& aHeader, const TVarTuple& aTuple, bool aAllowExtrapolation) {
  const double s = aHeader.CalcAxisScalar(aTuple, aAllowExtrapolation);
  // Returns an exact 0 for a near-zero scalar, which is what lets the Apply methods test s == 0.
  return RoughlyEqual(s, 0) ? 0 : s;
}

void TVarIntegerHeader::Apply(std::vector<float>& aSums, const TVarTuple& aTuple, bool aAllowExtrapolation) const {
  const double s = EffectiveScalar(*this, aTuple, aAllowExtrapolation);
  if (s == 0) return;
  // The shorter list sets the end, so surplus deltas or sums are ignored. A sum of 10 with scalar
  // 0.5 and delta 3 becomes 11.5.
  for (int32_t k = 0; k < fDeltas.Count() && k < static_cast<int32_t>(aSums.size()); ++k)
    aSums[static_cast<size_t>(k)] = static_cast<float>(aSums[static_cast<size_t>(k)] + s * fDeltas[k]);
}

bool TVarSingleHeader::Useless() const {
  for (float delta : fDeltas)
    if (std::fabs(delta) >= 0.5) return false;
  return true;
}

void TVarSingleHeader::Apply(std::vector<float>& aSums, const TVarTuple& aTuple, bool aAllowExtrapolation) const {
  const double s = EffectiveScalar(*this, aTuple, aAllowExtrapolation);
  if (s == 0) return;
  for (int32_t k = 0; k < fDeltas.Count() && k < static_cast<int32_t>(aSums.size()); ++k)
    aSums[static_cast<size_t>(k)] = static_cast<float>(aSums[static_cast<size_t>(k)] + s * fDeltas[k]);
}

bool TAnchorVariationHeaderEx::Useless() const {
  for (const TCoordinatePoint& p : fDeltas)
    if (std::fabs(p.X) >= 0.5 || std::fabs(p.Y) >= 0.5) return false;
  return true;
}

void TAnchorVariationHeaderEx::Apply(TCoordinatePointList& aCombinedDeltas, const TVarTuple& aTuple,
                                     bool aAllowExtrapolation) const {
  const double s = EffectiveScalar(*this, aTuple, aAllowExtrapolation);
  if (s == 0) return;
  // Checked before the first addition, so a raise leaves the list unchanged. A zero scalar has
  // already returned by then, whatever the lengths.
  if (aCombinedDeltas.size() < fDeltas.size())
    RaiseErrorAs<EListError>(SafeFormat(u"List index out of bounds (%d)", {static_cast<int32_t>(aCombinedDeltas.size())}));
  for (size_t i = 0; i < fDeltas.size(); ++i) aCombinedDeltas[i] = aCombinedDeltas[i] + fDeltas[i] * s;
}

TCoordinatePoint TAnchorVariationHeaderEx::GetSingleDelta(int32_t aComponentIndex) const {
  if (aComponentIndex < 0 || aComponentIndex >= static_cast<int32_t>(fDeltas.size())) return TCoordinatePoint::Zero();
  return fDeltas[static_cast<size_t>(aComponentIndex)];
}

double TAnchorVariationHeadersEx::DeltaDistance(int32_t aIndex1, int32_t aIndex2, double aFactor) const {
  const TCoordinatePointList& a = Items(aIndex1).fDeltas;
  const TCoordinatePointList& b = Items(aIndex2).fDeltas;
  double result = 0;
  for (size_t k = 0; k < a.size(); ++k) {
    // Points that b lacks count as (0, 0). With factor 2, a (10, 0) and b (4, 3), the differences
    // are 2 and 6, so the result is 6.
    const TCoordinatePoint other = k < b.size() ? b[k] : TCoordinatePoint::Zero();
    result = std::max({result, std::fabs(aFactor * other.X - a[k].X), std::fabs(aFactor * other.Y - a[k].Y)});
  }
  return result;
}

}  // namespace glyphtide
