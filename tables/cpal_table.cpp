/*
 * Loads and writes a colour palette table whose palettes are start positions into one shared list
 * of colour records. A load checks the header and the bounds of both arrays, collects the
 * palettes, reads the extra version 1 arrays and then decodes the colours. Damage to the core
 * arrays raises, while a bad palette or version 1 array only costs that part and a warning. Saving
 * rebuilds the header from the vectors, so the counts and the colour offset follow the current
 * contents.
 */
#include "tables/cpal_table.h"

#include <vector>

#include "fontdata/warning_collector.h"
#include "tables/big_endian_bytes.h"
#include "tables/table_bytes.h"

namespace glyphtide {

namespace {

constexpr size_t kHeaderSize = 12;
constexpr size_t kColorSize = 4;

// FirstColorIndex is a signed 32-bit field and the vector sizes are unbounded, so each is tested
// before narrowing: 65536 raises here instead of being written as 0.
uint16_t Checked16(int64_t aValue, const char16_t* aField) {
  if (aValue < 0 || aValue > 0xFFFF)
    RaiseFontExceptionFmt(u"CPAL. The %s %d does not fit into 16 bits.", {TText(aField), static_cast<long long>(aValue)});
  return static_cast<uint16_t>(aValue);
}

}  // namespace

TTableCPAL::TTableCPAL(const TTag& aTag) : TFontTable(aTag) { CheckTableTag(aTag, "CPAL", u"TTableCPAL"); }

// NumPaletteEntries and FVersion keep their values; LoadFromStream takes both from the header it
// reads next.
void TTableCPAL::Clear() {
  Palettes.clear();
  Colors.clear();
  PaletteTypes.clear();
  PaletteLabels.clear();
  PaletteEntryLabels.clear();
}

// The three offsets after the palette indexes; an array outside the table
// is left out with a warning.
void TTableCPAL::LoadVersion1Arrays(TFontReader& aHeader, const TFontReader& aTable, uint16_t aPaletteCount) {
  const uint32_t types = aHeader.ReadUInt32();
  const uint32_t labels = aHeader.ReadUInt32();
  const uint32_t entryLabels = aHeader.ReadUInt32();
  if (aHeader.Failed()) {
    TWarningCollector::Add(u"CPAL. The version 1 header is cut short; its palette types and labels are not read.");
    return;
  }
  // Offset 0 marks an absent array and gives no warning. The element type sets the record size: 4
  // bytes for the types, 2 for the name ids.
  const auto read = [&]<class T>(uint32_t aOffset, size_t aCount, const char16_t* aWhat, std::vector<T>& aValues) {
    if (aOffset == 0) return;
    TFontReader array = aTable.SubReader(aOffset, aCount * sizeof(T));
    if (array.Failed()) {
      TWarningCollector::AddFmt(u"CPAL. The %s lie outside the table; they are not read.", {TText(aWhat)});
      return;
    }
    for (size_t i = 0; i < aCount; ++i) {
      if constexpr (sizeof(T) == 4)
        aValues.push_back(array.ReadUInt32());
      else
        aValues.push_back(array.ReadUInt16());
    }
  };
  read(types, aPaletteCount, u"palette types", PaletteTypes);
  read(labels, aPaletteCount, u"palette labels", PaletteLabels);
  // This array has one label per entry position, shared by the palettes, hence the different
  // count.
  read(entryLabels, NumPaletteEntries, u"palette entry labels", PaletteEntryLabels);
}

void TTableCPAL::LoadFromStream(TStream& aStream) {
  Clear();
  const TTableBytes bytes(aStream);
  const TFontReader table = bytes.Reader();
  TFontReader reader = table;
  FVersion = reader.ReadUInt16();
  if (FVersion > 1) RaiseError(u"Unknown CPAL table version (%d)", {FVersion});
  if (table.Size() < kHeaderSize) RaiseError(u"CPAL. The table is shorter than its header.");
  NumPaletteEntries = reader.ReadUInt16();
  const uint16_t paletteCount = reader.ReadUInt16();
  const uint16_t colorCount = reader.ReadUInt16();
  const uint32_t colorOffset = reader.ReadUInt32();
  // With nothing to index, the load ends with empty vectors, and a version 1 table's extra offsets
  // are not read either.
  if (NumPaletteEntries == 0 || paletteCount == 0 || colorCount == 0) return;
  if (!reader.CheckRecords(paletteCount, 2)) RaiseError(u"CPAL. The palette indexes lie outside the table.");
  TFontReader colors = table.SubReader(colorOffset, size_t{colorCount} * kColorSize);
  if (colors.Failed()) RaiseError(u"CPAL. The colour records lie outside the table.");
  for (uint16_t i = 0; i < paletteCount; ++i) {
    const uint16_t first = reader.ReadUInt16();
    // The sum is formed in size_t, so it cannot wrap at 16 bits. With 8 colour records and 4
    // entries per palette, a start of 4 is kept and 5 is dropped.
    if (size_t{first} + NumPaletteEntries > colorCount) {
      TWarningCollector::AddFmt(u"CPAL. Palette %d runs past the %d colour records; it is dropped.",
                                {static_cast<long long>(i), static_cast<long long>(colorCount)});
      continue;
    }
    Palettes.push_back({first});
  }
  // The loop has read an index even for each dropped palette, so the reader now stands at the
  // version 1 offsets.
  if (FVersion == 1) LoadVersion1Arrays(reader, table, paletteCount);
  Colors.resize(colorCount);
  // The first byte of a record lands in the low 8 bits; SaveToStream writes the low byte first to
  // match.
  for (TCPALColor& color : Colors) color.Color = colors.ReadUInt32LE();
}

void TTableCPAL::SaveToStream(TStream& aStream) const {
  if (FVersion != 0) return;
  const uint16_t paletteCount = Checked16(static_cast<int64_t>(Palettes.size()), u"palette count");
  const uint16_t colorCount = Checked16(static_cast<int64_t>(Colors.size()), u"colour record count");
  TBigEndianBytes out;
  out.Reserve(kHeaderSize + 2 * Palettes.size() + kColorSize * Colors.size());
  out.U16(0);
  out.U16(NumPaletteEntries);
  out.U16(paletteCount);
  out.U16(colorCount);
  // The colours follow the palette indexes directly: 3 palettes put them at 12 + 2 * 3 = 18.
  out.U32(static_cast<uint32_t>(kHeaderSize + 2 * size_t{paletteCount}));
  for (const TCPALPalette& palette : Palettes) {
    out.U16(Checked16(palette.FirstColorIndex, u"first colour index"));
  }
  for (const TCPALColor& color : Colors) {
    out.U8(color.Color);
    out.U8(color.Color >> 8);
    out.U8(color.Color >> 16);
    out.U8(color.Color >> 24);
  }
  out.WriteTo(aStream);
}

}  // namespace glyphtide
