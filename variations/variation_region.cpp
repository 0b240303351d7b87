/*
 * Works out how strongly a region applies at a location, as a product of one factor per axis.
 * CalcAxisScalar chooses between the plain form, which is 0 outside the region, and the
 * extrapolating form, which can carry a region's slope past the edge of the space and needs the
 * axes to know where each default lies. The plain form walks the location by position, the
 * extrapolating one walks the axes.
 */
#include "variations/variation_region.h"

#include "fontdata/comparisons.h"
#include "variations/variation_axes.h"

namespace glyphtide {

namespace {

// Tests 1 to 3 of the plain scalar: the axis does not restrict the region.
bool AxisIgnored(double s, double p, double e) {
  // An axis whose three values are out of order gives factor 1 instead of an error.
  if (s > p || p > e) return true;
  // A region may not span the default with its peak elsewhere: -0.5, 0.5, 1 is ignored.
  if (s < 0 && e > 0 && p != 0) return true;
  return RoughlyEqual(p, 0);
}

double Ratio(double aNumerator, double aDenominator) { return aDenominator == 0 ? 0 : aNumerator / aDenominator; }

}  // namespace

TVariationRegion::TVariationRegion(const TVarTuple& aStartTuple, const TVarTuple& aPeakTuple,
                                   const TVarTuple& aEndTuple, const TVariationAxes* aVariationAxes)
    : fVariationAxes(aVariationAxes) {
  fStartTuple.Assign(aStartTuple);
  fPeakTuple.Assign(aPeakTuple);
  fEndTuple.Assign(aEndTuple);
}

void TVariationRegion::Assign(const TVariationRegion& aSource) {
  fVariationAxes = aSource.fVariationAxes;
  fStartTuple.Assign(aSource.fStartTuple);
  fPeakTuple.Assign(aSource.fPeakTuple);
  fEndTuple.Assign(aSource.fEndTuple);
}

double TVariationRegion::CalcAxisScalar(const TVarTuple& aVarTuple, bool aAllowExtrapolation) const {
  if (aAllowExtrapolation && fVariationAxes != nullptr) return CalcRegionScalarEx(aVarTuple);
  return CalcRegionScalar(aVarTuple, fStartTuple, fPeakTuple, fEndTuple);
}

bool TVariationRegion::EqualsEx(const TVariationRegion& aOther) const {
  return fStartTuple.Equals(aOther.fStartTuple) && fPeakTuple.Equals(aOther.fPeakTuple) &&
         fEndTuple.Equals(aOther.fEndTuple);
}

bool TVariationRegion::HoldsRegion(const TVariationRegion& aOther, int32_t aIgnoreIndex) const {
  if (fStartTuple.Count() != aOther.fStartTuple.Count()) return false;
  for (int32_t i = 0; i < fStartTuple.Count(); ++i) {
    // A negative aIgnoreIndex leaves no axis out.
    if (i == aIgnoreIndex) continue;
    if (GreaterNotAlmostEqual(fStartTuple[i], aOther.fStartTuple[i])) return false;
    if (LessNotAlmostEqual(fEndTuple[i], aOther.fEndTuple[i])) return false;
  }
  return true;
}

bool TVariationRegion::GetExtremeTuples(const TVarTuple*& aTupleFar, const TVarTuple*& aTupleClose) const {
  const bool startCloser = fStartTuple.DistanceToDefault() < fEndTuple.DistanceToDefault();
  aTupleClose = startCloser ? &fStartTuple : &fEndTuple;
  aTupleFar = startCloser ? &fEndTuple : &fStartTuple;
  return true;
}

double TVariationRegion::CalcRegionScalarEx(const TVarTuple& aVarTuple) const {
  double result = 1.0;
  for (int32_t i = 0; i < fVariationAxes->Count(); ++i) {
    const TVariationAxis& axis = fVariationAxes->Items(i);
    if (!axis.axisUsed) continue;
    // The tuples are indexed by the axis's location index, not by its place in the axis list.
    const int32_t k = axis.LocationIndex();
    result *= CalcAxisScalarEx(aVarTuple[k], fStartTuple[k], fPeakTuple[k], fEndTuple[k],
                               RoughlyEqual(axis.defaultValue, axis.minValue),
                               RoughlyEqual(axis.defaultValue, axis.maxValue));
  }
  return result;
}

double CalcRegionScalar(const TVarTuple& aLocation, const TVarTuple& aStart, const TVarTuple& aPeak,
                        const TVarTuple& aEnd) {
  double result = 1.0;
  for (int32_t i = 0; i < aLocation.Count(); ++i) {
    const double s = aStart[i], p = aPeak[i], e = aEnd[i], l = aLocation[i];
    if (AxisIgnored(s, p, e)) continue;
    if (l < s || l > e) return 0;
    // Must precede the division: for 0, 1, 1 at location 1 the falling slope would be 0 / 0.
    if (RoughlyEqual(l, p)) continue;
    // For 0, 0.5, 1 at location 0.75 this gives (1 - 0.75) / (1 - 0.5) = 0.5.
    result *= l < p ? (l - s) / (p - s) : (e - l) / (e - p);
  }
  return result;
}

double CalcAxisScalarEx(double l, double s, double p, double e, bool aNoLowerSide, bool aNoUpperSide) {
  if (AxisIgnored(s, p, e)) return 1;
  if (LessNotAlmostEqual(l, s)) {
    double edge = -1;
    if (aNoLowerSide) {
      edge = 0;
      l += 1;
    }
    if (!RoughlyEqual(s, edge)) return 0;
    // A peak on the edge continues the slope from the end: -1, -1, 0 at -1.2 gives -1.2 / -1 =
    // 1.2.
    if (RoughlyEqual(p, s)) return Ratio(l - e, p - e);
    // A peak inside continues the slope through the start and turns negative: -1, -0.5, 0 at -1.2
    // gives -0.2 / 0.5 = -0.4.
    return Ratio(l - s, p - s);
  }
  if (l > e) {
    double edge = 1;
    if (aNoUpperSide) {
      edge = 0;
      l -= 1;
    }
    if (!RoughlyEqual(e, edge)) return 0;
    if (RoughlyEqual(p, e)) return Ratio(l - s, p - s);
    return Ratio(l - e, p - e);
  }
  // Needed before the ratios: with the peak on the end, a location there would get 0 from the zero
  // denominator, not 1.
  if (RoughlyEqual(l, p)) return 1;
  return l < p ? Ratio(l - s, p - s) : Ratio(e - l, e - p);
}

}  // namespace glyphtide
