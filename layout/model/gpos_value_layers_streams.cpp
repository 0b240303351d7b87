#include <vector>

#include "container/font_container.h"
#include "fontdata/font_reader.h"
#include "fontdata/stream_bytes.h"
#include "layout/model/feature_set.h"
#include "layout/model/gpos_value_interpolator.h"
#include "layout/model/gpos_value_layers.h"
#include "layout/model/project_stream_reading.h"
#include "layout/model/variation_index_reads.h"
#include "variations/font_masters.h"

namespace glyphtide {

namespace {

// int32 master index and four int16.
constexpr int64_t kLayerRecordSize = 4 + 8;

}  // namespace

void TGPOSValueLayers::LoadFromStreamTL13(TStream& aStream) {
  TOTGPOSValue value;
  value.LoadFromStreamTL14(aStream);
  AddMaster(FontDefaultMaster()).Value().Assign(value);
}

// The count is checked against the bytes left and every index against the
// master list before a layer is made.
void TGPOSValueLayers::LoadFromStreamTL14(TStream& aStream) {
  Clear();
  const int32_t count = project_stream::ReadCount(aStream, kLayerRecordSize, u"GPOS value layer");
  TFontMasters* masters = FontMasters();
  for (int32_t i = 0; i < count; ++i) {
    const int32_t index = project_stream::ReadInt32(aStream);
    if (masters == nullptr) TOpenTypeFeatureSet::RaiseError(u"GPOS value layers need the font's masters");
    TFontMaster& master = masters->Items(index);
    ForceMaster(master, false).Value().LoadFromStreamTL14(aStream);
  }
}

void TGPOSValueLayers::SaveToStreamTL14(TStream& aStream) const {
  stream_bytes::WriteLittleEndian<4>(aStream, static_cast<uint32_t>(Count()));
  for (const TGPOSValueLayerMasterPrimary* layer : *this) {
    stream_bytes::WriteLittleEndian<4>(aStream, static_cast<uint32_t>(layer->Master().ItemIndex()));
    layer->Value().SaveToStreamTL14(aStream);
  }
}

// In a variable font each VariationIndex device adds its deltas: every
// master at a location of its regions gets a layer, and each layer the
// default value plus the deltas at its master. Hinting Device tables and
// damaged indexes leave the default value.
// A list read again, as a reader's scratch list is once per record, keeps
// its one plain default-master layer when the font does not vary.
void TGPOSValueLayers::ReadValueRecord(TFontReader& aReader, TValueFormats aFields) {
  TOTGPOSValue value;
  for (TValueFormat member : kValueMembers)
    if (aFields.Contains(member)) value.SetValueByFormat(member, aReader.ReadInt16());
  uint16_t offsets[4] = {0, 0, 0, 0};
  for (int i = 0; i < 4; ++i)
    if (aFields.Contains(kDeviceMembers[i])) offsets[i] = aReader.ReadUInt16();
  if (aReader.Failed()) {
    Clear();
    return;
  }
  TFontContainer* font = FeatureSet() != nullptr ? FeatureSet()->FontContainer() : nullptr;
  const bool varies = font != nullptr && font->IsVariable();
  TFontMaster& defaultMaster = FontDefaultMaster();
  if (!varies && Count() == 1 && &First()->Master() == &defaultMaster && !First()->Ignore()) {
    First()->Value().Assign(value);
    return;
  }
  Clear();
  AddMaster(defaultMaster).Value().Assign(value);
  if (!varies) return;
  variation_index_reads::TVariationIndex indexes[4];
  std::vector<TFontMaster*> masters;
  for (int i = 0; i < 4; ++i) {
    indexes[i] = variation_index_reads::ReadAt(aReader, offsets[i], u"GPOS");
    if (!variation_index_reads::Resolvable(*font, indexes[i], u"GPOS")) indexes[i].Present = false;
    if (indexes[i].Present) variation_index_reads::ForceMasters(*font, indexes[i], masters);
  }
  if (masters.empty()) return;
  for (TFontMaster* master : masters) ForceMaster(*master, false);
  LayersToDefault();
  for (TGPOSValueLayerMasterPrimary* layer : *this)
    for (int i = 0; i < 4; ++i) {
      const int32_t delta = variation_index_reads::DeltaAt(*font, layer->Master(), indexes[i]);
      if (delta == 0) continue;
      const TValueFormat field = kValueMembers[i];
      layer->Value().SetValueByFormat(field, variation_index_reads::AddClamped(layer->Value().ValueByFormat(field), delta));
    }
}

}  // namespace glyphtide
