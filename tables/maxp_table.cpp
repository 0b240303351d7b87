/*
 * Loads, fills and saves the maximum profile of a font. The limits that follow the glyph count are
 * handled as one ordered list of field pointers, shared by loading, saving and Assign.
 * GlobalMetricsImport hands the hinting limits to the global metrics; ExportData takes most of
 * them back from there and the rest from calculated properties. The version ExportData sets
 * decides how much SaveToStream writes.
 */
#include "tables/maxp_table.h"

#include "fontdata/font_stream.h"
#include "fontdata/global_metrics.h"
#include "tables/table_bytes.h"

namespace glyphtide {

namespace {

// Keeps the low 16 bits and does not clamp, so 65537 would become 1.
uint16_t Low16(int32_t aValue) { return static_cast<uint16_t>(aValue); }

}  // namespace

TTableMaxp::TTableMaxp(const TTag& aTag) : TFontTable(aTag) {
  CheckTableTag(aTag, "maxp", u"TTableMaxp");
  fVersion = TFixedRec::FromRaw(kMaxpVersion10);
}

// Loading and saving walk this list, so its order is the byte layout. Version 4, glyph count 2 and
// 13 fields of 2 bytes add up to the 32 bytes of kMaxpTableSize10.
std::array<uint16_t*, 13> TTableMaxp::Maxima() {
  return {&maxPoints,
          &maxContours,
          &maxCompositePoints,
          &maxCompositeContours,
          &maxZones,
          &maxTwilightPoints,
          &maxStorage,
          &maxFunctionDefs,
          &maxInstructionDefs,
          &maxStackElements,
          &maxSizeOfInstructions,
          &maxComponentElements,
          &maxComponentDepth};
}

// The cast only serves to reuse the list above, which takes addresses and changes no field; the
// pointers are returned as const again.
std::array<const uint16_t*, 13> TTableMaxp::Maxima() const {
  const std::array<uint16_t*, 13> fields = const_cast<TTableMaxp*>(this)->Maxima();
  std::array<const uint16_t*, 13> result;
  for (size_t i = 0; i < fields.size(); ++i) result[i] = fields[i];
  return result;
}

void TTableMaxp::LoadFromStream(TStream& aStream) {
  TTableBytes bytes(aStream);
  // The version is peeked before the layout reader exists, because it determines the size to
  // require. Only the major part counts: 1.x needs 32 bytes, anything else 6.
  const TFixedRec version = TFixedRec::FromRaw(static_cast<int32_t>(bytes.Reader().PeekUInt32(0)));
  bytes.RequireLayout(version.Major == 1 ? kMaxpTableSize10 : kMaxpTableSize05, TableTag());
  TLayoutReader reader(bytes);
  reader.Skip(4);
  fNumGlyphs = reader.ReadUInt16();
  if (version.Major == 0) {
    for (uint16_t* field : Maxima()) *field = 0;
  } else if (version.Major == 1) {
    for (uint16_t* field : Maxima()) *field = reader.ReadUInt16();
  } else {
    // The glyph count has already been read here, so a table of an unknown version still supplies
    // it.
    FontTraceFmt(u"Unknown maxp table version (%d,%d)", {static_cast<int>(version.Major), version.Minor});
  }
  // Applies to every version read, so a loaded 0.5 table is saved with 32 bytes unless ExportData
  // selects 0.5 again.
  fVersion = TFixedRec::FromRaw(kMaxpVersion10);
}

void TTableMaxp::SaveToStream(TStream& aStream) const {
  const int32_t version = fVersion.AsRaw();
  // Compares the full raw value, unlike loading, so a minor version such as 1.1 is rejected here.
  if (version != kMaxpVersion05 && version != kMaxpVersion10) {
    RaiseError(u"Unknown maxp table version (%d,%d)", {static_cast<int>(fVersion.Major), fVersion.Minor});
  }
  WriteFixed(aStream, version);
  WriteUInt16BE(aStream, fNumGlyphs);
  if (version == kMaxpVersion05) return;
  for (const uint16_t* field : Maxima()) WriteUInt16BE(aStream, *field);
}

void TTableMaxp::GlobalMetricsImport(TGlobalMetrics& aGlobalMetrics) const {
  aGlobalMetrics.SetMaxZones(maxZones);
  aGlobalMetrics.SetMaxTwilightPoints(maxTwilightPoints);
  aGlobalMetrics.SetMaxStorage(maxStorage);
  aGlobalMetrics.SetMaxFunctionDefs(maxFunctionDefs);
  aGlobalMetrics.SetMaxInstructionDefs(maxInstructionDefs);
  aGlobalMetrics.SetMaxStackElements(maxStackElements);
  aGlobalMetrics.SetMaxSizeOfInstructions(maxSizeOfInstructions);
}

void TTableMaxp::ExportData(const TGlobalMetrics& aGlobalMetrics, const TCalculatedProperties& aCalculatedProperties,
                            int32_t aGlyphCount, bool aAsCFF, bool aIncludeHinting) {
  fVersion = TFixedRec::FromRaw(aAsCFF ? kMaxpVersion05 : kMaxpVersion10);
  fNumGlyphs = Low16(aGlyphCount);
  maxPoints = Low16(aCalculatedProperties.MaxPoints);
  maxContours = Low16(aCalculatedProperties.MaxContours);
  maxCompositePoints = Low16(aCalculatedProperties.MaxCompositePoints);
  maxCompositeContours = Low16(aCalculatedProperties.MaxCompositeContours);
  maxComponentElements = Low16(aCalculatedProperties.MaxComponentElements);
  maxComponentDepth = Low16(aCalculatedProperties.MaxComponentDepth);
  if (aIncludeHinting) {
    maxZones = Low16(aGlobalMetrics.MaxZones());
    maxTwilightPoints = Low16(aGlobalMetrics.MaxTwilightPoints());
    maxStorage = Low16(aGlobalMetrics.MaxStorage());
    maxFunctionDefs = Low16(aGlobalMetrics.MaxFunctionDefs());
    maxInstructionDefs = Low16(aGlobalMetrics.MaxInstructionDefs());
    maxStackElements = Low16(aGlobalMetrics.MaxStackElements());
    // Taken from the calculated properties, not from the global metrics as the other hinting
    // limits are.
    maxSizeOfInstructions = Low16(aCalculatedProperties.MaxSizeOfInstructions);
  } else {
    // Zones is the one hinting limit that does not drop to 0, since the check below accepts only 1
    // and 2.
    maxZones = 1;
    maxTwilightPoints = maxStorage = maxFunctionDefs = maxInstructionDefs = maxStackElements = 0;
    maxSizeOfInstructions = 0;
  }
  // Runs after the cut to 16 bits and corrects what the global metrics supplied: 0 or 3 becomes 1.
  if (maxZones != 1 && maxZones != 2) maxZones = 1;
}

void TTableMaxp::Assign(const TTableMaxp& aTable) {
  fVersion = aTable.fVersion;
  fNumGlyphs = aTable.fNumGlyphs;
  const auto source = aTable.Maxima();
  const auto target = Maxima();
  // Both lists have the same order, so index i means the same field in each table.
  for (size_t i = 0; i < source.size(); ++i) *target[i] = *source[i];
}

}  // namespace glyphtide
