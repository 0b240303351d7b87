/*
 * Splits the outlines of a font into seven streams held in memory and then writes them behind a
 * header that lists their sizes. Glyphs are added one by one in index order, since the streams
 * carry no glyph numbers and a decoder pairs them by order alone. The box bitmap is collected
 * apart from the boxes because it has to precede them. ReadGlyphRecordBoxes supplies the boxes of
 * an existing glyf table, against which the writer decides which simple glyphs need an explicit
 * box.
 */
#include "fontio/woff2_glyf_transform.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "container/font_container.h"
#include "container/glyph_layers.h"
#include "fontdata/font_exception.h"
#include "fontdata/font_reader.h"
#include "fontdata/font_stream.h"
#include "fontdata/woff2_integers.h"
#include "fontio/woff2_encoding.h"
#include "foundation/rounding.h"
#include "outline/outline_base.h"

namespace glyphtide {

namespace {

// Clamping makes the later casts to int16_t lossless.
int32_t RoundedInt16(double aValue) { return std::clamp(RoundToInt(aValue), -32768, 32767); }

using TBox = std::array<int16_t, 4>;

// Used for one table: AddGlyph for each index from 0 upwards without gaps, then Write once. The
// target is not touched before Write, so an exception from a bad glyph leaves it as it was.
class TTransformWriter {
 public:
  explicit TTransformWriter(const TGlyphRecordBoxes* aBoxes) : fBoxes(aBoxes) {}
  void AddGlyph(const TOutlineBase* aOutline, int32_t aIndex);
  void FinishBitmap(int32_t aGlyphCount);
  TWOFF2GlyfStreams Write(int32_t aGlyphCount, int16_t aIndexFormat, TStream& aTarget);

 private:
  void AddSimple(const TOutlineBase& aOutline, int32_t aIndex);
  void AddComposite(const TOutlineBase& aOutline, int32_t aIndex);
  void AddInstructions(const TOutlineBase& aOutline);
  std::optional<TBox> RecordBox(int32_t aIndex) const;
  void AddBox(const TBox& aBox, int32_t aIndex);

