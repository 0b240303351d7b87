/*
 * Works out slant, line height and outline drawing settings from the font's metrics and axes. The
 * slant starts from the metrics at the given layer, and a used slant axis then replaces the angle
 * but not the offset. Drawing settings take an outline mode, and open contours also get a stroke
 * width scaled to the em and the screen resolution.
 */
#include <algorithm>

#include "container/font_container.h"
#include "fontdata/comparisons.h"

namespace glyphtide {

TSlantData TFontContainer::SlantData(const TBaseLayer& aLayer) {
  TSlantData slant;
  {
    const std::unique_ptr<TMetricsInstance> metrics = fFontMasters->MetricsNeeded(aLayer);
    slant.SlantOffset = metrics->Metrics().CaretOffset();
    slant.SlantAngle = metrics->MetricsEx().ItalicAngle();
  }
  TVariationAxis* axis = nullptr;
  if (fVariationAxes->FindUsedByTag("slnt", axis)) {
    const TVarTuple& tuple = aLayer.Tuple();
    const int32_t index = axis->LocationIndex();
    // A tuple without an entry for this axis counts as 0, the normalized default.
    slant.SlantAngle = axis->NormalizedToUser(index >= 0 && index < tuple.Count() ? tuple[index] : 0.0);
  }
  slant.SlantAngle = std::clamp(slant.SlantAngle, -kMaxSlantAngle, kMaxSlantAngle);
  return slant;
}

int32_t TFontContainer::GetSafeLineHeight(const TVariationMetrics& aActiveMetrics) const {
  return SafeLineHeight(aActiveMetrics.WinAscent(), aActiveMetrics.WinDescent(), fGlobalMetrics->UnitsPerEm());
}

// The palette index stays at the record's default until the font holds palettes.
TGlyphOutlineMode TFontContainer::OutlineMode(TOpenContours aOpenContours, int32_t aGlyphOutlineFillMode) {
  if (aOpenContours == ocSingleStroke || aOpenContours == ocDoubleStroke) return gomFMX_OpenContours;
  return aGlyphOutlineFillMode != 0 ? gomFMX_Alternate : gomFMX_Winding;
}

void TFontContainer::InitOutlineDrawOptions(TOutlineDrawOptions& aOutlineDrawOptions, int32_t aCurrentPPI,
                                            TGlyphDrawMode aGlyphDrawMode, TGlyphOutlineMode aGlyphOutlineMode,
                                            bool aFilledOutline, bool aInEditor) const {
  aOutlineDrawOptions.InitEx(aCurrentPPI);
  aOutlineDrawOptions.GlyphDrawMode = aGlyphDrawMode;
  aOutlineDrawOptions.GlyphOutlineMode = aGlyphOutlineMode;
  aOutlineDrawOptions.FillOutline = aFilledOutline;
  if (aGlyphOutlineMode == gomFMX_OpenContours) {
    // With 1000 units per em at 96 PPI the stroke is 1000 / 128 = 7 in the editor and 1000 / 256 =
    // 3 elsewhere. The minimum of 1 keeps small ems visible.
    const int32_t unitsPerStroke = fGlobalMetrics->UnitsPerEm() / (aInEditor ? 128 : 256);
    aOutlineDrawOptions.StrokeWidth = static_cast<float>(std::max(1, MulDivRound(unitsPerStroke, aCurrentPPI, 96)));
  }
}

}  // namespace glyphtide
