// The concrete metric records: bound to a master (its tuple, primary), or
// at a tuple of their own (interpolated, for evaluated metrics).
#pragma once

#include "variations/variation_metrics.h"

namespace glyphtide {

// Supplies the tuple and layer type of each metric record. A master-bound record keeps a pointer
// and reads the tuple through it, so the master must outlive the record. An interpolated record
// holds a tuple of its own, set at construction and open to change through OwnedTuple.
class TFontMaster;

class TVariationMetricsPrimary : public TVariationMetrics {
 public:
  // Keeps the address of aMaster, so a temporary must not be passed.
  explicit TVariationMetricsPrimary(const TFontMaster& aMaster) : fMaster(&aMaster) {}
  const TVarTuple& Tuple() const override;
  TLayerType LayerType() const override { return ltPrimaryMaster; }
  const TFontMaster& Master() const { return *fMaster; }

 private:
  const TFontMaster* fMaster;  // not owned
};

class TVariationMetricsInterpolated : public TVariationMetrics {
 public:
  explicit TVariationMetricsInterpolated(const TVarTuple& aTuple) { fTuple.Assign(aTuple); }
  const TVarTuple& Tuple() const override { return fTuple; }
  TLayerType LayerType() const override { return ltInterpolated; }

 protected:
  // The master-bound records leave this at the base class's answer, since their tuple belongs to
  // the master.
  TVarTuple* OwnedTuple() override { return &fTuple; }

 private:
  TVarTuple fTuple;
};

class TVariationMetricsExPrimary : public TMetricsExtended {
 public:
  explicit TVariationMetricsExPrimary(const TFontMaster& aMaster) : fMaster(&aMaster) {}
  const TVarTuple& Tuple() const override;
  TLayerType LayerType() const override { return ltPrimaryMaster; }
  const TFontMaster& Master() const { return *fMaster; }

 private:
  const TFontMaster* fMaster;  // not owned
};

class TVariationMetricsExInterpolated : public TMetricsExtended {
 public:
  explicit TVariationMetricsExInterpolated(const TVarTuple& aTuple) { fTuple.Assign(aTuple); }
  const TVarTuple& Tuple() const override { return fTuple; }
  TLayerType LayerType() const override { return ltInterpolated; }

 protected:
  TVarTuple* OwnedTuple() override { return &fTuple; }

 private:
  TVarTuple fTuple;
};

}  // namespace glyphtide
