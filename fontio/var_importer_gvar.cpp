#include <set>
#include <vector>

#include "container/font_container.h"
#include "container/glyph_variation_layers.h"
#include "fontdata/font_reader.h"
#include "fontdata/warning_collector.h"
#include "fontio/var_importer.h"
#include "fontio/var_importer_glyphs.h"
#include "foundation/rounding.h"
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

// The header bits of a GlyphVariationData record and its tuple headers.
constexpr uint16_t kTupleCountMask = 0x0FFF;
constexpr uint16_t kEmbeddedPeakTuple = 0x8000;
constexpr uint16_t kIntermediateRegion = 0x4000;
constexpr uint16_t kTupleIndexMask = 0x0FFF;

using TLocationKey = std::vector<int64_t>;

// Tuples within 1e-5 per axis are one location, as masters compare them.
int64_t CoordinateKey(double aValue) { return static_cast<int64_t>(RoundToInt(aValue * 100000)); }

// The distinct locations (start, peak and end tuples, the default among
// them) that the glyphs' headers name, counted from the headers alone
// before any delta is decoded; counting stops past aLimit. A record that
// cannot be read is left for the full reading to report.
class TLocationCounter {
 public:
  TLocationCounter(const TVarTuples& aShared, int32_t aAxisCount, size_t aLimit)
      : fShared(aShared), fAxisCount(aAxisCount), fLimit(aLimit) {
    Add(TLocationKey(static_cast<size_t>(aAxisCount), 0));
  }

  bool Full() const { return fSeen.size() > fLimit; }

  void ScanRecord(TFontReader aRecord) {
    const uint16_t count = aRecord.ReadUInt16() & kTupleCountMask;
    aRecord.ReadUInt16();  // dataOffset
    TLocationKey peak, start, end;
    for (uint16_t i = 0; i < count && !aRecord.Failed() && !Full(); ++i) {
      aRecord.ReadUInt16();  // variationDataSize
      const uint16_t tupleIndex = aRecord.ReadUInt16();
      if (tupleIndex & kEmbeddedPeakTuple) {
        if (!ReadKey(aRecord, peak)) return;
      } else {
        const int32_t index = tupleIndex & kTupleIndexMask;
        if (aRecord.Failed() || index >= fShared.Count()) return;
        peak.clear();
        for (double value : fShared.Items(index)) peak.push_back(CoordinateKey(value));
      }
      if (tupleIndex & kIntermediateRegion) {
        if (!ReadKey(aRecord, start) || !ReadKey(aRecord, end)) return;
      } else {
        start.clear();
        end.clear();
        for (int64_t p : peak) {
          start.push_back(p > 0 ? 0 : p);
          end.push_back(p > 0 ? p : 0);
        }
      }
      Add(peak);
      Add(start);
      Add(end);
    }
  }

 private:
  bool ReadKey(TFontReader& aRecord, TLocationKey& aKey) {
    aKey.clear();
    if (!aRecord.CheckRecords(static_cast<size_t>(fAxisCount), 2)) return false;
    for (int32_t a = 0; a < fAxisCount; ++a) aKey.push_back(CoordinateKey(aRecord.ReadF2Dot14()));
    return true;
  }
  void Add(const TLocationKey& aKey) {
    if (fSeen.find(aKey) == fSeen.end()) fSeen.insert(aKey);
  }

  const TVarTuples& fShared;
  int32_t fAxisCount;
  size_t fLimit;
  std::set<TLocationKey> fSeen;
};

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
  CheckLocationCount(table, header.fDataArrayOffset, offsets, shared);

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

// The limit of InstantiateMasters, checked on the headers before the
// deltas of any glyph are decoded.
void TVarImporter::CheckLocationCount(const TFontReader& aTable, uint32_t aDataArrayOffset,
                                      const std::vector<uint32_t>& aOffsets, const TVarTuples& aSharedTuples) const {
  TLocationCounter counter(aSharedTuples, fFontContainer->VariationAxes().Used(), size_t{kMaxImportedMasters});
  for (size_t i = 0; i + 1 < aOffsets.size() && !counter.Full(); ++i) {
    if (aOffsets[i + 1] <= aOffsets[i]) continue;
    const TFontReader record = aTable.SubReader(size_t{aDataArrayOffset} + aOffsets[i], aOffsets[i + 1] - aOffsets[i]);
    if (!record.Failed()) counter.ScanRecord(record);
  }
  if (counter.Full()) RaiseTooManyLocations();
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
