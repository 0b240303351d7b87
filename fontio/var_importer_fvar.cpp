/*
 * Reads the axes and named instances of a font into the container, then applies the axes' value
 * maps. The fvar reader works in two stages: header, layout check and records fill local structs,
 * and these are copied to the container only once every axis range proves to be in order, so a
 * refused table leaves no half-made axes behind. A disordered axis sets fStatic, which the avar
 * reader tests before it does anything. The avar reader works on the axes already in the
 * container, so it has to run after the fvar reader.
 */
#include <vector>

#include "container/font_container.h"
#include "fontdata/font_reader.h"
#include "fontdata/warning_collector.h"
#include "fontio/var_importer.h"
#include "variations/avar_segment_maps.h"
#include "variations/font_master.h"
#include "variations/font_masters.h"
#include "variations/var_instances.h"
#include "variations/variation_axes.h"

namespace glyphtide {

namespace {

constexpr size_t kFvarHeaderSize = 16;
// A tag (4 bytes), three Fixed values (12) and two 16-bit fields (4). Larger records are accepted
// and their extra bytes passed over.
constexpr uint16_t kMinAxisRecordSize = 20;
constexpr uint16_t kAxisHiddenFlag = 1;

struct TFvarAxisRecord {
  TTag fTag;
  double fMin = 0, fDefault = 0, fMax = 0;
  uint16_t fFlags = 0;
  uint16_t fNameID = 0;
};

struct TFvarInstanceRecord {
  uint16_t fSubfamilyNameID = 0;
  uint16_t fFlags = 0;
  std::vector<double> fCoordinates;
  // Stays -1 when the record has no room for the field, which keeps an absent id apart from every
  // 16-bit value, 0 included.
  int32_t fPostScriptNameID = -1;
};

struct TFvarHeader {
  uint16_t fAxesArrayOffset = 0;
  uint16_t fAxisCount = 0;
  uint16_t fAxisSize = 0;
  uint16_t fInstanceCount = 0;
  uint16_t fInstanceSize = 0;
};

TFvarHeader ReadFvarHeader(TFontReader& aReader) {
  if (!aReader.CanRead(kFvarHeaderSize)) RaiseFontException(u"fvar: the header is cut short");
  const uint16_t major = aReader.ReadUInt16(), minor = aReader.ReadUInt16();
  if (major != 1) RaiseFontExceptionFmt(u"Unknown fvar table version (%d.%d)", {int32_t(major), int32_t(minor)});
  TFvarHeader header;
  header.fAxesArrayOffset = aReader.ReadUInt16();
  aReader.Skip(2);
  header.fAxisCount = aReader.ReadUInt16();
  header.fAxisSize = aReader.ReadUInt16();
  header.fInstanceCount = aReader.ReadUInt16();
  header.fInstanceSize = aReader.ReadUInt16();
  return header;
}

// Sizes and counts against the table: every record lies inside it.
void CheckFvarLayout(const TFvarHeader& aHeader, size_t aTableSize) {
  if (aHeader.fAxisCount > 0 && aHeader.fAxisSize < kMinAxisRecordSize)
    RaiseFontExceptionFmt(u"fvar: axisSize %d is below 20", {int32_t(aHeader.fAxisSize)});
  if (aHeader.fAxesArrayOffset > aTableSize)
    RaiseFontExceptionFmt(u"fvar: axesArrayOffset %d passes the end of the table",
                          {int32_t(aHeader.fAxesArrayOffset)});
  // The cast comes before the product: two 16-bit values multiplied as int can pass its range, as
  // 65535 * 65535 does.
  const size_t axesEnd = aHeader.fAxesArrayOffset + size_t(aHeader.fAxisCount) * aHeader.fAxisSize;
  if (axesEnd > aTableSize)
    RaiseFontExceptionFmt(u"fvar: axisCount %d passes the end of the table", {int32_t(aHeader.fAxisCount)});
  // Two 16-bit fields and one Fixed per axis: 2 axes need 4 * 2 + 4 = 12 bytes.
  const size_t minInstanceSize = 4 * size_t(aHeader.fAxisCount) + 4;
  if (aHeader.fInstanceCount > 0 && aHeader.fInstanceSize < minInstanceSize)
    RaiseFontExceptionFmt(u"fvar: instanceSize %d is below 4 * axisCount + 4 (%d)",
                          {int32_t(aHeader.fInstanceSize), static_cast<int64_t>(minInstanceSize)});
  if (axesEnd + size_t(aHeader.fInstanceCount) * aHeader.fInstanceSize > aTableSize)
    RaiseFontExceptionFmt(u"fvar: instanceCount %d passes the end of the table", {int32_t(aHeader.fInstanceCount)});
}

TFvarAxisRecord ReadAxisRecord(TFontReader aRecord) {
  TFvarAxisRecord axis;
  axis.fTag = aRecord.ReadTag();
  // The raw 16.16 value becomes a double: 0x00018000 is 98304, and 98304 / 65536 gives 1.5.
  axis.fMin = aRecord.ReadFixed() / 65536.0;
  axis.fDefault = aRecord.ReadFixed() / 65536.0;
  axis.fMax = aRecord.ReadFixed() / 65536.0;
  axis.fFlags = aRecord.ReadUInt16();
  axis.fNameID = aRecord.ReadUInt16();
  return axis;
}

TFvarInstanceRecord ReadInstanceRecord(TFontReader aRecord, int32_t aAxisCount) {
  TFvarInstanceRecord instance;
  instance.fSubfamilyNameID = aRecord.ReadUInt16();
  instance.fFlags = aRecord.ReadUInt16();
  for (int32_t a = 0; a < aAxisCount; ++a) instance.fCoordinates.push_back(aRecord.ReadFixed() / 65536.0);
  // Only the record size tells whether the id is there: with 2 axes a 12-byte record ends after
  // the coordinates, while one of 14 bytes has it.
  if (aRecord.Size() >= 4 * size_t(aAxisCount) + 6) instance.fPostScriptNameID = aRecord.ReadUInt16();
  return instance;
}

// The first axis whose range is out of order, else nullptr.
const TFvarAxisRecord* FirstDisorderedAxis(const std::vector<TFvarAxisRecord>& aAxes) {
  // Equal neighbours count as in order, so 400, 400, 700 passes.
  for (const TFvarAxisRecord& axis : aAxes)
    if (axis.fMin > axis.fDefault || axis.fDefault > axis.fMax) return &axis;
  return nullptr;
}

void AddAxes(TVariationAxes& aAxes, const std::vector<TFvarAxisRecord>& aRecords) {
  for (const TFvarAxisRecord& record : aRecords) {
    TVariationAxis& axis = aAxes.AddVariationAxis();
    axis.axisUsed = true;
    axis.InitByTag(record.fTag);
    axis.minValue = record.fMin;
    axis.defaultValue = record.fDefault;
    axis.maxValue = record.fMax;
    axis.axisHidden = (record.fFlags & kAxisHiddenFlag) != 0;
    axis.axisNameID = record.fNameID;
    // Comparing addresses picks out the first record, which works because the loop variable is a
    // reference into aRecords.
    axis.SetSelected(&record == &aRecords.front());
  }
  aAxes.RebuildIds();
}

void AddInstances(TVarInstances& aInstances, const std::vector<TFvarInstanceRecord>& aRecords) {
  for (const TFvarInstanceRecord& record : aRecords) {
    TVarInstance& instance = aInstances.AddInstance();
    instance.SetInclude(true);
    instance.SubfamilyNameID = record.fSubfamilyNameID;
    instance.flags = record.fFlags;
    for (double value : record.fCoordinates) instance.Coordinates().Add(static_cast<float>(value));
    if (record.fPostScriptNameID >= 0) instance.PostScriptNameID = record.fPostScriptNameID;
  }
}

}  // namespace

void TVarImporter::LoadFromStreamFvar(std::span<const uint8_t> aTable) {
  TFontReader reader(aTable);
  const TFvarHeader header = ReadFvarHeader(reader);
  CheckFvarLayout(header, aTable.size());
  std::vector<TFvarAxisRecord> axes;
  // The stride is the table's own axisSize, not 20: with axisSize 24 the third axis starts 48
  // bytes after the first. CheckFvarLayout has already shown that these windows lie inside the
  // table.
  for (size_t i = 0; i < header.fAxisCount; ++i)
    axes.push_back(ReadAxisRecord(reader.SubReader(header.fAxesArrayOffset + i * header.fAxisSize, header.fAxisSize)));
  const size_t instancesStart = header.fAxesArrayOffset + size_t(header.fAxisCount) * header.fAxisSize;
  std::vector<TFvarInstanceRecord> instances;
  for (size_t i = 0; i < header.fInstanceCount; ++i)
    instances.push_back(ReadInstanceRecord(
        reader.SubReader(instancesStart + i * header.fInstanceSize, header.fInstanceSize), header.fAxisCount));
  if (const TFvarAxisRecord* bad = FirstDisorderedAxis(axes)) {
    TWarningCollector::AddFmt(
        u"fvar: the axis '%s' has minimum %g, default %g and maximum %g out of order; the font is imported "
        u"as its default instance.",
        {TagToString(bad->fTag), bad->fMin, bad->fDefault, bad->fMax});
    // Nothing has gone into the container yet, so returning here leaves its axes and instances as
    // they were.
    fStatic = true;
    return;
  }
  AddAxes(fFontContainer->VariationAxes(), axes);
  AddInstances(fFontContainer->VarInstances(), instances);
}

void TVarImporter::LoadFromStreamAvar(std::span<const uint8_t> aTable) {
  if (fStatic) return;
  // On false the masters keep their coordinates; the steps below are needed only when the maps
  // were taken over.
  if (!ReadAvarSegmentMaps(aTable, fFontContainer->VariationAxes())) return;
  // The design default moved with the maps: masters made before follow.
  TFontMasters& masters = fFontContainer->FontMasters();
  for (int32_t i = 0; i < masters.Count(); ++i) masters[i].RecalcCoordinates();
  masters.InvalidateInstance();
}

}  // namespace glyphtide
