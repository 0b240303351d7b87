// The precise, project and universal streams of an outline.
#include "fontdata/font_exception.h"
#include "fontdata/font_stream.h"
#include "fontdata/project_stream_values.h"
#include "foundation/streams.h"
#include "outline/outline_base.h"

namespace glyphtide {

namespace {

// The legacy member record: uint16, 5 bytes, 6 doubles, 2 x int16, 3 bytes.
constexpr int64_t kLegacyMemberSize = 2 + 5 + 6 * 8 + 4 + 3;

// Dividing the remaining bytes avoids the overflow that multiplying count and size could cause. A
// legacy member takes 62 bytes, so 200 remaining bytes allow 3 of them and a count of 4 raises the
// error. Negative counts raise it too.
void CheckRemaining(TStream& aStream, int64_t aCount, int64_t aRecordSize) {
  if (aCount < 0 || aCount > (aStream.Size() - aStream.Position()) / aRecordSize)
    RaiseErrorAs<EReadError>(u"Outline record count beyond the end of the stream");
}

void ReadInstructionBytes(TStream& aStream, std::vector<uint8_t>& aBytes, int64_t aCount) {
  // The check comes before the resize, so a damaged count ends in a read error and not in a huge
  // allocation.
  CheckRemaining(aStream, aCount, 1);
  aBytes.resize(static_cast<size_t>(aCount));
  aStream.ReadBuffer(aBytes.data(), aCount);
}

}  // namespace

void TOutlineBase::ReadLegacyMembers(TStream& aStream, int64_t aCount) {
  CheckRemaining(aStream, aCount, kLegacyMemberSize);
  for (int64_t i = 0; i < aCount; ++i) fElements->AddComponent()->Component().LoadFromStream(aStream);
}

// Elements first, then hinting data: PreciseLoadFromStreamEx reads them back in this order for
// versions above 8.
void TOutlineBase::PreciseSaveToStreamEx(TStream& aStream) const {
  fElements->SaveToStreamEx(aStream);
  SaveHintingDataToStream(aStream);
}

void TOutlineBase::PreciseLoadFromStreamEx(TStream& aStream, int32_t aVersion) {
  Clear();
  if (aVersion > 8) {
    fElements->LoadFromStreamEx(aStream);
    ElementsFilled();
    LoadHintingDataFromStream(aStream);
    return;
  }
  // Up to version 8 a kind byte leads the record, 1 for contours and 2 for members. With another
  // value nothing more is read and the outline stays empty.
  const uint8_t kind = ReadByte(aStream);
  // Before version 7 the contour count precedes a single box, and the instruction length has 16
  // bits. Versions 7 and 8 store four boxes, the overlap state and a flag before the count, and a
  // 32-bit length.
  if (kind == 1 && aVersion < 7) {
    const int16_t contours = ReadInt16BE(aStream);
    if (contours < 1) RaiseFontExceptionFmt(u"Simple Glyph with %d number of contours", {int(contours)});
    fBoxes.BoundingBoxPoint = ReadDoubleRect(aStream);
    for (int16_t i = 0; i < contours; ++i) fElements->AddPath(bcQuadraticTTF)->Contour().LoadFromStream(aStream);
    ReadInstructionBytes(aStream, fInstructionStream, ReadUInt16BE(aStream));
  } else if (kind == 1) {
    fBoxes.BoundingBoxPoint = ReadDoubleRect(aStream);
    fBoxes.BoundingBoxInk = ReadDoubleRect(aStream);
    fBoxes.BoundingBoxOn = ReadDoubleRect(aStream);
    fBoxes.BoundingBoxRevSlanted = ReadDoubleRect(aStream);
    const uint8_t overlap = ReadByte(aStream);
    // A byte above hoNo has no matching state and is read as hoUnknown, so no value outside the
    // enumeration gets into the field.
    fHasOverlap2 = overlap <= static_cast<uint8_t>(hoNo) ? static_cast<THasOverlap>(overlap) : hoUnknown;
    // The value is not used, but the byte has to be consumed or the contour count would be read
    // one byte too early.
    ReadByte(aStream);  // the outdated flag of the writer
    const int16_t contours = ReadInt16BE(aStream);
    if (contours < 1) RaiseFontExceptionFmt(u"Simple Glyph with %d number of contours", {int(contours)});
    for (int16_t i = 0; i < contours; ++i) fElements->AddPath(bcQuadraticTTF)->Contour().LoadFromStream(aStream);
    fElements->DeleteInvalidElements();
    ReadInstructionBytes(aStream, fInstructionStream, ReadUInt32BE(aStream));
  } else if (kind == 2) {
    const int16_t contours = ReadInt16BE(aStream);
    // A composite record carries -1 where the contour count would be. The real number of members
    // follows after the box.
    if (contours != -1) RaiseFontExceptionFmt(u"Composite Glyph with %d number of contours", {int(contours)});
    fBoxes.BoundingBoxPoint = ReadDoubleRect(aStream);
    ReadLegacyMembers(aStream, ReadUInt16BE(aStream));
    ReadInstructionBytes(aStream, fInstructionStream, ReadUInt16BE(aStream));
    // Has to wait until all members are loaded and bound to their glyphs.
    InitCompositeConnections();
  }
  ElementsFilled();
}

void TOutlineBase::LoadFromProjectStream(TStream& aStream, uint32_t aVersion) {
  Clear();
  // The kind is stored in 16 bits, of which the low byte decides.
  const uint8_t kind = static_cast<uint8_t>(ReadUInt16BE(aStream));
  if (kind == 1) {
    fBoxes.BoundingBoxPoint = ReadDoubleRect(aStream);
    const uint32_t contours = ReadUInt32BE(aStream);
    if (contours < 1) RaiseFontExceptionFmt(u"Simple Glyph with %d number of contours", {int(contours)});
    // With 60 bytes left at most 10 contours pass, which stops an absurd count before the loop
    // adds any path.
    CheckRemaining(aStream, contours, 6);  // a contour record has at least 6 bytes
    for (uint32_t i = 0; i < contours; ++i)
      fElements->AddPath(bcQuadraticTTF)->Contour().LoadFromProjectStream(aStream, aVersion);
    ReadInstructionBytes(aStream, fInstructionStream, ReadUInt32BE(aStream));
    // From version 4 on one more byte ends the record. It is skipped to leave the stream at the
    // next one.
    if (aVersion >= 4) ReadByte(aStream);
  } else if (kind == 2) {
    fBoxes.BoundingBoxPoint = ReadDoubleRect(aStream);
    ReadLegacyMembers(aStream, ReadUInt32BE(aStream));
    ReadInstructionBytes(aStream, fInstructionStream, ReadUInt32BE(aStream));
  }
  ElementsFilled();
}

void TOutlineBase::SaveToUniversalStream(TStream& aStream) const {
  fElements->SaveToStreamUniversal(aStream);
  SaveHintingDataToStream(aStream);
}

void TOutlineBase::LoadFromUniversalStream(TStream& aStream, double aScale) {
  Clear();
  fElements->LoadFromStreamUniversal(aStream);
  ElementsFilled();
  // A scale within 0.0001 of 1 counts as no scaling: 1.00005 is ignored, 1.001 is applied. The
  // hinting data is loaded afterwards, so this call does not touch it.
  if (std::abs(aScale - 1) > 1e-4) ScaleOutline(aScale);
  LoadHintingDataFromStream(aStream);
}

}  // namespace glyphtide
