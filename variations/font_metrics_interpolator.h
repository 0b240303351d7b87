// What the master list needs of the interpolators that evaluate font-wide
// metrics between masters. Without factories of its own the list uses the
// metric interpolators of font_metrics_headers.h, prepared from the masters.
#pragma once

#include <functional>
#include <memory>

#include "foundation/exceptions.h"

namespace glyphtide {

class TFontMasters;
class TMetricsExtended;
class TVariationAxes;
class TVariationMetrics;

class IFontMetricsInterpolator {
 public:
  virtual ~IFontMetricsInterpolator() = default;
  // Overwrites the record with the values at its own tuple.
  virtual void Generate(TVariationMetrics& aInstance) = 0;
  // Some font-wide metric differs between masters.
  virtual bool HasVariableMetrics() = 0;
};

class IFontMetricsExInterpolator {
 public:
  virtual ~IFontMetricsExInterpolator() = default;
  virtual void Generate(TMetricsExtended& aInstance) = 0;
};

// Each builds an interpolator prepared from the masters as they are now.
using TFontMetricsInterpolatorFactory =
    std::function<std::unique_ptr<IFontMetricsInterpolator>(const TVariationAxes&, const TFontMasters&)>;
using TFontMetricsExInterpolatorFactory =
    std::function<std::unique_ptr<IFontMetricsExInterpolator>(const TVariationAxes&, const TFontMasters&)>;

// Empty factories restore the default interpolators.
void SetFontMetricsInterpolatorFactories(TFontMetricsInterpolatorFactory aMetrics,
                                         TFontMetricsExInterpolatorFactory aMetricsEx);
std::unique_ptr<IFontMetricsInterpolator> CreateFontMetricsInterpolator(const TVariationAxes& aAxes,
                                                                        const TFontMasters& aMasters);
std::unique_ptr<IFontMetricsExInterpolator> CreateFontMetricsExInterpolator(const TVariationAxes& aAxes,
                                                                            const TFontMasters& aMasters);

// The metric interpolators of font_metrics_headers.h, prepared.
std::unique_ptr<IFontMetricsInterpolator> CreateDefaultMetricsInterpolator(const TVariationAxes& aAxes,
                                                                           const TFontMasters& aMasters);
std::unique_ptr<IFontMetricsExInterpolator> CreateDefaultMetricsExInterpolator(const TVariationAxes& aAxes,
                                                                               const TFontMasters& aMasters);

}  // namespace glyphtide
