#include "layout/model/gpos_lookup_sub.h"

#include <memory>

#include "fontdata/stream_bytes.h"
#include "layout/model/gpos_value_interpolator.h"
#include "layout/model/gpos_value_layers.h"

namespace glyphtide {

namespace {

// A device offset is 0 (NULL) unless some region varies the field, which
// needs the item variation store and the table optimiser.
void CheckFieldsDoNotVary(TValueFormats aFormats, const TGPOSValueLayers& aLayers) {
  std::unique_ptr<IGPOSValueInterpolator> interpolator = CreateGPOSValueInterpolator(aLayers.VariationAxes(), aLayers);
  interpolator->Prepare();
  for (TValueFormat member : kDeviceMembers) {
    if (!aFormats.Contains(member)) continue;
    for (int32_t region = 0; region < interpolator->RegionCount(); ++region)
      if (interpolator->RegionDelta(region, member) != 0)
        throw EValueInterpolationNotSupported(
            u"Writing device offsets of GPOS values that vary across masters is not supported yet");
  }
}

}  // namespace

// The static path (no device bits) prepares no interpolator.
void TAbstractGPOSLookupSub::WriteValueRecord(TOpenTypeFeatureFontStream& aStream, TValueFormats aFormats,
                                              const TGPOSValueLayers& aLayers, TTableOptimizer* /*aOptimizer*/) {
  if (!(aFormats * kDeviceFormats).Empty()) CheckFieldsDoNotVary(aFormats, aLayers);
  TOTGPOSValue value;
  if (const TGPOSValueLayerMasterPrimary* defaultLayer = aLayers.DefaultMaster()) value.Assign(defaultLayer->Value());
  for (TValueFormat member : kValueMembers)
    if (aFormats.Contains(member))
      stream_bytes::WriteBigEndian<2>(aStream, static_cast<uint16_t>(value.ValueByFormat(member)));
  for (TValueFormat member : kDeviceMembers)
    if (aFormats.Contains(member)) stream_bytes::WriteBigEndian<2>(aStream, 0);
}

void TAbstractGPOSLookupSub::WriteEmptyValueRecord(TOpenTypeFeatureFontStream& aStream, TValueFormats aFormats) {
  for (int bit = 0; bit < 8; ++bit)
    if (aFormats.Contains(static_cast<TValueFormat>(bit))) stream_bytes::WriteBigEndian<2>(aStream, 0);
}

}  // namespace glyphtide
