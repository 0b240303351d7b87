// Variation headers that carry only an advance-width delta: the horizontal
// metrics variations of a glyph, which the variable-font export turns into
// item variation data.
#pragma once

#include <cstdint>

#include "variations/var_header_list.h"
#include "variations/variation_region.h"

namespace glyphtide {

class IVariationGlyph;
class IVariationGlyphLayer;

class TTupleVariationHeaderAdvanceWidth : public TVarBaseHeader {
 public:
  using TVarBaseHeader::TVarBaseHeader;

  int32_t fDeltaAdvanceWidth = 0;

  void Apply(IVariationGlyphLayer& aGlyphOutlineLayer, bool aAllowExtrapolation) const;
  bool Useless() const override { return fDeltaAdvanceWidth == 0; }
};

class TTupleVariationHeadersAdvanceWidth : public TObjectVarHeaderList<TTupleVariationHeaderAdvanceWidth> {
 public:
  // aDefault: the default master (the base layer of the default layer).
  TTupleVariationHeadersAdvanceWidth(IVariationGlyph* aLayers, const TObjectEx* aDefault)
      : TObjectVarHeaderList<TTupleVariationHeaderAdvanceWidth>(aDefault), fLayers(aLayers) {}

  // An empty outline with the default metrics plus every header's delta.
  void InterpolateFromDeltas(IVariationGlyphLayer& aGlyphOutlineLayer, bool aAllowExtrapolation) const;
  double DeltaDistance(int32_t aIndex1, int32_t aIndex2, double aFactor) const override;

 private:
  IVariationGlyph* fLayers;  // not owned
};

}  // namespace glyphtide
