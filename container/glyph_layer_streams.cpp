/*
 * Reads and writes one glyph layer in two binary layouts. The TL14 form is a plain sequence whose
 * reader must follow the writer's order exactly. The universal form starts with a table of
 * offsets, so a reader can seek straight to the tag, outline, decomposed outline, mask or metrics
 * and take only the parts its flags ask for. Offsets count from the start of the record, which
 * lets it sit anywhere in a larger stream.
 */
#include <array>

#include "container/font_container.h"
#include "container/glyph_layer_kinds.h"
#include "container/glyph_layer_selection.h"
#include "fontdata/project_stream_values.h"
#include "foundation/streams.h"

namespace glyphtide {

namespace {

constexpr int32_t kUniversalOffsetCount = 5;
constexpr int64_t kUniversalHeaderSize = kUniversalOffsetCount * 4;

// The values index the offset table and so fix its order in the stream; reordering them changes
// the format.
enum TUniversalPart { upTag, upOutline, upDecomposed, upMask, upMetrics };

// Seeks to a part of the record; an offset inside the offset table or past
// the stream raises.
void SeekPart(TStream& aStream, int64_t aStart, int32_t aOffset) {
  // The smallest accepted offset is 20, just behind the five four-byte entries. An offset exactly
  // at the stream's end passes: with a start of 100 and a size of 200, 100 is accepted and 101
  // raises.
  if (aOffset < kUniversalHeaderSize || aStart + aOffset > aStream.Size())
    throw EReadError(u"Layer record holds an offset outside the record");
  aStream.SetPosition(aStart + aOffset);
}

}  // namespace

// --- generation 14

void TGlyphLayerNew::SaveToStreamTL14(TStream& aStream) const {
  TagObject().SaveToStream(aStream);
  SaveOutlineToStream(aStream);
  MaskOutline().PreciseSaveToStreamEx(aStream);
  Metrics().SaveToStreamTL14(aStream);
}

void TGlyphLayerNew::LoadFromStreamTL14(TStream& aStream, int32_t aVersion) {
  TagObject().LoadFromStream(aStream);
  LoadOutlineFromStream(aStream, aVersion);
  // Streams up to version 9 go straight from outline to metrics; reading a mask there would
  // consume metrics bytes.
  if (aVersion > 9) MaskOutline().PreciseLoadFromStreamEx(aStream, aVersion);
  Metrics().LoadFromStreamTL14(aStream, aVersion);
}

void TGlyphLayerNew::LoadMaskFromStream(TStream& aStream) { MaskOutline().PreciseLoadFromStreamEx(aStream, 20); }

void TGlyphLayerNew::SaveMaskToStream(TStream& aStream) const { MaskOutline().PreciseSaveToStreamEx(aStream); }

// --- universal record

void TGlyphLayerNew::SaveToUniversalStream(TStream& aStream) const {
  const int64_t start = aStream.Position();
  std::array<int32_t, kUniversalOffsetCount> offsets{};
  // Zeros hold the table's place until the offsets are known. With a 12-byte tag, upTag becomes 20
  // and upOutline 32.
  for (int32_t offset : offsets) WriteInteger(aStream, offset);
  auto mark = [&](TUniversalPart aPart) { offsets[aPart] = static_cast<int32_t>(aStream.Position() - start); };
  mark(upTag);
  TagObject().SaveToStream(aStream);
  mark(upOutline);
  Main().SaveToUniversalStream(aStream);
  if (Outline().HasComposites()) {
    mark(upDecomposed);
    // Decomposes into a temporary outline, so saving leaves the layer's own components as they
    // are.
    TOutlineBase decomposed(const_cast<TGlyphLayerNew*>(this));
    Outline().Elements().Decompose(decomposed.Elements());
    decomposed.SaveToUniversalStream(aStream);
  } else {
    // Without composites both entries point at the same data, so a reader may ask for either.
    offsets[upDecomposed] = offsets[upOutline];
  }
  mark(upMask);
  Mask().SaveToUniversalStream(aStream);
  mark(upMetrics);
  Metrics().SaveToUniversalStream(aStream);
  // Go back to fill in the table, then move to the stream's end so that the next write does not
  // overwrite the record.
  aStream.SetPosition(start);
  for (int32_t offset : offsets) WriteInteger(aStream, offset);
  aStream.Seek(0, soEnd);
}

void TGlyphLayerNew::LoadFromUniversalStream(TStream& aStream, bool aSameFont, double aScale,
                                             TGlyphPropertyFlags aGlyphPropertyFlags,
                                             TMetricsPropertyFlags aMetricsPropertyFlags) {
  const int64_t start = aStream.Position();
  if (aStream.Remaining() < kUniversalHeaderSize) throw EReadError(u"Layer record ends before its offsets");
  std::array<int32_t, kUniversalOffsetCount> offsets{};
  for (int32_t& offset : offsets) offset = ReadInteger(aStream);
  if (aGlyphPropertyFlags.Contains(gpNoteTagExport)) {
    SeekPart(aStream, start, offsets[upTag]);
    TFontContainer* font = FontContainer();
    TTagObject tag(font != nullptr ? &font->Tags() : nullptr);
    tag.LoadFromStream(aStream);
    // An indexed tag is carried over by colour: ForceColor supplies the index in this font's own
    // tag list.
    if (tag.TagType() == ttIndex && font != nullptr)
      TagObject().SetTagIndex(font->Tags().ForceColor(tag.TagColor()));
    else
      TagObject().Assign(tag);
  }
  if (aGlyphPropertyFlags.Contains(gpOutline)) {
    SeekPart(aStream, start, offsets[aGlyphPropertyFlags.Contains(gpOutlineDecomposed) ? upDecomposed : upOutline]);
    Main().LoadFromUniversalStream(aStream, aSameFont, aScale);
    // The selection holds indices into the outline that was just replaced.
    OwnSelection().Clear();
  }
  if (aGlyphPropertyFlags.Contains(gpMask) && offsets[upMask] > 0) {
    SeekPart(aStream, start, offsets[upMask]);
    Mask().LoadFromUniversalStream(aStream, aSameFont, aScale);
  }
  // Metrics are visited whatever the flags say; the flags are passed on for Metrics() to apply.
  SeekPart(aStream, start, offsets[upMetrics]);
  Metrics().LoadFromUniversalStream(aStream, aScale, aGlyphPropertyFlags, aMetricsPropertyFlags);
}

}  // namespace glyphtide
