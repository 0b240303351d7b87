#include "variations/font_metrics_interpolator.h"

#include "variations/font_masters.h"

namespace glyphtide {

namespace {

TFontMetricsInterpolatorFactory& MetricsFactory() {
  static TFontMetricsInterpolatorFactory factory;
  return factory;
}

TFontMetricsExInterpolatorFactory& MetricsExFactory() {
  static TFontMetricsExInterpolatorFactory factory;
  return factory;
}

constexpr char16_t kNotSupported[] =
    u"Evaluating font-wide metrics between masters whose metrics differ is not supported yet";

constexpr char16_t kNoPrimaryMaster[] = u"The font-wide metrics cannot be evaluated: the font has no primary master";

// The master the uniform answer comes from: the default master, else (a list
// loaded without a default flag) the first enabled primary master; nullptr
// for a list without masters.
const TFontMaster* ReferenceMaster(const TFontMasters& aMasters) {
  if (aMasters.DefaultMaster() != nullptr) return aMasters.DefaultMaster();
  for (int32_t i = 0; i < aMasters.Count(); ++i) {
    const TFontMaster& master = aMasters.Items(i);
    if (master.Enabled() && master.IsPrimary()) return &master;
  }
  if (aMasters.Count() > 0) RaiseErrorAs<Exception>(TText(kNoPrimaryMaster));
  return nullptr;
}

// Whether every enabled primary master matches the reference master.
template <class Same>
bool AllPrimaryMastersMatch(const TFontMasters& aMasters, const TFontMaster& aReference, Same aSame) {
  for (int32_t i = 0; i < aMasters.Count(); ++i) {
    const TFontMaster& master = aMasters.Items(i);
    if (master.Enabled() && master.IsPrimary() && !aSame(master, aReference)) return false;
  }
  return true;
}

class TUniformMetricsInterpolator : public IFontMetricsInterpolator, public TObjectEx {
 public:
  explicit TUniformMetricsInterpolator(const TFontMasters& aMasters) {
    const TFontMaster* reference = ReferenceMaster(aMasters);
    if (reference == nullptr) return;
    fDefault.Assign(reference->Metrics());
    fHasDefault = true;
    fUniform = AllPrimaryMastersMatch(aMasters, *reference, [](const TFontMaster& a, const TFontMaster& b) {
      return a.Metrics().SameValues(b.Metrics());
    });
  }
  void Generate(TVariationMetrics& aInstance) override {
    if (!fHasDefault) return;
    if (!fUniform) RaiseError(kNotSupported);
    aInstance.Assign(fDefault);
  }
  bool HasVariableMetrics() override {
    if (!fUniform) RaiseError(kNotSupported);
    return false;
  }

 private:
  TVariationMetricsInterpolated fDefault{TVarTuple()};
  bool fHasDefault = false;
  bool fUniform = true;
};

class TUniformMetricsExInterpolator : public IFontMetricsExInterpolator, public TObjectEx {
 public:
  explicit TUniformMetricsExInterpolator(const TFontMasters& aMasters) {
    const TFontMaster* reference = ReferenceMaster(aMasters);
    if (reference == nullptr) return;
    fDefault.Assign(reference->MetricsEx());
    fHasDefault = true;
    fUniform = AllPrimaryMastersMatch(aMasters, *reference, [](const TFontMaster& a, const TFontMaster& b) {
      return a.MetricsEx().SameValues(b.MetricsEx());
    });
  }
  void Generate(TMetricsExtended& aInstance) override {
    if (!fHasDefault) return;
    if (!fUniform) RaiseError(kNotSupported);
    aInstance.Assign(fDefault);
  }

 private:
  TVariationMetricsExInterpolated fDefault{TVarTuple()};
  bool fHasDefault = false;
  bool fUniform = true;
};

}  // namespace

void SetFontMetricsInterpolatorFactories(TFontMetricsInterpolatorFactory aMetrics,
                                         TFontMetricsExInterpolatorFactory aMetricsEx) {
  MetricsFactory() = std::move(aMetrics);
  MetricsExFactory() = std::move(aMetricsEx);
}

std::unique_ptr<IFontMetricsInterpolator> CreateFontMetricsInterpolator(const TVariationAxes& aAxes,
                                                                        const TFontMasters& aMasters) {
  if (MetricsFactory()) return MetricsFactory()(aAxes, aMasters);
  return CreateUniformMetricsInterpolator(aMasters);
}

std::unique_ptr<IFontMetricsExInterpolator> CreateFontMetricsExInterpolator(const TVariationAxes& aAxes,
                                                                            const TFontMasters& aMasters) {
  if (MetricsExFactory()) return MetricsExFactory()(aAxes, aMasters);
  return CreateUniformMetricsExInterpolator(aMasters);
}

std::unique_ptr<IFontMetricsInterpolator> CreateUniformMetricsInterpolator(const TFontMasters& aMasters) {
  return std::make_unique<TUniformMetricsInterpolator>(aMasters);
}

std::unique_ptr<IFontMetricsExInterpolator> CreateUniformMetricsExInterpolator(const TFontMasters& aMasters) {
  return std::make_unique<TUniformMetricsExInterpolator>(aMasters);
}

}  // namespace glyphtide
