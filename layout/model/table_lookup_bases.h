// The bases of the GPOS and the GSUB lookup classes: a lookup of either
// table answers IsGPOS or IsGSUB by its class, also when its type code
// names no table (unknown and extension lookups).
#pragma once

#include "layout/model/feature_set_lookup.h"

namespace glyphtide {

class TAbstractGPOSLookup : public TAbstractFeatureSetLookup {
 public:
  using TAbstractFeatureSetLookup::TAbstractFeatureSetLookup;
  bool IsGPOS() const override { return true; }
  bool IsGSUB() const override { return false; }
};

class TAbstractGSUBLookup : public TAbstractFeatureSetLookup {
 public:
  using TAbstractFeatureSetLookup::TAbstractFeatureSetLookup;
  bool IsGPOS() const override { return false; }
  bool IsGSUB() const override { return true; }
};

}  // namespace glyphtide
