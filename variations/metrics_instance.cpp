/*
 * Chooses, for a layer, between lending a primary master's live metric records and evaluating an
 * owned pair at the layer's tuple.
 */
#include "variations/metrics_instance.h"

#include "variations/font_masters.h"

namespace glyphtide {

TMetricsInstance::TMetricsInstance(TFontMasters& aFontMasters, const TBaseLayer& aLayer) {
  TFontMaster* master = nullptr;
  // The master is dereferenced only after FindByLayer succeeds; one that is not primary takes the
  // evaluated path too.
  if (aFontMasters.FindByLayer(aLayer, master) && master->IsPrimary()) {
    fMetrics = &master->Metrics();
    fMetricsEx = &master->MetricsEx();
    return;
  }
  fOwnsLayer = true;
  fOwnedMetrics = std::make_unique<TVariationMetricsInterpolated>(aLayer.Tuple());
  fOwnedMetricsEx = std::make_unique<TVariationMetricsExInterpolated>(aLayer.Tuple());
  fMetrics = fOwnedMetrics.get();
  fMetricsEx = fOwnedMetricsEx.get();
  aFontMasters.GenerateMetrics(*fMetrics, *fMetricsEx);
}

}  // namespace glyphtide
