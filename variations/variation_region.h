// A region of the normalised design space given per axis by start, peak and
// end, with its scalar at a location (plain, or extrapolating beyond the
// masters), and the base of every variation header.
#pragma once

#include <cstdint>

#include "fontdata/var_tuple.h"

namespace glyphtide {

class TVariationAxes;

class TVariationRegion : public TObjectEx {
 public:
  TVariationRegion() = default;
  TVariationRegion(const TVarTuple& aStartTuple, const TVarTuple& aPeakTuple, const TVarTuple& aEndTuple,
                   const TVariationAxes* aVariationAxes);
  TVariationRegion(const TVariationRegion&) = delete;
  TVariationRegion& operator=(const TVariationRegion&) = delete;

  const TVariationAxes* VariationAxes() const { return fVariationAxes; }
  TVarTuple& StartTuple() { return fStartTuple; }
  TVarTuple& PeakTuple() { return fPeakTuple; }
  TVarTuple& EndTuple() { return fEndTuple; }
  const TVarTuple& StartTuple() const { return fStartTuple; }
  const TVarTuple& PeakTuple() const { return fPeakTuple; }
  const TVarTuple& EndTuple() const { return fEndTuple; }

  void Assign(const TVariationRegion& aSource);
  // Extrapolates only with aAllowExtrapolation and axes.
  double CalcAxisScalar(const TVarTuple& aVarTuple, bool aAllowExtrapolation) const;
  // Start, peak and end tuples equal (TVarTuple::Equals).
  bool EqualsEx(const TVariationRegion& aOther) const;
  // Contains aOther on every axis but aIgnoreIndex (peaks not compared).
  bool HoldsRegion(const TVariationRegion& aOther, int32_t aIgnoreIndex) const;
  // The start and end tuples, the one nearer the default as aTupleClose
  // (the end on a tie).
  bool GetExtremeTuples(const TVarTuple*& aTupleFar, const TVarTuple*& aTupleClose) const;
  // Over every used axis of fVariationAxes.
  double CalcRegionScalarEx(const TVarTuple& aVarTuple) const;

 protected:
  const TVariationAxes* fVariationAxes = nullptr;  // not owned, may be nil
  TVarTuple fStartTuple;
  TVarTuple fPeakTuple;
  TVarTuple fEndTuple;
};

class TVarBaseHeader : public TVariationRegion {
 public:
  using TVariationRegion::TVariationRegion;

  // The deltas are too small to matter.
  virtual bool Useless() const = 0;
  bool Incompatible() const { return fIncompatible; }
  void SetIncompatible(bool aValue) { fIncompatible = aValue; }

 protected:
  bool fIncompatible = false;
};

// The plain scalar of the OpenType specification over L's axes; S, P and E
// need at least L.Count() values (EListError otherwise).
double CalcRegionScalar(const TVarTuple& aLocation, const TVarTuple& aStart, const TVarTuple& aPeak,
                        const TVarTuple& aEnd);
// The extrapolating factor of one axis whose default lies at its minimum
// (aNoLowerSide) or its maximum (aNoUpperSide). A zero denominator gives 0.
double CalcAxisScalarEx(double aLocation, double aStart, double aPeak, double aEnd, bool aNoLowerSide,
                        bool aNoUpperSide);

}  // namespace glyphtide
