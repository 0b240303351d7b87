/*
 * Reads the glyph variations in two passes and later turns them into layers one glyph at a time.
 * The first pass walks only the tuple headers and adds up what the import would cost, so an
 * oversized table is refused before its deltas take memory. The second decodes each record once to
 * prove it readable, notes the distinct locations it names and keeps only its place in a copy of
 * the table. GenerateGlyphLayers decodes that record again, by which time the masters must exist,
 * since it looks them up by tuple. Both passes and the layer step depend on the shared tuples kept
 * in fSharedTuples.
 */
#include <algorithm>
#include <set>
#include <span>
#include <vector>

#include "container/font_container.h"
#include "container/glyph_variation_layers.h"
#include "fontdata/font_reader.h"
#include "fontdata/warning_collector.h"
#include "fontio/var_importer.h"
#include "fontio/var_importer_glyphs.h"
#include "variations/font_master.h"
#include "variations/font_masters.h"
#include "variations/tuple_variation_header.h"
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
  // Counts from the start of the table; the glyph offsets in turn count from here.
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
  // One more than the glyphs, because a record ends where the next begins and the last glyph needs
  // an end too.
  const size_t count = size_t(aHeader.fGlyphCount) + 1;
  std::vector<uint32_t> offsets(count);
  bool read;
  if (aHeader.fFlags & kLongOffsetsFlag) {
    read = aReader.ReadUInt32Array(offsets.data(), count);
  } else {
    std::vector<uint16_t> shortOffsets(count);
    read = aReader.ReadUInt16Array(shortOffsets.data(), count);
    // Short offsets are stored halved: a stored 5 means byte 10.
    for (size_t i = 0; i < count; ++i) offsets[i] = 2u * shortOffsets[i];
  }
  if (!read) RaiseFontException(u"gvar: the glyph variation data offsets pass the end of the table");
  return offsets;
}

// A table without shared tuples may have any offset here, since the offset is tested only when the
// count is above 0. A tuple header that then refers to a shared tuple fails later, in the reading
// of its glyph.
void ReadSharedTuples(const TFontReader& aTable, const TGvarHeader& aHeader, TVarTuples& aShared) {
  TFontReader reader = aTable.SubReaderFrom(aHeader.fSharedTuplesOffset);
  if (aHeader.fSharedTupleCount > 0 &&
      (reader.Failed() || !aShared.LoadFromStream(reader, aHeader.fSharedTupleCount, aHeader.fAxisCount)))
    RaiseFontExceptionFmt(u"gvar: the %d shared tuples pass the end of the table",
                          {int32_t(aHeader.fSharedTupleCount)});
}

// The header bits of a GlyphVariationData record and its tuple headers.
constexpr uint16_t kTupleCountMask = 0x0FFF;
constexpr uint16_t kEmbeddedPeakTuple = 0x8000;
constexpr uint16_t kIntermediateRegion = 0x4000;
constexpr uint16_t kTupleIndexMask = 0x0FFF;

// What the glyphs' headers ask of the import, counted from the headers
// alone before any delta is decoded: the distinct locations (start, peak
// and end tuples, the default among them), the entries of the layers the
// masters at them get, the decoded deltas of the largest glyph, and the
// work of computing the layers. A record that cannot be read is left for
// the full reading to report.
class TVariationCostCounter {
 public:
  TVariationCostCounter(const TVarTuples& aShared, int32_t aAxisCount)
      : fShared(aShared), fAxisCount(aAxisCount), fDefault(static_cast<size_t>(aAxisCount), 0) {
    // The default takes one of the places, so a font can name kMaxImportedMasters - 1 locations
    // besides it.
    fSeen.insert(fDefault);
  }

  bool TooManyLocations() const { return fSeen.size() > size_t{kMaxImportedMasters}; }
  bool Refused() const {
    return TooManyLocations() || LayerEntries() > kMaxImportedLayerEntries || fWork > kMaxImportedDeltaWork;
  }
  // Layers of all glyphs add up because they stay, but decoded deltas are held for one glyph at a
  // time, so only the largest glyph's count.
  int64_t LayerEntries() const { return fLayerEntries + fLargestGlyphDeltas; }
  int64_t Work() const { return fWork; }
  int64_t Layers() const { return fLayers; }

