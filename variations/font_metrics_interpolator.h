// What the master list needs of the interpolators that evaluate font-wide
// metrics between masters. The metric interpolation code registers its
// interpolators with SetFontMetricsInterpolatorFactories; until then the
// list uses the uniform interpolators below.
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

// Empty factories restore the uniform interpolators.
void SetFontMetricsInterpolatorFactories(TFontMetricsInterpolatorFactory aMetrics,
                                         TFontMetricsExInterpolatorFactory aMetricsEx);
std::unique_ptr<IFontMetricsInterpolator> CreateFontMetricsInterpolator(const TVariationAxes& aAxes,
                                                                        const TFontMasters& aMasters);
std::unique_ptr<IFontMetricsExInterpolator> CreateFontMetricsExInterpolator(const TVariationAxes& aAxes,
                                                                            const TFontMasters& aMasters);

// The interpolators for fonts whose enabled primary masters all carry the
// default master's metrics: they answer the default master's values
// everywhere, as interpolation does. Masters with differing metrics raise
// Exception ("... not supported yet") when evaluated. Without a default
// master a record is left as it is.
std::unique_ptr<IFontMetricsInterpolator> CreateUniformMetricsInterpolator(const TFontMasters& aMasters);
std::unique_ptr<IFontMetricsExInterpolator> CreateUniformMetricsExInterpolator(const TFontMasters& aMasters);

}  // namespace glyphtide
