// STAT version 1.2: one design-axis record per axis, used or not, and the
// style attributes' axis values (formats 1 to 4). The value block is built
// first, so a table whose offsets do not fit is refused before it is written.
#include <vector>

#include "container/font_container.h"
#include "fontdata/font_exception.h"
#include "fontdata/font_stream.h"
#include "fontdata/warning_collector.h"
#include "fontio/var_exporter.h"
#include "variations/style_attributes.h"
#include "variations/variation_axes.h"

namespace glyphtide {

namespace {

constexpr uint32_t kStatHeaderSize = 20;
constexpr uint16_t kDesignAxisSize = 8;

// The first axis entry of a format 1 to 3 value, or nullptr (a warning
// names the value) when it has none bound to an axis of the font.
const TAxisItem* FirstEntry(const TStatAxisValue& aValue, int32_t aPosition) {
  if (aValue.axisCombinations.Count() > 0 && aValue.axisCombinations.Items(0).axis != nullptr)
    return &aValue.axisCombinations.Items(0);
  TWarningCollector::AddFmt(u"STAT axis value %d (format %d) has no axis and is not written",
                            {aPosition, int32_t{aValue.format}});
  return nullptr;
}

// Appends the value's record; false (a warning, nothing appended) for a
// value that cannot be written.
bool WriteAxisValue(TStream& aBlock, const TStatAxisValue& aValue, int32_t aPosition) {
  const int16_t format = aValue.format;
  if (format < 1 || format > 4) {
    TWarningCollector::AddFmt(u"STAT axis value %d has the unknown format %d and is not written",
                              {aPosition, int32_t{format}});
    return false;
  }
  if (format == 4) {
    for (const auto& item : aValue.axisCombinations) {
      if (item->axis != nullptr) continue;
      TWarningCollector::AddFmt(u"STAT axis value %d (format 4) names no axis and is not written", {aPosition});
      return false;
    }
    WriteUInt16BE(aBlock, 4);
    WriteUInt16BE(aBlock, aValue.axisCombinations.Count());
    WriteUInt16BE(aBlock, aValue.Flags());
    WriteUInt16BE(aBlock, aValue.valueNameID);
    for (const auto& item : aValue.axisCombinations) {
      WriteUInt16BE(aBlock, item->axis->ItemIndex());
      WriteFixedFromDouble(aBlock, item->value);
    }
    return true;
  }
  const TAxisItem* entry = FirstEntry(aValue, aPosition);
  if (entry == nullptr) return false;
  WriteUInt16BE(aBlock, format);
  WriteUInt16BE(aBlock, entry->axis->ItemIndex());
  WriteUInt16BE(aBlock, aValue.Flags());
  WriteUInt16BE(aBlock, aValue.valueNameID);
  WriteFixedFromDouble(aBlock, entry->value);
  if (format == 2) {
    WriteFixed(aBlock, aValue.rangeMinValue.AsRaw());
    WriteFixed(aBlock, aValue.rangeMaxValue.AsRaw());
  } else if (format == 3) {
    WriteFixedFromDouble(aBlock, aValue.linkedValue);
  }
  return true;
}

}  // namespace

void TVarExporter::SaveToStreamSTAT(TStream& aStream) {
  TVariationAxes& axes = fFontContainer.VariationAxes();
  axes.RebuildIds();
  const TStyleAttributes& attributes = fFontContainer.StyleAttributes();
  TMemoryStream block;
  std::vector<int64_t> positions;
  int32_t position = 0;
  for (const auto& value : attributes.StatAxisValues) {
    const int64_t start = block.Size();
    if (WriteAxisValue(block, *value, position)) positions.push_back(start);
    ++position;
  }
  const int64_t valueCount = static_cast<int64_t>(positions.size());
  if (valueCount > 0 && 2 * valueCount + positions.back() > 0xFFFF)
    RaiseFontExceptionFmt(u"STAT: the axis values need offsets beyond 65,535 (%d values)",
                          {static_cast<int32_t>(valueCount)});
  const int32_t axisCount = axes.Count();
  const uint32_t axesOffset = axisCount > 0 ? kStatHeaderSize : 0;
  WriteUInt16BE(aStream, 1);
  WriteUInt16BE(aStream, 2);
  WriteUInt16BE(aStream, kDesignAxisSize);
  WriteUInt16BE(aStream, axisCount);
  WriteUInt32BE(aStream, axesOffset);
  WriteUInt16BE(aStream, static_cast<int32_t>(valueCount));
  WriteUInt32BE(aStream, valueCount > 0 ? kStatHeaderSize + kDesignAxisSize * static_cast<uint32_t>(axisCount) : 0);
  WriteUInt16BE(aStream, attributes.ElidedFallbackNameID);
  for (int32_t i = 0; i < axisCount; ++i) {
    const TVariationAxis& axis = axes[i];
    WriteTag(aStream, axis.AxisTag);
    WriteUInt16BE(aStream, axis.axisNameID);
    WriteUInt16BE(aStream, axis.axisOrdering);
  }
  for (int64_t start : positions) WriteUInt16BE(aStream, static_cast<int32_t>(2 * valueCount + start));
  block.SetPosition(0);
  aStream.CopyFrom(block, block.Size());
}

}  // namespace glyphtide
