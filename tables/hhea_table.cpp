/*
 * Carries the horizontal header between its 36-byte form and the metrics objects. Loading and
 * saving copy the fields in table order without interpreting them. Import passes on only the line
 * metrics and the caret values; the widest advance, the bearings and the extent are left out
 * because MetricsExport takes them from the calculated properties.
 */
#include "tables/hhea_table.h"

#include "fontdata/font_stream.h"
#include "fontdata/sfnt_values.h"
#include "tables/table_bytes.h"
#include "variations/variation_metrics.h"

namespace glyphtide {

// Starting values for a table that is not loaded from a file. The fields not set here stay 0, so
// NumberOfHMetrics has to be supplied before the table describes any glyphs.
TTableHhea::TTableHhea(const TTag& aTag) : TFontTable(aTag) {
  CheckTableTag(aTag, "hhea", u"TTableHhea");
  fVersion = TFixedRec{0, 1};
  Ascender = 1854;
  Descender = -434;
  LineGap = 67;
  // A rise of 1 with the run left at 0 describes an upright caret.
  CaretSlopeRise = 1;
}

void TTableHhea::LoadFromStream(TStream& aStream) {
  TTableBytes bytes(aStream);
  bytes.RequireLayout(kHheaTableSize, TableTag());
  TLayoutReader reader(bytes);
  // The version takes 4 bytes and the 16 fields after it 2 each, 4 + 32 = 36, so a field added or
  // moved here shifts all that follow. SaveToStream must keep the same order.
  fVersion = TFixedRec::FromRaw(reader.ReadFixed());
  Ascender = reader.ReadInt16();
  Descender = reader.ReadInt16();
  LineGap = reader.ReadInt16();
  AdvanceWidthMax = reader.ReadUInt16();
  MinLeftSideBearing = reader.ReadInt16();
  MinRightSideBearing = reader.ReadInt16();
  xMaxExtent = reader.ReadInt16();
  CaretSlopeRise = reader.ReadInt16();
  CaretSlopeRun = reader.ReadInt16();
  CaretOffset = reader.ReadInt16();
  FReserved1 = reader.ReadInt16();
  FReserved2 = reader.ReadInt16();
  FReserved3 = reader.ReadInt16();
  FReserved4 = reader.ReadInt16();
  FMetricDataFormat = reader.ReadInt16();
  NumberOfHMetrics = reader.ReadUInt16();
}

void TTableHhea::SaveToStream(TStream& aStream) const {
  // Writes the version as held, so a loaded table keeps its own until MetricsExport sets 1.0.
  WriteFixed(aStream, fVersion.AsRaw());
  WriteInt16BE(aStream, Ascender);
  WriteInt16BE(aStream, Descender);
  WriteInt16BE(aStream, LineGap);
  WriteUInt16BE(aStream, AdvanceWidthMax);
  WriteInt16BE(aStream, MinLeftSideBearing);
  WriteInt16BE(aStream, MinRightSideBearing);
  WriteInt16BE(aStream, xMaxExtent);
  WriteInt16BE(aStream, CaretSlopeRise);
  WriteInt16BE(aStream, CaretSlopeRun);
  WriteInt16BE(aStream, CaretOffset);
  WriteInt16BE(aStream, FReserved1);
  WriteInt16BE(aStream, FReserved2);
  WriteInt16BE(aStream, FReserved3);
  WriteInt16BE(aStream, FReserved4);
  WriteInt16BE(aStream, FMetricDataFormat);
  WriteUInt16BE(aStream, NumberOfHMetrics);
}

void TTableHhea::VariationMetricsImport(TVariationMetrics& aMetrics, TMetricsExtended& aMetricsExtended) const {
  // The line metrics go to the extended metrics and the caret values to the variation metrics;
  // MetricsExport reads them back from the same two objects.
  aMetricsExtended.fAscender = Ascender;
  aMetricsExtended.fDescender = Descender;
  aMetricsExtended.fLineGap = LineGap;
  aMetrics.SetCaretSlopeRise(CaretSlopeRise);
  aMetrics.SetCaretSlopeRun(CaretSlopeRun);
  aMetrics.SetCaretOffset(CaretOffset);
}

void TTableHhea::MetricsExport(const TGlobalMetrics&, const TVariationMetrics& aVariationMetrics,
                               const TMetricsExtended& aMetricsExtended,
                               const TCalculatedProperties& aCalculatedProperties, uint16_t aNumberOfHMetrics) {
  fVersion = TFixedRec{0, 1};
  Ascender = static_cast<int16_t>(aMetricsExtended.fAscender);
  Descender = static_cast<int16_t>(aMetricsExtended.fDescender);
  LineGap = static_cast<int16_t>(aMetricsExtended.fLineGap);
  // The calculated values can exceed 16 bits and are clamped before the cast: an advance of 70000
  // is stored as 65535 and does not wrap to 4464.
  AdvanceWidthMax = static_cast<uint16_t>(ClampToUInt16(aCalculatedProperties.AdvanceWidthMax));
  MinLeftSideBearing = static_cast<int16_t>(ClampToInt16(aCalculatedProperties.MinLeftSideBearing));
  MinRightSideBearing = static_cast<int16_t>(ClampToInt16(aCalculatedProperties.MinRightSideBearing));
  xMaxExtent = static_cast<int16_t>(ClampToInt16(aCalculatedProperties.MaxXExtent));
  CaretSlopeRise = static_cast<int16_t>(aVariationMetrics.CaretSlopeRise());
  CaretSlopeRun = static_cast<int16_t>(aVariationMetrics.CaretSlopeRun());
  CaretOffset = static_cast<int16_t>(aVariationMetrics.CaretOffset());
  FReserved1 = FReserved2 = FReserved3 = FReserved4 = FMetricDataFormat = 0;
  // Readers use this count to split 'hmtx' into full records and bare side bearings, so the caller
  // must pass the number that table is written with.
  NumberOfHMetrics = aNumberOfHMetrics;
}

}  // namespace glyphtide
