/*
 * Holds the vertical header of a font and carries it between table bytes and the font model.
 * Loading and saving walk the same sequence, a 4-byte version and sixteen 16-bit values, so a
 * change to one needs the same change in the other. The import hands six fields to the variation
 * metrics; the export takes those six back and adds four extremes from the calculated properties.
 * NumOfLongVerMetrics is set by loading but not by the export, so whoever exports must fill it in.
 */
#include "tables/vhea_table.h"

#include "fontdata/font_stream.h"
#include "fontdata/sfnt_values.h"
#include "tables/table_bytes.h"
#include "variations/variation_metrics.h"

namespace glyphtide {

TTableVhea::TTableVhea(const TTag& aTag) : TFontTable(aTag) {
  CheckTableTag(aTag, "vhea", u"TTableVhea");
  // Version 1.1 in the form this table uses, where the digit after the point sits in the top four
  // bits of the low word.
  FTableVersionNumber = TFixedRec::FromRaw(0x00011000);
  VertTypoAscender = 1854;
  VertTypoDescender = -434;
  VertTypoLineGap = 67;
  CaretSlopeRise = 1;
}

void TTableVhea::LoadFromStream(TStream& aStream) {
  TTableBytes bytes(aStream);
  // Comes before the first assignment, so an exception here would leave the fields unchanged.
  bytes.RequireLayout(kVheaTableSize, TableTag());
  TLayoutReader reader(bytes);
  FTableVersionNumber = TFixedRec::FromRaw(reader.ReadFixed());
  VertTypoAscender = reader.ReadInt16();
  VertTypoDescender = reader.ReadInt16();
  VertTypoLineGap = reader.ReadInt16();
  advanceHeightMax = reader.ReadUInt16();
  minTopSideBearing = reader.ReadInt16();
  minBottomSideBearing = reader.ReadInt16();
  yMaxExtent = reader.ReadInt16();
  CaretSlopeRise = reader.ReadInt16();
  CaretSlopeRun = reader.ReadInt16();
  CaretOffset = reader.ReadInt16();
  // Reserved words are kept as read and written back by SaveToStream, not cleared.
  FReserved1 = reader.ReadInt16();
  FReserved2 = reader.ReadInt16();
  FReserved3 = reader.ReadInt16();
  FReserved4 = reader.ReadInt16();
  FMetricDataFormat = reader.ReadInt16();
  NumOfLongVerMetrics = reader.ReadUInt16();
}

void TTableVhea::SaveToStream(TStream& aStream) const {
  WriteFixed(aStream, FTableVersionNumber.AsRaw());
  WriteInt16BE(aStream, VertTypoAscender);
  WriteInt16BE(aStream, VertTypoDescender);
  WriteInt16BE(aStream, VertTypoLineGap);
  WriteUInt16BE(aStream, advanceHeightMax);
  WriteInt16BE(aStream, minTopSideBearing);
  WriteInt16BE(aStream, minBottomSideBearing);
  WriteInt16BE(aStream, yMaxExtent);
  WriteInt16BE(aStream, CaretSlopeRise);
  WriteInt16BE(aStream, CaretSlopeRun);
  WriteInt16BE(aStream, CaretOffset);
  WriteInt16BE(aStream, FReserved1);
  WriteInt16BE(aStream, FReserved2);
  WriteInt16BE(aStream, FReserved3);
  WriteInt16BE(aStream, FReserved4);
  WriteInt16BE(aStream, FMetricDataFormat);
  WriteUInt16BE(aStream, NumOfLongVerMetrics);
}

// The four extremes are not passed on, because MetricsExport takes them from the calculated
// properties.
void TTableVhea::VariationMetricsImport(TVariationMetrics& aMetrics) const {
  aMetrics.SetVertTypoAscender(VertTypoAscender);
  aMetrics.SetVertTypoDescender(VertTypoDescender);
  aMetrics.SetVertTypoLineGap(VertTypoLineGap);
  aMetrics.SetVertCaretSlopeRise(CaretSlopeRise);
  aMetrics.SetVertCaretSlopeRun(CaretSlopeRun);
  aMetrics.SetVertCaretOffset(CaretOffset);
}

void TTableVhea::MetricsExport(const TVariationMetrics& aVariationMetrics,
                               const TCalculatedProperties& aCalculatedProperties) {
  VertTypoAscender = static_cast<int16_t>(aVariationMetrics.VertTypoAscender());
  VertTypoDescender = static_cast<int16_t>(aVariationMetrics.VertTypoDescender());
  VertTypoLineGap = static_cast<int16_t>(aVariationMetrics.VertTypoLineGap());
  // Clamped before the cast, which alone would wrap: 70000 becomes 65535 and not 4464.
  advanceHeightMax = static_cast<uint16_t>(ClampToUInt16(aCalculatedProperties.AdvanceHeightMax));
  minTopSideBearing = static_cast<int16_t>(ClampToInt16(aCalculatedProperties.MinTopSideBearing));
  minBottomSideBearing = static_cast<int16_t>(ClampToInt16(aCalculatedProperties.MinBottomSideBearing));
  yMaxExtent = static_cast<int16_t>(ClampToInt16(aCalculatedProperties.MaxYExtent));
  CaretSlopeRise = static_cast<int16_t>(aVariationMetrics.VertCaretSlopeRise());
  CaretSlopeRun = static_cast<int16_t>(aVariationMetrics.VertCaretSlopeRun());
  CaretOffset = static_cast<int16_t>(aVariationMetrics.VertCaretOffset());
}

}  // namespace glyphtide
