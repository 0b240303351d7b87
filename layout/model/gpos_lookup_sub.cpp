#include "layout/model/gpos_lookup_sub.h"

#include <memory>
#include <vector>

#include "container/font_container.h"
#include "fontdata/font_exception.h"
#include "fontdata/stream_bytes.h"
#include "layout/model/feature_set.h"
#include "layout/model/gpos_value_interpolator.h"
#include "layout/model/gpos_value_layers.h"
#include "layout/tables/table_optimizer.h"
#include "variations/item_variation_store.h"

namespace glyphtide {

namespace {

constexpr char16_t kTableName[] = u"GPOS";

// The item variation store of the font the layers belong to; nullptr
// without a font.
TItemVariationStore* StoreOf(const TGPOSValueLayers& aLayers) {
  TOpenTypeFeatureSet* set = aLayers.FeatureSet();
  TFontContainer* font = set != nullptr ? set->FontContainer() : nullptr;
  return font != nullptr ? &font->ItemVariationStore() : nullptr;
}

// The device offset of one member, for the offset at aPosition: 0 when no
// region varies the field, else the placeholder of a VariationIndex table
// whose row holds the member's non-zero region deltas.
uint32_t DeviceOffset(TOpenTypeFeatureFontStream& aStream, int64_t aPosition, TValueFormat aMember,
                      const IGPOSValueInterpolator& aInterpolator, const TGPOSValueLayers& aLayers,
                      TTableOptimizer* aOptimizer) {
  TItemVariationStore* store = nullptr;
  TItemVariationDataSubtable row;
  TDeltaSet& deltas = row.AddDeltaSet();
  for (int32_t region = 0; region < aInterpolator.RegionCount(); ++region) {
    const int32_t delta = aInterpolator.RegionDelta(region, aMember);
    if (delta == 0) continue;
    if (store == nullptr) store = StoreOf(aLayers);
    if (store == nullptr || aOptimizer == nullptr)
      RaiseFontException(u"GPOS: a value that varies across masters needs the font's item variation store");
    row.RegionIndexes.Add(store->ForceRegion(aInterpolator.Region(region)));
    deltas.Add(delta);
  }
  if (store == nullptr) return 0;
  TVarValueRecord record;
  store->MergeVariation(row, record, kTableName);
  return aOptimizer->OptStoreVariationIndex(aStream, aPosition, ofuint16, record);
}

}  // namespace

// The device offsets are found before a byte is written; the static path
// (no device bits) prepares no interpolator.
void TAbstractGPOSLookupSub::WriteValueRecord(TOpenTypeFeatureFontStream& aStream, TValueFormats aFormats,
                                              const TGPOSValueLayers& aLayers, TTableOptimizer* aOptimizer) {
  TOTGPOSValue value;
  if (const TGPOSValueLayerMasterPrimary* defaultLayer = aLayers.DefaultMaster()) value.Assign(defaultLayer->Value());
  std::vector<uint32_t> offsets;
  if (!(aFormats * kDeviceFormats).Empty()) {
    std::unique_ptr<IGPOSValueInterpolator> interpolator =
        CreateGPOSValueInterpolator(aLayers.VariationAxes(), aLayers);
    interpolator->Prepare();
    int64_t position = aStream.Position();
    for (TValueFormat member : kValueMembers)
      if (aFormats.Contains(member)) position += 2;
    for (TValueFormat member : kDeviceMembers) {
      if (!aFormats.Contains(member)) continue;
      offsets.push_back(DeviceOffset(aStream, position, member, *interpolator, aLayers, aOptimizer));
      position += 2;
    }
  }
  for (TValueFormat member : kValueMembers)
    if (aFormats.Contains(member))
      stream_bytes::WriteBigEndian<2>(aStream, static_cast<uint16_t>(value.ValueByFormat(member)));
  for (uint32_t offset : offsets) stream_bytes::WriteBigEndian<2>(aStream, offset);
}

void TAbstractGPOSLookupSub::WriteEmptyValueRecord(TOpenTypeFeatureFontStream& aStream, TValueFormats aFormats) {
  for (int bit = 0; bit < 8; ++bit)
    if (aFormats.Contains(static_cast<TValueFormat>(bit))) stream_bytes::WriteBigEndian<2>(aStream, 0);
}

}  // namespace glyphtide
