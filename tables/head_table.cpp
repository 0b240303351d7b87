/*
 * Moves the font header between its 54-byte form, the global metrics and the fields held here.
 * Loading keeps the fields as found, and GlobalMetricsImport passes the editable ones on. On
 * export, MetricsExport refills them from the metrics, the instance and the calculated box, and
 * SaveToStream writes them out. The checksum adjustment and IndexToLocFormat are not set by
 * MetricsExport, so they stay as loaded or assigned.
 */
#include "tables/head_table.h"

#include "fontdata/font_stream.h"
#include "fontdata/global_metrics.h"
#include "fontdata/long_date_time.h"
#include "fontdata/read_font_values.h"
#include "fontdata/sfnt_values.h"
#include "fontdata/warning_collector.h"
#include "foundation/date_time.h"
#include "tables/table_bytes.h"
#include "variations/var_instance.h"

namespace glyphtide {

namespace {

constexpr TFixedRec kVersion10{0, 1};
constexpr int16_t kFontDirectionHint = 2;
constexpr int16_t kGlyphDataFormat = 0;
constexpr uint16_t kMinLowestRecPPEM = 7;

// OS/2 fsSelection bits and the macStyle bits they set.
struct TSelectionToMacStyle {
  uint16_t fSelectionBit;
  uint16_t fMacStyleBit;
};
// The bit positions differ between the two fields: a selection of 0x21 (bits 5 and 0, bold and
// italic) gives mac style bits 0 and 1, which is 3.
constexpr TSelectionToMacStyle kMacStyleBits[] = {{5, 0}, {0, 1}, {1, 2}, {3, 3}};

}  // namespace

TTableHead::TTableHead(const TTag& aTag) : TFontTable(aTag) {
  CheckTableTag(aTag, "head", u"TTableHead");
  SetFixedValues();
  fFontRevision = kVersion10;
  fFlags = 3;
  fUnitsPerEm = 2048;
  LowestRecPPEM = kMinLowestRecPPEM;
  // The clock is read once and the result copied, so a new table has equal creation and
  // modification times, in UTC.
  Created = DateTimeToLongDateTime(LocalToUniversalTime(Now()));
  Modified = Created;
}

void TTableHead::SetFixedValues() {
  fVersion = kVersion10;
  fMagicNumber = kHeadMagicNumber;
  fFontDirectionHint = kFontDirectionHint;
  fGlyphDataFormat = kGlyphDataFormat;
}

void TTableHead::LoadFromStream(TStream& aStream) {
  TTableBytes bytes(aStream);
  bytes.RequireLayout(kHeadTableSize, TableTag());
  TLayoutReader reader(bytes);
  // The reads follow the byte layout of the table, so their order must not change; SaveToStream
  // writes in the same order.
  fVersion = TFixedRec::FromRaw(reader.ReadFixed());
  fFontRevision = TFixedRec::FromRaw(reader.ReadFixed());
  fCheckSumAdjustment = reader.ReadUInt32();
  fMagicNumber = reader.ReadUInt32();
  fFlags = reader.ReadUInt16();
  fUnitsPerEm = reader.ReadUInt16();
  Created = reader.ReadInt64();
  Modified = reader.ReadInt64();
  xMin = reader.ReadInt16();
  yMin = reader.ReadInt16();
  xMax = reader.ReadInt16();
  yMax = reader.ReadInt16();
  MacStyle = reader.ReadUInt16();
  LowestRecPPEM = reader.ReadUInt16();
  fFontDirectionHint = reader.ReadInt16();
  IndexToLocFormat = reader.ReadInt16();
  fGlyphDataFormat = reader.ReadInt16();
}

void TTableHead::SaveToStream(TStream& aStream) const {
  WriteFixed(aStream, kVersion10.AsRaw());
  WriteFixed(aStream, fFontRevision.AsRaw());
  WriteUInt32BE(aStream, fCheckSumAdjustment);
  WriteUInt32BE(aStream, kHeadMagicNumber);
  WriteUInt16BE(aStream, fFlags);
  WriteUInt16BE(aStream, fUnitsPerEm);
  WriteInt64BE(aStream, Created);
  WriteInt64BE(aStream, Modified);
  WriteInt16BE(aStream, xMin);
  WriteInt16BE(aStream, yMin);
  WriteInt16BE(aStream, xMax);
  WriteInt16BE(aStream, yMax);
  WriteUInt16BE(aStream, MacStyle);
  WriteUInt16BE(aStream, LowestRecPPEM);
  WriteInt16BE(aStream, kFontDirectionHint);
  WriteInt16BE(aStream, IndexToLocFormat);
  WriteInt16BE(aStream, kGlyphDataFormat);
}

void TTableHead::GlobalMetricsImport(TGlobalMetrics& aGlobalMetrics) const {
  aGlobalMetrics.SetFontRevision(fFontRevision);
  aGlobalMetrics.SetUnitsPerEm(fUnitsPerEm);
  aGlobalMetrics.SetCreated(Created);
  aGlobalMetrics.SetModified(Modified);
  aGlobalMetrics.SetLowestRecPPEM(LowestRecPPEM);
  aGlobalMetrics.SetFlags(fFlags);
  // A second copy beside the editable value, which MetricsExport compares with to tell an
  // untouched size from a changed one.
  aGlobalMetrics.ReadValues().LowestRecPPEM = LowestRecPPEM;
}

void TTableHead::MetricsExport(const TGlobalMetrics& aGlobalMetrics, const TVarInstance& aVarInstance,
                               const TCalculatedProperties& aCalculatedProperties) {
  fFontRevision = aGlobalMetrics.FontRevision();
  fUnitsPerEm = static_cast<uint16_t>(aGlobalMetrics.UnitsPerEm());
  const TReadFontValues& read = aGlobalMetrics.ReadValues();
  LowestRecPPEM = static_cast<uint16_t>(aGlobalMetrics.LowestRecPPEM());
  // A file's own 6 that is still 6 stays 6, while a 9 lowered to 5 is written as 7 with a warning.
  if (LowestRecPPEM < kMinLowestRecPPEM && read.LowestRecPPEM != LowestRecPPEM) {
    TWarningCollector::AddFmt(u"head lowestRecPPEM %d is written as %d, the smallest size an export sets.",
                              {static_cast<long long>(LowestRecPPEM), static_cast<long long>(kMinLowestRecPPEM)});
    LowestRecPPEM = kMinLowestRecPPEM;
  }
  fFlags = static_cast<uint16_t>(aGlobalMetrics.Flags());
  Created = aGlobalMetrics.Created();
  Modified = aGlobalMetrics.Modified();

  const uint32_t selection = static_cast<uint32_t>(aVarInstance.Selection());
  // Keeping the file's mac style preserves bits that kMacStyleBits has no row for. StyleBits is
  // tested first because the read bits may be absent.
  if (read.StyleBits && read.StyleBits->Selection == selection) {
    MacStyle = read.StyleBits->MacStyle;
  } else {
    MacStyle = 0;
    for (const TSelectionToMacStyle& bit : kMacStyleBits) {
      // The shift binds tighter than the &, so this tests a single selection bit.
      if (selection >> bit.fSelectionBit & 1) MacStyle |= static_cast<uint16_t>(1u << bit.fMacStyleBit);
    }
  }

  // Top supplies yMin and Bottom yMax, so Top is taken as the smaller y of the box.
  const TRect box = DoubleRectToRect(aCalculatedProperties.BoundingBoxInfo.BoundingBox);
  // Clamping comes before the cast: 40000 becomes 32767, where the cast alone would give -25536.
  xMin = static_cast<int16_t>(ClampToInt16(box.Left));
  yMin = static_cast<int16_t>(ClampToInt16(box.Top));
  xMax = static_cast<int16_t>(ClampToInt16(box.Right));
  yMax = static_cast<int16_t>(ClampToInt16(box.Bottom));
}

}  // namespace glyphtide
