// The intermediate base of every GPOS subtable, with the writers of
// ValueRecords for the subtable kinds.
#pragma once

#include "layout/model/feature_set_lookup_sub.h"
#include "layout/model/gpos_value.h"

namespace glyphtide {

class TGPOSValueLayers;
class TTableOptimizer;

class TAbstractGPOSLookupSub : public TAbstractFeatureSetLookupSub {
 public:
  using TAbstractFeatureSetLookupSub::TAbstractFeatureSetLookupSub;

  // The default value's fields of aFormats, big-endian, then a device offset
  // for every device bit: 0 where the field does not vary across masters,
  // else the placeholder of a VariationIndex table registered with
  // aOptimizer, its row of region deltas stored in the font's item
  // variation store. A row past the store's limits raises FontException.
  static void WriteValueRecord(TOpenTypeFeatureFontStream& aStream, TValueFormats aFormats,
                               const TGPOSValueLayers& aLayers, TTableOptimizer* aOptimizer);
  // A big-endian 0 for every set bit among bits 0 to 7.
  static void WriteEmptyValueRecord(TOpenTypeFeatureFontStream& aStream, TValueFormats aFormats);
};

}  // namespace glyphtide
