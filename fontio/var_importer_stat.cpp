/*
 * Reads the design axes and axis values that describe a font's styles. The design axes come first:
 * their tags go into fStatDesignAxes in table order, and axis values name their axis by the index
 * in that list. Each value is read into a local object and copied to the style attributes only
 * when its whole record proved readable, so a skipped value leaves nothing behind. The fvar axes
 * should already be in the container, because an axis found by tag is reused and a new one is made
 * only for a tag without a match.
 */
#include <vector>

#include "container/font_container.h"
#include "fontdata/font_reader.h"
#include "fontdata/warning_collector.h"
#include "fontio/var_importer.h"
#include "variations/stat_axis_values.h"
#include "variations/style_attributes.h"
#include "variations/variation_axes.h"

namespace glyphtide {

namespace {

constexpr size_t kStatHeaderSize = 18;
constexpr uint16_t kMinDesignAxisSize = 8;

struct TStatHeader {
  uint16_t fMinor = 0;
  uint16_t fDesignAxisSize = 0;
  uint16_t fDesignAxisCount = 0;
  uint32_t fDesignAxesOffset = 0;
  uint16_t fAxisValueCount = 0;
  // Leads to an array of 16-bit offsets, one per axis value, not to the values themselves.
  uint32_t fValueOffsetsOffset = 0;
};

TStatHeader ReadStatHeader(TFontReader& aReader) {
  TStatHeader header;
  aReader.Skip(2);
  header.fMinor = aReader.ReadUInt16();
  header.fDesignAxisSize = aReader.ReadUInt16();
  header.fDesignAxisCount = aReader.ReadUInt16();
  header.fDesignAxesOffset = aReader.ReadUInt32();
  header.fAxisValueCount = aReader.ReadUInt16();
  header.fValueOffsetsOffset = aReader.ReadUInt32();
  return header;
}

void WarnValueSkipped(int32_t aValueIndex, TTextView aWhy) {
  TWarningCollector::AddFmt(u"STAT: axis value %d is skipped: %s.", {aValueIndex, TText(aWhy)});
}

}  // namespace

void TVarImporter::LoadFromStreamSTAT(std::span<const uint8_t> aTable) {
  TFontReader table(aTable);
  TFontReader reader = table;
  // A table of another major version is passed over without a warning.
  if (reader.PeekUInt16(0) != 1) return;
  if (!reader.CanRead(kStatHeaderSize)) {
    TWarningCollector::Add(u"STAT: the header is cut short; the table is ignored.");
    return;
  }
  const TStatHeader header = ReadStatHeader(reader);
  // The field follows the 18 header bytes and exists only from minor version 1 on, so both the
  // version and the remaining bytes are tested.
  if (header.fMinor != 0 && reader.CanRead(2))
    fFontContainer->StyleAttributes().ElidedFallbackNameID = reader.ReadUInt16();
  fStatDesignAxes.clear();
  // When the axes are not read the list stays empty, and every axis value that names an axis is
  // then skipped with a warning.
  if (header.fDesignAxisCount > 0 && header.fDesignAxesOffset > 0 && header.fDesignAxisSize >= kMinDesignAxisSize)
    ReadStatDesignAxes(table, header.fDesignAxisSize, header.fDesignAxisCount, header.fDesignAxesOffset);

  if (header.fAxisValueCount == 0) return;
  TFontReader offsets = table.SubReaderFrom(header.fValueOffsetsOffset);
  if (offsets.Failed() || !offsets.CheckRecords(header.fAxisValueCount, 2)) {
    TWarningCollector::AddFmt(u"STAT: the offsets of the %d axis values pass the end of the table; no value is read.",
                              {int32_t(header.fAxisValueCount)});
    return;
  }
  for (int32_t i = 0; i < header.fAxisValueCount; ++i) {
    const uint16_t offset = offsets.ReadUInt16();
    // The offset counts from the start of the offset array, not from the start of the table.
    const TFontReader record = offsets.SubReaderFrom(offset);
    if (record.Failed()) {
      WarnValueSkipped(i, SafeFormat(u"its offset %d passes the end of the table", {int32_t(offset)}));
      continue;
    }
    ReadStatAxisValue(record, i);
  }
}

void TVarImporter::ReadStatDesignAxes(const TFontReader& aTable, uint16_t aAxisSize, uint16_t aAxisCount,
                                      uint32_t aOffset) {
  TFontReader records = aTable.SubReaderFrom(aOffset);
  if (records.Failed() || !records.CheckRecords(aAxisCount, aAxisSize)) {
    TWarningCollector::AddFmt(u"STAT: the %d design axes pass the end of the table; they are ignored.",
                              {int32_t(aAxisCount)});
    return;
  }
  TVariationAxes& axes = fFontContainer->VariationAxes();
  for (size_t i = 0; i < aAxisCount; ++i) {
    TFontReader record = records.SubReader(i * aAxisSize, aAxisSize);
    const TTag tag = record.ReadTag();
    const uint16_t nameID = record.ReadUInt16();
    const uint16_t ordering = record.ReadUInt16();
    // Pushed for known and new axes alike, so that positions in the list match the indices used by
    // the axis values.
    fStatDesignAxes.push_back(tag);
    TVariationAxis* axis = axes.FindByTag(tag);
    if (axis == nullptr) {
      axis = &axes.AddVariationAxis();
      axis->axisUsed = false;
      axis->InitByTag(tag);
      // Only a new axis takes its name id from here; one that exists keeps its own and gets just
      // the ordering.
      axis->axisNameID = nameID;
    }
    axis->axisOrdering = ordering;
  }
  axes.RebuildIds();
}

void TVarImporter::ReadStatAxisValue(const TFontReader& aRecord, int32_t aValueIndex) {
  TFontReader reader = aRecord;
  const uint16_t format = reader.ReadUInt16();
  // Unknown formats are dropped without a warning, as the layout of their fields is not known.
  if (format < 1 || format > 4) return;
  // Format 4 has its number of pairs where the other formats have their axis index, so each of
  // these two lines reads the field only for its own formats.
  const int32_t pairs = format == 4 ? reader.ReadUInt16() : 1;
  const uint16_t axisIndex = format == 4 ? 0 : reader.ReadUInt16();
  const uint16_t flags = reader.ReadUInt16();
  const uint16_t valueNameID = reader.ReadUInt16();
  if (reader.Failed()) return WarnValueSkipped(aValueIndex, u"its record is cut short");

  TVariationAxes& axes = fFontContainer->VariationAxes();
  TStatAxisValue value(&axes);
  value.format = static_cast<int16_t>(format);
  value.SetFlags(flags);
  value.valueNameID = valueNameID;
  // A pair of format 4 is an index and a Fixed, 6 bytes; the others have a single Fixed of 4. Two
  // pairs thus need 12 bytes after the 8 read so far.
  if (!reader.CheckRecords(static_cast<size_t>(pairs), format == 4 ? 6 : 4))
    return WarnValueSkipped(aValueIndex, u"its record is cut short");
  for (int32_t k = 0; k < pairs; ++k) {
    const uint16_t index = format == 4 ? reader.ReadUInt16() : axisIndex;
    const double position = reader.ReadFixed() / 65536.0;
    if (index >= fStatDesignAxes.size())
      return WarnValueSkipped(aValueIndex, SafeFormat(u"its axis index %d passes the %d design axes",
                                                      {int32_t(index), static_cast<int64_t>(fStatDesignAxes.size())}));
    TVariationAxis* axis = axes.FindByTag(fStatDesignAxes[index]);
    // Every listed tag was found or added by ReadStatDesignAxes, so a miss means that the
    // importer's own state is inconsistent; hence an exception and not a skipped value.
    if (axis == nullptr) RaiseError(u"Axis not found in VariationAxes");
    value.AddAxisValue(axis, position);
  }
  if (format == 2) {
    value.rangeMinValue = TFixedRec::FromRaw(reader.ReadFixed());
    value.rangeMaxValue = TFixedRec::FromRaw(reader.ReadFixed());
  } else if (format == 3) {
    value.linkedValue = reader.ReadFixed() / 65536.0;
  }
  // The check before the loop did not cover the range of format 2 or the linked value of format 3,
  // so a record cut short there is caught here.
  if (reader.Failed()) return WarnValueSkipped(aValueIndex, u"its record is cut short");

  TStatAxisValues& values = fFontContainer->StyleAttributes().StatAxisValues;
  TStatAxisValue& added = values.AddStatAxisValue();
  added.Assign(value);
  added.valueNameID = valueNameID;  // Assign leaves the name id
  // The count already includes the new value, so 1 means it is the first in the list, and only
  // that one is selected.
  added.SetSelected(values.Count() == 1);
}

}  // namespace glyphtide
