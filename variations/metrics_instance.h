// The pair of metric records valid for one layer: a primary master's own
// records, or evaluated copies for any other layer.
#pragma once

#include <memory>

#include "variations/variation_metrics.h"

namespace glyphtide {

class TFontMasters;

class TMetricsInstance : public TObjectEx {
 public:
  // A primary master of aFontMasters lends its own records (later edits
  // show through); any other layer gets a snapshot evaluated at its tuple.
  TMetricsInstance(TFontMasters& aFontMasters, const TBaseLayer& aLayer);
  TMetricsInstance(const TMetricsInstance&) = delete;
  TMetricsInstance& operator=(const TMetricsInstance&) = delete;

  bool OwnsLayer() const { return fOwnsLayer; }
  TVariationMetrics& Metrics() const { return *fMetrics; }
  TMetricsExtended& MetricsEx() const { return *fMetricsEx; }

 private:
  bool fOwnsLayer = false;
  TVariationMetrics* fMetrics = nullptr;
  TMetricsExtended* fMetricsEx = nullptr;
  std::unique_ptr<TVariationMetrics> fOwnedMetrics;
  std::unique_ptr<TMetricsExtended> fOwnedMetricsEx;
};

}  // namespace glyphtide
