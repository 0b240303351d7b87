// gvar: every glyph's record into one scratch stream with the shared tuples
// it collects, then the header, the offsets in the format the data need,
// the shared tuples and the records.
#include <vector>

#include "container/font_container.h"
#include "container/glyph_layer_interpolator.h"
#include "container/glyph_layers.h"
#include "fontdata/font_exception.h"
#include "fontdata/font_stream.h"
#include "fontio/var_exporter.h"
#include "variations/tuple_variation_headers.h"
#include "variations/var_tuples.h"
#include "variations/variation_axes.h"

namespace glyphtide {

namespace {

constexpr size_t kGvarHeaderSize = 20;
// From here on the offsets are 32-bit (16-bit ones hold offset / 2).
constexpr size_t kLongOffsetsFrom = 0x20000;

// Record i runs from the previous end, or 0 for the first glyph, to fEnds[i]; two equal ends mean
// a glyph without variation data.
struct TGlyphRecords {
  TMemoryStream fData;
  std::vector<size_t> fEnds;  // where each glyph's record ends in fData
  TVarTuples fSharedTuples;
};

void CollectRecords(TFontContainer& aFont, TGlyphRecords& aRecords) {
  aRecords.fEnds.reserve(static_cast<size_t>(aFont.Count()));
  for (int32_t i = 0; i < aFont.Count(); ++i) {
    TTupleVariationHeaders* headers = aFont.Glyph(i)->Layers()->Interpolator().TupleVariationHeaders();
    if (headers != nullptr) headers->SaveToStream(aRecords.fData, aRecords.fSharedTuples);
    // Pushed for glyphs without headers as well, because the position in fEnds is the glyph index.
    aRecords.fEnds.push_back(static_cast<size_t>(aRecords.fData.Size()));
  }
}

// The data with every odd record padded to an even length reach the
// 16-bit offsets' limit.
bool NeedsLongOffsets(const std::vector<size_t>& aEnds) {
  size_t padded = 0;
  size_t start = 0;
  for (size_t end : aEnds) {
    // Records of 3, 4 and 5 bytes count as 4 + 4 + 6 = 14. Below 0x20000 the largest padded offset
    // is 0x1FFFE, whose half, 0xFFFF, just fits 16 bits.
    padded += end - start + (end - start) % 2;
    start = end;
  }
  const size_t last = aEnds.empty() ? 0 : aEnds.back();
  return last >= kLongOffsetsFrom || padded >= kLongOffsetsFrom;
}

// Writes one offset more than there are glyphs, so that the last record has an end. Ends 3, 7 and
// 12 give 0, 3, 7, 12 in the long form and 0, 2, 4, 7 in the short one.
void WriteOffsets(TStream& aStream, const std::vector<size_t>& aEnds, bool aLong) {
  size_t start = 0;
  size_t offset = 0;
  auto write = [&](size_t aOffset) {
    if (aLong)
      WriteUInt32BE(aStream, static_cast<uint32_t>(aOffset));
    else
      WriteUInt16BE(aStream, static_cast<int32_t>(aOffset / 2));
  };
  write(0);
  for (size_t end : aEnds) {
    const size_t length = end - start;
    // The short form counts the pad byte that WriteRecords adds after an odd record; both have to
    // apply the same rule or later glyphs would read from the wrong place.
    offset += aLong ? length : length + length % 2;
    write(offset);
    start = end;
  }
}

void WriteRecords(TStream& aStream, const TGlyphRecords& aRecords, bool aLong) {
  const uint8_t* data = aRecords.fData.Memory();
  size_t start = 0;
  for (size_t end : aRecords.fEnds) {
    const size_t length = end - start;
    if (length > 0) aStream.WriteBuffer(data + start, static_cast<int64_t>(length));
    if (!aLong && length % 2 == 1) WriteByte(aStream, 0);
    start = end;
  }
}

}  // namespace

void TVarExporter::SaveToStreamGvar(TStream& aStream) {
  TVariationAxes& axes = fFontContainer.VariationAxes();
  axes.RebuildIds();
  const int32_t axisCount = axes.Used();
  TGlyphRecords records;
  // Has to run before anything is written: the shared tuple count, the offset format and both
  // header offsets depend on the finished records.
  CollectRecords(fFontContainer, records);
  const int32_t sharedCount = records.fSharedTuples.Count();
  // The count is stored in a 16-bit header field.
  if (sharedCount > 0xFFFF) RaiseFontExceptionFmt(u"gvar: too many shared tuples (%d)", {sharedCount});
  const bool longOffsets = NeedsLongOffsets(records.fEnds);
  const size_t offsetsSize = (records.fEnds.size() + 1) * (longOffsets ? 4 : 2);
  // Each shared tuple takes 2 bytes per used axis.
  const size_t sharedSize = 2 * static_cast<size_t>(axisCount) * static_cast<size_t>(sharedCount);
  WriteUInt16BE(aStream, 1);
  WriteUInt16BE(aStream, 0);
  WriteUInt16BE(aStream, axisCount);
  WriteUInt16BE(aStream, sharedCount);
  WriteUInt32BE(aStream, static_cast<uint32_t>(kGvarHeaderSize + offsetsSize));
  WriteUInt16BE(aStream, static_cast<int32_t>(records.fEnds.size()));
  WriteUInt16BE(aStream, longOffsets ? 1 : 0);
  // Where the records start. Three glyphs with short offsets, two axes and one shared tuple give
  // 20 + 8 + 4 = 32, with the shared tuples at 28.
  WriteUInt32BE(aStream, static_cast<uint32_t>(kGvarHeaderSize + offsetsSize + sharedSize));
  WriteOffsets(aStream, records.fEnds, longOffsets);
  records.fSharedTuples.SaveToStream(aStream);
  WriteRecords(aStream, records, longOffsets);
}

}  // namespace glyphtide
