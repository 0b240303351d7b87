// The variation headers of single values: a region with one integer or
// single-precision delta per value, and with one point delta per anchor.
#pragma once

#include <cstdint>
#include <vector>

#include "fontdata/coordinate_point.h"
#include "fontdata/integer_list.h"
#include "fontdata/single_list.h"
#include "variations/var_header_list.h"
#include "variations/variation_region.h"

namespace glyphtide {

class TVarIntegerHeader : public TVarBaseHeader {
 public:
  using TVarBaseHeader::TVarBaseHeader;
  // Every delta 0 (an empty list too).
  bool Useless() const override { return fDeltas.AllZero(); }
  // Adds scalar x delta k to aSums[k]; a scalar within 1e-4 of 0 adds nothing.
  void Apply(std::vector<float>& aSums, const TVarTuple& aTuple, bool aAllowExtrapolation) const;

  TIntegerList fDeltas;
};

class TVarSingleHeader : public TVarBaseHeader {
 public:
  using TVarBaseHeader::TVarBaseHeader;
  // Every delta below 0.5 in absolute value.
  bool Useless() const override;
  void Apply(std::vector<float>& aSums, const TVarTuple& aTuple, bool aAllowExtrapolation) const;

  TSingleList fDeltas;
};

using TCoordinatePointList = std::vector<TCoordinatePoint>;

class TAnchorVariationHeaderEx : public TVarBaseHeader {
 public:
  using TVarBaseHeader::TVarBaseHeader;
  // Every point below 0.5 in absolute value on both coordinates.
  bool Useless() const override;
  // Adds scalar x delta i to aCombinedDeltas[i]; raises EListError when the
  // list is shorter than the deltas.
  void Apply(TCoordinatePointList& aCombinedDeltas, const TVarTuple& aTuple, bool aAllowExtrapolation) const;
  // The point delta of one anchor index; (0, 0) outside the list.
  TCoordinatePoint GetSingleDelta(int32_t aComponentIndex) const;

  TCoordinatePointList fDeltas;
};

class TAnchorVariationHeadersEx : public TObjectVarHeaderList<TAnchorVariationHeaderEx> {
 public:
  using TObjectVarHeaderList<TAnchorVariationHeaderEx>::TObjectVarHeaderList;
  double DeltaDistance(int32_t aIndex1, int32_t aIndex2, double aFactor) const override;
};

// The scalar of a header at a tuple, 0 when it lies within 1e-4 of 0.
double EffectiveScalar(const TVariationRegion& aHeader, const TVarTuple& aTuple, bool aAllowExtrapolation);

}  // namespace glyphtide