  const TGlyphRecordBoxes* fBoxes;  // not owned, may be nil
  std::array<TMemoryStream, TWOFF2GlyfStreams::kCount> fStreams;
  TMemoryStream fBitmap;
  // Bits of the glyphs since the last full byte, the lowest index in the highest bit.
  uint8_t fBitmapByte = 0;
};

void TTransformWriter::AddGlyph(const TOutlineBase* aOutline, int32_t aIndex) {
  TStream& counts = fStreams[TWOFF2GlyfStreams::nContour];
  // A glyph without an outline is written like an empty one: a contour count of 0 and nothing in
  // the other streams.
  const TGlyphType type = aOutline != nullptr ? aOutline->GlyphType() : gtEmpty;
  switch (type) {
    case gtEmpty:
      WriteUInt16BE(counts, 0);
      break;
    case gtSimple:
      WriteUInt16BE(counts, aOutline->Elements().Count());
      AddSimple(*aOutline, aIndex);
      break;
    case gtComposite:
      // Stored as 0xFFFF, the count that marks a composite.
      WriteUInt16BE(counts, -1);
      AddComposite(*aOutline, aIndex);
      break;
    case gtHybrid:
      RaiseFontExceptionFmt(u"Glyph %d has both contours and composite glyph members, which WOFF 2.0 cannot hold",
                            {aIndex});
  }
  // Index 7, 15 and so on complete a bitmap byte. It is written even when no bit is set, because a
  // byte's position tells which glyphs it covers.
  if (aIndex % 8 == 7) FinishBitmap(aIndex + 1);
}

std::optional<TBox> TTransformWriter::RecordBox(int32_t aIndex) const {
  // A missing table, an index beyond it and a record without a box all look the same to the
  // callers.
  if (fBoxes == nullptr || aIndex >= static_cast<int32_t>(fBoxes->size())) return std::nullopt;
  return (*fBoxes)[static_cast<size_t>(aIndex)];
}

void TTransformWriter::AddBox(const TBox& aBox, int32_t aIndex) {
  // Glyph 10 sets 0x80 >> 2 = 0x20 in the second byte. Boxes are appended in the same order as the
  // bits, which is how a decoder matches them.
  fBitmapByte |= static_cast<uint8_t>(0x80 >> (aIndex % 8));
  TStream& boxes = fStreams[TWOFF2GlyfStreams::bbox];
  for (int16_t value : aBox) WriteUInt16BE(boxes, static_cast<uint16_t>(value));
}

void TTransformWriter::AddSimple(const TOutlineBase& aOutline, int32_t aIndex) {
  TStream& points = fStreams[TWOFF2GlyfStreams::nPoints];
  TStream& flags = fStreams[TWOFF2GlyfStreams::flag];
  TStream& glyph = fStreams[TWOFF2GlyfStreams::glyph];
  const TOutlineElements& elements = aOutline.Elements();
  if (elements.Count() > 32767)
    RaiseFontExceptionFmt(u"Glyph %s has %d contours; glyf data holds at most 32767",
                          {aOutline.GlyphNameForMessages(), elements.Count()});
  // Not reset between contours: the first point of a contour is a step from the last point of the
  // one before, and the glyph's first point a step from the origin.
  int32_t lastX = 0, lastY = 0;
  // The box a decoder computes from the points.
  TBox points16 = {32767, 32767, -32768, -32768};
  for (int32_t e = 0; e < elements.Count(); ++e) {
    const TContour& contour = elements[e]->AsPath()->Contour();
    Write255UInt16(points, contour.Count());
    for (const TTrueTypePoint* p : contour) {
      // Rounding comes before the subtraction, so rounding errors do not add up along the contour.
      // Both values lie within 16 bits, so a step is at most 65535 and EncodeTriplet always finds
      // a row.
      const int32_t x = RoundedInt16(p->Coordinate.X), y = RoundedInt16(p->Coordinate.Y);
      const TWOFF2Triplet triplet = EncodeTriplet(x - lastX, y - lastY);
      // The high bit marks an off-curve point; the lower seven hold the triplet index.
      const uint8_t flag = static_cast<uint8_t>(triplet.Index + (p->OnCurve ? 0 : 128));
      flags.WriteBuffer(&flag, 1);
      uint8_t bytes[4];
      // High byte first: a value of 0x0123 in two bytes goes out as 01 23.
      for (int32_t b = 0; b < triplet.ByteCount; ++b)
        bytes[b] = static_cast<uint8_t>(triplet.Value >> (8 * (triplet.ByteCount - 1 - b)));
      glyph.WriteBuffer(bytes, triplet.ByteCount);
      lastX = x;
      lastY = y;
      // The start values are inside out, so the first point sets all four sides.
      points16 = {static_cast<int16_t>(std::min<int32_t>(points16[0], x)),
                  static_cast<int16_t>(std::min<int32_t>(points16[1], y)),
                  static_cast<int16_t>(std::max<int32_t>(points16[2], x)),
                  static_cast<int16_t>(std::max<int32_t>(points16[3], y))};
    }
  }
  // The length follows the glyph's coordinates in the glyph stream, even when it is 0, while the
  // instruction bytes go to a stream of their own.
  Write255UInt16(glyph, aOutline.SizeOfInstructions());
  AddInstructions(aOutline);
  // Without a bit in the bitmap a decoder uses the box of the points, so a box is spent only where
  // the record held another.
  if (const std::optional<TBox> stored = RecordBox(aIndex); stored && *stored != points16) AddBox(*stored, aIndex);
}

void TTransformWriter::AddComposite(const TOutlineBase& aOutline, int32_t aIndex) {
  aOutline.SaveToStreamWoffComposite(fStreams[TWOFF2GlyfStreams::composite]);
  // Unlike a simple glyph, a composite gets a length only when it has hinting data.
  if (aOutline.HasHintingData()) {
    Write255UInt16(fStreams[TWOFF2GlyfStreams::glyph], aOutline.SizeOfInstructions());
    AddInstructions(aOutline);
  }
  if (const std::optional<TBox> stored = RecordBox(aIndex)) {
    AddBox(*stored, aIndex);
    return;
  }
  // A composite has no points of its own to compute a box from, so one is always written. Top
  // fills the yMin place and Bottom the yMax place.
  const TDoubleRect box = aOutline.BoundingBox();
  AddBox({static_cast<int16_t>(RoundedInt16(box.Left)), static_cast<int16_t>(RoundedInt16(box.Top)),
          static_cast<int16_t>(RoundedInt16(box.Right)), static_cast<int16_t>(RoundedInt16(box.Bottom))},
         aIndex);
}

void TTransformWriter::AddInstructions(const TOutlineBase& aOutline) {
  const std::vector<uint8_t>& bytes = aOutline.InstructionStream();
  if (bytes.size() > 65535)
    RaiseFontExceptionFmt(u"Glyph %s has %d instruction bytes; glyf data holds at most 65535",
                          {aOutline.GlyphNameForMessages(), static_cast<long long>(bytes.size())});
  fStreams[TWOFF2GlyfStreams::instruction].WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
}

void TTransformWriter::FinishBitmap(int32_t aGlyphCount) {
  // Does nothing when the bitmap already covers aGlyphCount. After 8 glyphs the byte is out and
  // the call from Write adds none; after 10 it adds the second byte with two bits in use.
  if (fBitmap.Size() * 8 >= aGlyphCount) return;
  fBitmap.WriteBuffer(&fBitmapByte, 1);
  fBitmapByte = 0;
}

TWOFF2GlyfStreams TTransformWriter::Write(int32_t aGlyphCount, int16_t aIndexFormat, TStream& aTarget) {
  FinishBitmap(aGlyphCount);
  static constexpr uint8_t kZeros[3] = {};
  // The bitmap is filled up to a multiple of 4 bytes: 10 glyphs need 2 bytes and get 2 zeros, and
  // the outer remainder adds nothing to a full one.
  fBitmap.WriteBuffer(kZeros, (4 - fBitmap.Size() % 4) % 4);
  TWOFF2GlyfStreams result;
  // The sizes are taken before anything is written because they stand in the header, ahead of the
  // streams.
  for (int32_t s = 0; s < TWOFF2GlyfStreams::kCount; ++s) result.Sizes[s] = fStreams[s].Size();
  result.Sizes[TWOFF2GlyfStreams::bbox] += fBitmap.Size();
  WriteUInt16BE(aTarget, 0);  // version
  WriteUInt16BE(aTarget, 0);  // optionFlags
  WriteUInt16BE(aTarget, aGlyphCount);
  WriteUInt16BE(aTarget, aIndexFormat);
  for (int64_t size : result.Sizes) WriteUInt32BE(aTarget, static_cast<uint32_t>(size));
  for (int32_t s = 0; s < TWOFF2GlyfStreams::kCount; ++s) {
    if (s == TWOFF2GlyfStreams::bbox) fBitmap.SaveToStream(aTarget);
    fStreams[s].SaveToStream(aTarget);
  }
  return result;
}

}  // namespace

TGlyphRecordBoxes ReadGlyphRecordBoxes(const std::vector<uint8_t>& aGlyf, const std::vector<uint32_t>& aLocaOffsets) {
  // The loca table has one offset more than there are glyphs, since each record ends where the
  // next begins.
  TGlyphRecordBoxes boxes(aLocaOffsets.empty() ? 0 : aLocaOffsets.size() - 1);
  const TFontReader glyf(aGlyf);
  for (size_t i = 0; i < boxes.size(); ++i) {
    // Equal offsets mean an empty glyph; falling ones are passed over too, which keeps the
    // subtraction below from wrapping.
    if (aLocaOffsets[i + 1] <= aLocaOffsets[i]) continue;
    TFontReader record = glyf.SubReader(aLocaOffsets[i], aLocaOffsets[i + 1] - aLocaOffsets[i]);
    record.Skip(2);  // numberOfContours
    TBox box{};
    for (int16_t& value : box) value = record.ReadInt16();
    // The box is stored only after all reads succeeded, so a short record leaves no half-filled
    // one.
    if (!record.Failed()) boxes[i] = box;
  }
  return boxes;
}

TWOFF2GlyfStreams WriteWOFF2TransformedGlyf(const TFontContainer& aFont, int16_t aIndexFormat, TStream& aTarget,
                                            const TGlyphRecordBoxes* aBoxes) {
  const int32_t count = aFont.Count();
  // The glyph count is a 16-bit field in the header.
  if (count > 65535) RaiseFontException(u"Can't save font files with more than 65535 glyphs.");
  TTransformWriter writer(aBoxes);
  for (int32_t i = 0; i < count; ++i) writer.AddGlyph(aFont.Glyph(i)->Layers()->MainOutline(), i);
  return writer.Write(count, aIndexFormat, aTarget);
}

}  // namespace glyphtide
