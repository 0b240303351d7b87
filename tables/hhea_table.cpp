#include "tables/hhea_table.h"

#include "fontdata/font_stream.h"
#include "tables/table_bytes.h"

namespace glyphtide {

TTableHhea::TTableHhea(const TTag& aTag) : TFontTable(aTag) {
  CheckTableTag(aTag, "hhea", u"TTableHhea");
  fVersion = TFixedRec{0, 1};
  Ascender = 1854;
  Descender = -434;
  LineGap = 67;
  CaretSlopeRise = 1;
}

void TTableHhea::LoadFromStream(TStream& aStream) {
  TTableBytes bytes(aStream);
  bytes.RequireLayout(kHheaTableSize, TableTag());
  TLayoutReader reader(bytes);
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

}  // namespace glyphtide