  void ScanRecord(TFontReader aRecord, int64_t aEntries) {
    const uint16_t count = aRecord.ReadUInt16() & kTupleCountMask;
    aRecord.ReadUInt16();  // dataOffset
    std::set<TLocationKey> layers;  // of this glyph, other than the default
    int64_t headers = 0;
    TLocationKey peak, start, end;
    // Stopping at too many locations bounds fSeen even when a single record names thousands of
    // them.
    for (uint16_t i = 0; i < count && !aRecord.Failed() && !TooManyLocations(); ++i) {
      // The headers counted before an unreadable one still enter the totals below.
      if (!ReadHeader(aRecord, peak, start, end)) break;
      ++headers;
      for (const TLocationKey* key : {&peak, &start, &end}) {
        fSeen.insert(*key);
        // The default location gets no new layer, so it counts in fSeen but not here.
        if (*key != fDefault) layers.insert(*key);
      }
    }
    const auto layerCount = static_cast<int64_t>(layers.size());
    fLayers += layerCount;
    fLayerEntries += layerCount * (aEntries + kLayerUpkeepEntries);
    // For 2 headers, 3 layers and 50 entries: 3 * (50 + 32) = 246 layer entries, 2 * 50 = 100
    // deltas and 3 * 2 * (50 + 16) = 396 steps of work.
    fLargestGlyphDeltas = std::max(fLargestGlyphDeltas, headers * aEntries);
    // At least one layer is assumed, so a glyph whose tuples all sit at the default still costs
    // something for its headers.
    fWork += std::max<int64_t>(layerCount, 1) * headers * (aEntries + kTupleUpkeepEntries);
  }

 private:
  // Reads one tuple header and gives its three locations as keys; false when it is cut short or
  // names a shared tuple that does not exist. The fields must be read in this order, as an
  // embedded peak and then the start and end tuples follow the index directly.
  bool ReadHeader(TFontReader& aRecord, TLocationKey& aPeak, TLocationKey& aStart, TLocationKey& aEnd) {
    aRecord.ReadUInt16();  // variationDataSize
    const uint16_t tupleIndex = aRecord.ReadUInt16();
    if (tupleIndex & kEmbeddedPeakTuple) {
      if (!ReadKey(aRecord, aPeak)) return false;
    } else {
      const int32_t index = tupleIndex & kTupleIndexMask;
      if (aRecord.Failed() || index >= fShared.Count()) return false;
      aPeak = LocationKey(fShared.Items(index));
    }
    if (tupleIndex & kIntermediateRegion) return ReadKey(aRecord, aStart) && ReadKey(aRecord, aEnd);
    aStart.clear();
    aEnd.clear();
    // Without an intermediate region each axis spans from 0 to the peak. A peak of (1, -1) gives
    // start (0, -1) and end (1, 0), hence two more locations; a peak of (1, 1) gives the default
    // and itself, hence none.
    for (int64_t p : aPeak) {
      aStart.push_back(p > 0 ? 0 : p);
      aEnd.push_back(p > 0 ? p : 0);
    }
    return true;
  }
  bool ReadKey(TFontReader& aRecord, TLocationKey& aKey) {
    aKey.clear();
    if (!aRecord.CheckRecords(static_cast<size_t>(fAxisCount), 2)) return false;
    for (int32_t a = 0; a < fAxisCount; ++a) aKey.push_back(CoordinateKey(aRecord.ReadF2Dot14()));
    return true;
  }

  const TVarTuples& fShared;
  int32_t fAxisCount;
  TLocationKey fDefault;
  std::set<TLocationKey> fSeen;
  int64_t fLayers = 0;
  int64_t fLayerEntries = 0;
  int64_t fLargestGlyphDeltas = 0;
  int64_t fWork = 0;
};

// The record read whole, as the layers will read it, and its locations
// noted; the decoded deltas are dropped again. False (warning) when it
// cannot be read.
bool ReadGlyphLocations(TGlyphLayers& aGlyph, TFontReader aRecord, const TVarTuples& aShared,
                        std::set<TLocationKey>& aSeen, std::vector<TVarTuple>& aLocations) {
  TImportedGlyphVariations glyph(aGlyph);
  try {
    // The whole record is decoded before any location is noted, so a record that raises leaves
    // aSeen and aLocations unchanged.
    glyph.fHeaders->LoadFromStream(aRecord, aShared);
  } catch (const Exception& e) {
    TWarningCollector::Add(e.Message() + u"; the glyph keeps its default outline.");
    return false;
  }
  for (const auto& header : *glyph.fHeaders)
    for (const TVarTuple* tuple : {&header->PeakTuple(), &header->StartTuple(), &header->EndTuple()})
      if (aSeen.insert(LocationKey(*tuple)).second) aLocations.push_back(*tuple);
  return true;
}

}  // namespace

