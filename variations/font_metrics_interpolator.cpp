/*
 * Chooses how the interpolators of the font-wide metrics are made. Two replaceable factories are
 * held for the whole process, and each Create function calls its factory if one is set, or else
 * builds and prepares the default interpolator. The caller owns the result in either case.
 */
#include "variations/font_metrics_interpolator.h"

#include "variations/font_metrics_headers.h"

namespace glyphtide {

namespace {

// A local static is constructed on first use, so a factory can be set even while other static
// objects are being initialised.
TFontMetricsInterpolatorFactory& MetricsFactory() {
  static TFontMetricsInterpolatorFactory factory;
  return factory;
}

TFontMetricsExInterpolatorFactory& MetricsExFactory() {
  static TFontMetricsExInterpolatorFactory factory;
  return factory;
}

}  // namespace

// Only later creations are affected; a master list keeps the interpolators it has cached until it
// invalidates them.
void SetFontMetricsInterpolatorFactories(TFontMetricsInterpolatorFactory aMetrics,
                                         TFontMetricsExInterpolatorFactory aMetricsEx) {
  MetricsFactory() = std::move(aMetrics);
  MetricsExFactory() = std::move(aMetricsEx);
}

std::unique_ptr<IFontMetricsInterpolator> CreateFontMetricsInterpolator(const TVariationAxes& aAxes,
                                                                        const TFontMasters& aMasters) {
  // An empty std::function tests false, and calling it would throw. The two factories are tested
  // separately, so one may be replaced alone.
  if (MetricsFactory()) return MetricsFactory()(aAxes, aMasters);
  return CreateDefaultMetricsInterpolator(aAxes, aMasters);
}

std::unique_ptr<IFontMetricsExInterpolator> CreateFontMetricsExInterpolator(const TVariationAxes& aAxes,
                                                                            const TFontMasters& aMasters) {
  if (MetricsExFactory()) return MetricsExFactory()(aAxes, aMasters);
  return CreateDefaultMetricsExInterpolator(aAxes, aMasters);
}

std::unique_ptr<IFontMetricsInterpolator> CreateDefaultMetricsInterpolator(const TVariationAxes& aAxes,
                                                                           const TFontMasters& aMasters) {
  auto result = std::make_unique<TFontMetricsInterpolator>(&aAxes, aMasters);
  // Prepare is a separate step after construction, because virtual calls from a base constructor
  // would not reach the overrides of the derived class.
  result->Prepare();
  return result;
}

std::unique_ptr<IFontMetricsExInterpolator> CreateDefaultMetricsExInterpolator(const TVariationAxes& aAxes,
                                                                               const TFontMasters& aMasters) {
  auto result = std::make_unique<TFontMetricsExInterpolator>(&aAxes, aMasters);
  result->Prepare();
  return result;
}

}  // namespace glyphtide
