#include <vector>

#include "container/font_container.h"
#include "fontdata/font_reader.h"
#include "fontdata/stream_bytes.h"
#include "layout/model/feature_set.h"
#include "layout/model/gpos_value_interpolator.h"
#include "layout/model/gpos_value_layers.h"
#include "layout/model/project_stream_reading.h"
#include "variations/font_masters.h"

namespace glyphtide {

namespace {

// int32 master index and four int16.
constexpr int64_t kLayerRecordSize = 4 + 8;
constexpr uint16_t kVariationIndexFormat = 0x8000;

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

void TGPOSValueLayers::ReadValueRecord(TFontReader& aReader, TValueFormats aFields) {
  Clear();
  TOTGPOSValue value;
  for (TValueFormat member : kValueMembers)
    if (aFields.Contains(member)) value.SetValueByFormat(member, aReader.ReadInt16());
  uint16_t offsets[4] = {0, 0, 0, 0};
  for (int i = 0; i < 4; ++i)
    if (aFields.Contains(kDeviceMembers[i])) offsets[i] = aReader.ReadUInt16();
  if (aReader.Failed()) return;
  AddMaster(FontDefaultMaster()).Value().Assign(value);
  TFontContainer* font = FeatureSet() != nullptr ? FeatureSet()->FontContainer() : nullptr;
  if (font == nullptr || !font->IsVariable()) return;
  // Device tables outside the subtable, and hinting Device tables, are ignored.
  std::vector<TVarValValueRecord> records;
  for (int i = 0; i < 4; ++i) {
    const size_t offset = offsets[i];
    if (offset == 0 || offset > aReader.Size() || aReader.Size() - offset < 6) continue;
    if (aReader.PeekUInt16(offset + 4) != kVariationIndexFormat) continue;
    TVarValValueRecord& record = records.emplace_back();
    record.deltaSetOuterIndex = aReader.PeekUInt16(offset);
    record.deltaSetInnerIndex = aReader.PeekUInt16(offset + 2);
    record.ValueFormat = kDeviceMembers[i];
  }
  if (!records.empty())
    throw EValueInterpolationNotSupported(u"Reading GPOS values that vary across masters is not supported yet");
}

}  // namespace glyphtide