void TVarImporter::LoadFromStreamGvar(std::span<const uint8_t> aTable) {
  if (fStatic) return;
  TFontReader table(aTable);
  TFontReader reader = table;
  const TGvarHeader header = ReadGvarHeader(reader);
  // Tuples are read with one coordinate per axis of the table, so a count that differs from the
  // container's used axes would pair values with the wrong axes.
  if (header.fAxisCount != fFontContainer->VariationAxes().Used())
    RaiseError(u"Unexpected value for AxisCount in gvar");
  // With equal counts, each index of the loops below is also a valid glyph of the container.
  if (header.fGlyphCount != fFontContainer->Count()) RaiseError(u"Unexpected value for GlyphCount in gvar");
  const std::vector<uint32_t> offsets = ReadGlyphOffsets(reader, header);
  fSharedTuples = std::make_unique<TVarTuples>();
  ReadSharedTuples(table, header, *fSharedTuples);
  // Has to come after the shared tuples are read, since headers refer to them by index, and before
  // the loop below, which decodes deltas.
  CheckVariationCost(table, header.fDataArrayOffset, offsets);

  // The span belongs to the caller, so the bytes are copied for the later decoding; the offsets in
  // fGlyphRecords count from the start of this copy.
  fGvarBytes.assign(aTable.begin(), aTable.end());
  fGlyphRecords.assign(header.fGlyphCount, TGvarRecord{});
  fGlyphLocations.clear();
  std::set<TLocationKey> seen;
  for (int32_t i = 0; i < header.fGlyphCount; ++i) {
    const uint32_t start = offsets[size_t(i)], end = offsets[size_t(i) + 1];
    // Equal offsets are the normal form of a glyph without variations, so no warning is given.
    if (end == start) continue;
    if (end < start) {
      const TImportedGlyphVariations glyph(*fFontContainer->Items(i)->Layers());
      WarnGlyphSkipped(glyph, SafeFormat(u"its data offsets decrease (%u, %u)", {start, end}));
      continue;
    }
    const size_t offset = size_t(header.fDataArrayOffset) + start;
    const TFontReader record = table.SubReader(offset, end - start);
    if (record.Failed()) {
      const TImportedGlyphVariations glyph(*fFontContainer->Items(i)->Layers());
      WarnGlyphSkipped(glyph, u"its data pass the end of the table");
      continue;
    }
    // The place is kept only for a record that decoded whole; for the others the entry stays
    // empty.
    if (ReadGlyphLocations(*fFontContainer->Items(i)->Layers(), record, *fSharedTuples, seen, fGlyphLocations))
      fGlyphRecords[size_t(i)] = {offset, end - start};
  }
}

// The limits, checked on the headers before the deltas of any glyph are
// decoded.
void TVarImporter::CheckVariationCost(const TFontReader& aTable, uint32_t aDataArrayOffset,
                                      const std::vector<uint32_t>& aOffsets) const {
  TVariationCostCounter counter(*fSharedTuples, fFontContainer->VariationAxes().Used());
  // The scan ends as soon as a limit is passed, so the layer count in the messages below is a
  // lower bound, hence their "or more".
  for (size_t i = 0; i + 1 < aOffsets.size() && !counter.Refused(); ++i) {
    // Decreasing offsets are passed over quietly here; LoadFromStreamGvar warns about them in its
    // own loop.
    if (aOffsets[i + 1] <= aOffsets[i]) continue;
    const TFontReader record = aTable.SubReader(size_t{aDataArrayOffset} + aOffsets[i], aOffsets[i + 1] - aOffsets[i]);
    const TGlyphVariationLayers glyph(*fFontContainer->Items(static_cast<int32_t>(i))->Layers());
    if (!record.Failed()) counter.ScanRecord(record, VariationEntryCount(&glyph));
  }
  if (counter.TooManyLocations()) RaiseTooManyLocations();
  if (counter.LayerEntries() > kMaxImportedLayerEntries)
    RaiseError(
        u"The glyph variations of this font are too large to import: %d or more glyph layers would hold more "
        u"than %d points (%d for each layer's upkeep counted in).",
        {counter.Layers(), kMaxImportedLayerEntries, kLayerUpkeepEntries});
  if (counter.Work() > kMaxImportedDeltaWork)
    RaiseError(
        u"The glyph variations of this font take too long to import: %d or more glyph layers would take more "
        u"than %d steps to compute (per glyph its tuples times its layers times its points).",
        {counter.Layers(), kMaxImportedDeltaWork});
}

// The layers of the masters the glyph's headers name, each made once.
void TVarImporter::GenerateGlyphLayers(int32_t aGlyphIndex) {
  // Kept records were already read once by the same LoadFromStream with the same shared tuples;
  // decoding again spares holding the deltas of all glyphs in between.
  const TGvarRecord& where = fGlyphRecords[static_cast<size_t>(aGlyphIndex)];
  TFontReader record(std::span<const uint8_t>(fGvarBytes).subspan(where.fOffset, where.fSize));
  TImportedGlyphVariations glyph(*fFontContainer->Items(aGlyphIndex)->Layers());
  glyph.fHeaders->LoadFromStream(record, *fSharedTuples);
  const TFontMasters& masters = fFontContainer->FontMasters();
  // Several headers often share a location, such as a start at the default, so the masters already
  // handled are remembered by address.
  std::set<const TFontMaster*> done;
  for (const auto& header : *glyph.fHeaders) {
    for (const TVarTuple* tuple : {&header->PeakTuple(), &header->StartTuple(), &header->EndTuple()}) {
      TFontMaster* master = nullptr;
      // The order of the two tests matters: a tuple without a master must neither enter the set
      // nor reach the dereference below.
      if (!masters.FindByTuple(*tuple, master) || !done.insert(master).second) continue;
      glyph.fHeaders->GenerateLayer(*master);
    }
  }
}

}  // namespace glyphtide
