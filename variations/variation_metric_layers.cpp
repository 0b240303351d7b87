/*
 * Reads a bound record's location from its master at each call, keeping no copy.
 */
#include "variations/variation_metric_layers.h"

#include "variations/font_master.h"

namespace glyphtide {

const TVarTuple& TVariationMetricsPrimary::Tuple() const { return fMaster->Tuple(); }

const TVarTuple& TVariationMetricsExPrimary::Tuple() const { return fMaster->Tuple(); }

}  // namespace glyphtide
