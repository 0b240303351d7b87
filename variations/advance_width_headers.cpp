/*
 * Builds the metrics of a glyph at one design-space location without an outline. The outline is
 * cleared, the default metrics are copied in, and each header then adds its delta, weighted by the
 * scalar for the layer's location. The deltas accumulate, so the defaults have to be in place
 * before the first header is applied.
 */
#include "variations/advance_width_headers.h"

#include <cmath>

#include "fontdata/comparisons.h"
#include "outline/outline_base.h"
#include "outline/outline_metrics.h"
#include "variations/variation_glyph.h"

namespace glyphtide {

void TTupleVariationHeaderAdvanceWidth::Apply(IVariationGlyphLayer& aGlyphOutlineLayer,
                                              bool aAllowExtrapolation) const {
  const double s = CalcAxisScalar(aGlyphOutlineLayer.Location(), aAllowExtrapolation);
  // A scalar of 0.5 with a delta of 40 passes 20; a scalar near zero skips the call.
  if (!RoughlyEqual(s, 0)) aGlyphOutlineLayer.Metrics().VFInc(0, s * fDeltaAdvanceWidth, 0, 0);
}

void TTupleVariationHeadersAdvanceWidth::InterpolateFromDeltas(IVariationGlyphLayer& aGlyphOutlineLayer,
                                                               bool aAllowExtrapolation) const {
  aGlyphOutlineLayer.Outline().Clear();
  // Without layers or default metrics, the deltas go on top of whatever metrics the layer already
  // has.
  if (const TOutlineMetrics* metrics = fLayers ? fLayers->DefaultMetrics() : nullptr)
    aGlyphOutlineLayer.Metrics().Assign(*metrics);
  for (const auto& header : *this) header->Apply(aGlyphOutlineLayer, aAllowExtrapolation);
}

double TTupleVariationHeadersAdvanceWidth::DeltaDistance(int32_t aIndex1, int32_t aIndex2, double aFactor) const {
  // Deltas 30 and 20 with factor 1.5 give 0, as the first is exactly 1.5 times the second.
  return std::fabs(Items(aIndex1).fDeltaAdvanceWidth - aFactor * Items(aIndex2).fDeltaAdvanceWidth);
}

}  // namespace glyphtide
