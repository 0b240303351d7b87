/*
 * Writes the avar and fvar tables from the container's variation axes and named instances. The
 * avar bytes are built as a whole and copied out, while fvar is streamed field by field, so its
 * header sizes and counts have to agree with the loops that follow. Axis records and instance
 * coordinates both follow the order of the used axes.
 */
#include "fontio/var_exporter.h"

#include <vector>

#include "container/font_container.h"
#include "fontdata/font_stream.h"
#include "variations/avar_segment_maps.h"
#include "variations/item_variation_store.h"
#include "variations/var_instances.h"
#include "variations/variation_axes.h"

namespace glyphtide {

namespace {

// Eight 16-bit header fields, after which the axis records start directly.
constexpr uint16_t kFvarAxesArrayOffset = 16;
// A 4-byte tag, three 4-byte fixed numbers and two 16-bit fields.
constexpr uint16_t kFvarAxisSize = 20;

// The instance's user-space coordinate on the used axis at aLocation; the
// axis default when the instance has none there.
double UserCoordinate(const TVarInstance& aInstance, const TVariationAxis& aAxis, int32_t aLocation) {
  const TVarCoordinates& coordinates = aInstance.Coordinates();
  if (aLocation >= coordinates.Count()) return aAxis.defaultValue;
  // Instances hold design-space coordinates, whereas fvar stores user-space values.
  return aAxis.DesignSpaceToUser(coordinates[aLocation]);
}

}  // namespace

TVarExporter::TVarExporter(TFontContainer& aFontContainer)
    : fFontContainer(aFontContainer),
      fValueRecords(std::make_unique<TMVValueRecords>()),
      fItemVariationStore(std::make_unique<TItemVariationStore>()) {}

// Defined here because the header only forward-declares the types held by unique_ptr, and deleting
// them needs the complete types.
TVarExporter::~TVarExporter() = default;

void TVarExporter::SaveToStreamAvar(TStream& aStream) {
  const std::vector<uint8_t> bytes = WriteAvarSegmentMaps(fFontContainer.VariationAxes());
  aStream.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
}

void TVarExporter::SaveToStreamFvar(TStream& aStream) {
  TVariationAxes& axes = fFontContainer.VariationAxes();
  axes.RebuildIds();
  const std::vector<TVariationAxis*> used = axes.UsedAxes();
  const TVarInstances& instances = fFontContainer.VarInstances();
  const int32_t axisCount = static_cast<int32_t>(used.size());
  const bool withPostScriptNames = instances.IncludesPostScriptNames();
  WriteUInt16BE(aStream, 1);
  WriteUInt16BE(aStream, 0);
  WriteUInt16BE(aStream, kFvarAxesArrayOffset);
  WriteUInt16BE(aStream, 2);
  WriteUInt16BE(aStream, axisCount);
  WriteUInt16BE(aStream, kFvarAxisSize);
  WriteUInt16BE(aStream, instances.IncludesCount());
  // Bytes per instance: two 16-bit fields, 4 per axis and 2 more for a PostScript name. Two axes
  // with names give 4 * 2 + 6 = 14.
  WriteUInt16BE(aStream, 4 * axisCount + (withPostScriptNames ? 6 : 4));
  for (const TVariationAxis* axis : used) {
    WriteTag(aStream, axis->AxisTag);
    WriteFixedFromDouble(aStream, axis->minValue);
    WriteFixedFromDouble(aStream, axis->defaultValue);
    WriteFixedFromDouble(aStream, axis->maxValue);
    WriteUInt16BE(aStream, axis->Flags());
    WriteUInt16BE(aStream, axis->axisNameID);
  }
  for (int32_t i = 0; i < instances.Count(); ++i) {
    const TVarInstance& instance = instances[i];
    // The filter has to match IncludesCount, which the header has already announced.
    if (!instance.Include()) continue;
    WriteUInt16BE(aStream, instance.SubfamilyNameID);
    WriteUInt16BE(aStream, 0);
    for (int32_t k = 0; k < axisCount; ++k)
      WriteFixedFromDouble(aStream, UserCoordinate(instance, *used[static_cast<size_t>(k)], k));
    // All instance records share one size, so this field is written for every included instance or
    // for none.
    if (withPostScriptNames) WriteUInt16BE(aStream, instance.PostScriptNameID);
  }
}

}  // namespace glyphtide
