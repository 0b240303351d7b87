/*
 * Hands the outline's own element list to the two free drawing functions, one painting on a canvas
 * and one writing only coverage, so that both results come from the same elements, options and
 * transform.
 */
#include "outline/drawing/outline_drawing.h"
#include "outline/outline_base.h"

namespace glyphtide {

void TOutlineBase::DrawOnBitmap(TCanvas& aCanvas, const TOutlineDrawOptions& aOutlineDrawOptions,
                                const TOutlinePositionScaleTransformData& aOutlinePositionScaleTransformData) const {
  DrawOutlineElements(aCanvas, *fElements, aOutlineDrawOptions, aOutlinePositionScaleTransformData);
}

bool TOutlineBase::DrawCoverage(TCoverageBitmap& aTarget, const TOutlineDrawOptions& aOutlineDrawOptions,
                                const TOutlinePositionScaleTransformData& aOutlinePositionScaleTransformData) const {
  return FillOutlineCoverage(aTarget, *fElements, aOutlineDrawOptions, aOutlinePositionScaleTransformData);
}

}  // namespace glyphtide
