#include <vector>

#include "container/font_container.h"
#include "container/glyph_variation_layers.h"
#include "fontdata/font_reader.h"
#include "fontdata/warning_collector.h"
#include "fontio/var_importer.h"
#include "fontio/var_importer_glyphs.h"
#include "variations/var_tuples.h"
#include "variations/variation_axes.h"

namespace glyphtide {

namespace {

constexpr size_t kGvarHeaderSize = 20;
constexpr uint16_t kLongOffsetsFlag = 1;

struct TGvarHeader {
  uint16_t fAxisCount = 0;
  uint16_t fSharedTupleCount = 0;
  uint32_t fSharedTuplesOffset = 0;
  uint16_t fGlyphCount = 0;
  uint16_t fFlags = 0;
  uint32_t fDataArrayOffset = 0;
};

TGvarHeader ReadGvarHeader(TFontReader& aReader) {
  if (!aReader.CanRead(kGvarHeaderSize)) RaiseFontException(u"gvar: the header is cut short");
  const uint16_t major = aReader.ReadUInt16(), minor = aReader.ReadUInt16();
  if (major != 1) RaiseFontExceptionFmt(u"Unknown gvar table version (%d.%d)", {int32_t(major), int32_t(minor)});
  TGvarHeader header;
  header.fAxisCount = aReader.ReadUInt16();
  header.fSharedTupleCount = aReader.ReadUInt16();
  header.fSharedTuplesOffset = aReader.ReadUInt32();
  header.fGlyphCount = aReader.ReadUInt16();
  header.fFlags = aReader.ReadUInt16();
  header.fDataArrayOffset = aReader.ReadUInt32();
  return header;
}

// glyphCount + 1 byte offsets into the data array.
std::vector<uint32_t> ReadGlyphOffsets(TFontReader& aReader, const TGvarHeader& aHeader) {
  const size_t count = size_t(aHeader.fGlyphCount) + 1;
  std::vector<uint32_t> offsets(count);
  bool read;
  if (aHeader.fFlags & kLongOffsetsFlag) {
    read = aReader.ReadUInt32Array(offsets.data(), count);
  } else {
    std::vector<uint16_t> shortOffsets(count);
    read = aReader.ReadUInt16Array(shortOffsets.data(), count);
    for (size_t i = 0; i < count; ++i) offsets[i] = 2u * shortOffsets[i];
  }
  if (!read) RaiseFontException(u"gvar: the glyph variation data offsets pass the end of the table");
  return offsets;
}

TVarTuples ReadSharedTuples(const TFontReader& aTable, const TGvarHeader& aHeader) {
  TVarTuples shared;
  TFontReader reader = aTable.SubReaderFrom(aHeader.fSharedTuplesOffset);
  if (aHeader.fSharedTupleCount > 0 &&
      (reader.Failed() || !shared.LoadFromStream(reader, aHeader.fSharedTupleCount, aHeader.fAxisCount)))
    RaiseFontExceptionFmt(u"gvar: the %d shared tuples pass the end of the table",
                          {int32_t(aHeader.fSharedTupleCount)});
  return shared;
}

}  // namespace

void TVarImporter::LoadFromStreamGvar(std::span<const uint8_t> aTable) {
  if (fStatic) return;
  TFontReader table(aTable);
  TFontReader reader = table;
  const TGvarHeader header = ReadGvarHeader(reader);
  if (header.fAxisCount != fFontContainer->VariationAxes().Used())
    RaiseError(u"Unexpected value for AxisCount in gvar");
  if (header.fGlyphCount != fFontContainer->Count()) RaiseError(u"Unexpected value for GlyphCount in gvar");
  const std::vector<uint32_t> offsets = ReadGlyphOffsets(reader, header);
  const TVarTuples shared = ReadSharedTuples(table, header);

  fGlyphVariations.clear();
  for (int32_t i = 0; i < header.fGlyphCount; ++i) {
    fGlyphVariations.push_back(std::make_unique<TImportedGlyphVariations>(*fFontContainer->Items(i)->Layers()));
    const uint32_t start = offsets[size_t(i)], end = offsets[size_t(i) + 1];
    if (end == start) continue;
    TImportedGlyphVariations& glyph = *fGlyphVariations.back();
    if (end < start) {
      WarnGlyphSkipped(glyph, SafeFormat(u"its data offsets decrease (%u, %u)", {start, end}));
      continue;
    }
    TFontReader record = table.SubReader(size_t(header.fDataArrayOffset) + start, end - start);
    if (record.Failed()) {
      WarnGlyphSkipped(glyph, u"its data pass the end of the table");
      continue;
    }
    ReadGlyphRecord(i, record, shared);
  }
}

void TVarImporter::ReadGlyphRecord(int32_t aGlyphIndex, TFontReader& aRecord, const TVarTuples& aSharedTuples) {
  TImportedGlyphVariations& glyph = *fGlyphVariations[size_t(aGlyphIndex)];
  try {
    glyph.fHeaders->LoadFromStream(aRecord, aSharedTuples);
  } catch (const Exception& e) {
    glyph.fHeaders->Clear();
    TWarningCollector::Add(e.Message() + u"; the glyph keeps its default outline.");
  }
}

}  // namespace glyphtide
