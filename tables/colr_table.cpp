/*
 * Reads a COLR table into two flat arrays, base glyph records and layer records, and writes them
 * back packed behind the header. Loading drops the old contents, takes counts and offsets from the
 * header, and checks both arrays against the table before reading a record. Values are held as
 * 32-bit integers in memory, so saving passes each one through a 16-bit check.
 */
#include "tables/colr_table.h"

#include "tables/big_endian_bytes.h"
#include "tables/table_bytes.h"

namespace glyphtide {

namespace {

constexpr size_t kHeaderSize = 14;
constexpr size_t kVersion1HeaderSize = 34;
constexpr size_t kBaseGlyphSize = 6;
constexpr size_t kLayerSize = 4;

// The records of one array: aCount records of aSize bytes at aOffset.
TFontReader RecordArray(const TFontReader& aTable, uint32_t aOffset, size_t aCount, size_t aSize,
                        const char16_t* aWhat) {
  TFontReader records = aTable.SubReader(aOffset, aCount * aSize);
  // An empty array passes whatever its offset, since no record will be read from it.
  if (aCount != 0 && records.Failed())
    RaiseFontExceptionFmt(u"COLR. The %s records lie outside the table.", {TText(aWhat)});
  return records;
}

// The 64-bit parameter takes container sizes and negative indices unchanged, so -1 and 65536 both
// raise instead of wrapping to 65535 and 0.
uint16_t Checked16(int64_t aValue, const char16_t* aField) {
  if (aValue < 0 || aValue > 0xFFFF)
    RaiseFontExceptionFmt(u"COLR. The %s %d does not fit into 16 bits.", {TText(aField), static_cast<long long>(aValue)});
  return static_cast<uint16_t>(aValue);
}

}  // namespace

TTableCOLR::TTableCOLR(const TTag& aTag) : TFontTable(aTag) { CheckTableTag(aTag, "COLR", u"TTableCOLR"); }

void TTableCOLR::Clear() {
  BaseGlyphs.clear();
  GlyphLayers.clear();
  PaintedBaseGlyphs = 0;
  Version1Bytes.clear();
}

void TTableCOLR::LoadFromStream(TStream& aStream) {
  Clear();
  const TTableBytes bytes(aStream);
  const TFontReader table = bytes.Reader();
  TFontReader header = table;
  FVersion = header.ReadUInt16();
  if (FVersion > 1) RaiseError(u"Unknown COLR table version (%d)", {FVersion});
  if (FVersion == 1) FontTraceFmt(u"Unsupported COLR table version (%d)", {FVersion});
  if (table.Size() < kHeaderSize) RaiseError(u"COLR. The table is shorter than its header.");
  const uint16_t baseCount = header.ReadUInt16();
  const uint32_t baseOffset = header.ReadUInt32();
  const uint32_t layerOffset = header.ReadUInt32();
  const uint16_t layerCount = header.ReadUInt16();
  TFontReader bases = RecordArray(table, baseOffset, baseCount, kBaseGlyphSize, u"base glyph");
  TFontReader layers = RecordArray(table, layerOffset, layerCount, kLayerSize, u"layer");
  BaseGlyphs.resize(baseCount);
  for (TColrBaseGlyph& base : BaseGlyphs) {
    base.GlyphIndex = bases.ReadUInt16();
    base.FirstLayerIndex = bases.ReadUInt16();
    base.NumLayers = bases.ReadUInt16();
  }
  GlyphLayers.resize(layerCount);
  for (TColrGlyphLayer& layer : GlyphLayers) {
    layer.GlyphIndex = layers.ReadUInt16();
    layer.PaletteIndex = layers.ReadUInt16();
  }
  // The header reader now stands at byte 14, where the version 1 fields begin. A shorter version 1
  // table keeps just its version 0 records, and Version1Bytes stays empty.
  if (FVersion == 1 && table.Size() >= kVersion1HeaderSize) {
    const uint32_t listOffset = header.ReadUInt32();
    TFontReader list = table.SubReaderFrom(listOffset);
    // An offset of 0 means no list; reading there would take the table's own first bytes as a
    // count.
    const uint32_t painted = listOffset != 0 ? list.ReadUInt32() : 0;
    // After a failed read the count keeps the 0 set by Clear.
    if (!list.Failed()) PaintedBaseGlyphs = painted;
    Version1Bytes.assign(table.Data(), table.Data() + bytes.Size());
  }
}

void TTableCOLR::SaveToStream(TStream& aStream) const {
  if (FVersion != 0) return;
  TBigEndianBytes out;
  out.Reserve(kHeaderSize + kBaseGlyphSize * BaseGlyphs.size() + kLayerSize * GlyphLayers.size());
  const uint16_t baseCount = Checked16(static_cast<int64_t>(BaseGlyphs.size()), u"base glyph count");
  const uint16_t layerCount = Checked16(static_cast<int64_t>(GlyphLayers.size()), u"layer count");
  out.U16(0);
  out.U16(baseCount);
  out.U32(static_cast<uint32_t>(kHeaderSize));
  // The layers follow the base records directly: with 2 base glyphs they start at 14 + 6 * 2 = 26.
  out.U32(static_cast<uint32_t>(kHeaderSize + kBaseGlyphSize * baseCount));
  out.U16(layerCount);
  for (const TColrBaseGlyph& base : BaseGlyphs) {
    out.U16(Checked16(base.GlyphIndex, u"base glyph index"));
    out.U16(Checked16(base.FirstLayerIndex, u"first layer index"));
    out.U16(Checked16(base.NumLayers, u"layer count of a base glyph"));
  }
  for (const TColrGlyphLayer& layer : GlyphLayers) {
    out.U16(Checked16(layer.GlyphIndex, u"layer glyph index"));
    out.U16(Checked16(layer.PaletteIndex, u"palette entry index"));
  }
  // The stream is touched only here, so a value that fails its check leaves no partial table
  // behind.
  out.WriteTo(aStream);
}

}  // namespace glyphtide
