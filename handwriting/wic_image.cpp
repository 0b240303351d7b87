/*
 * Holds a picture file's raw bytes, its detected format and a table of frame offsets, and decodes
 * a frame only when one is asked for. Loading from a file ends in loading from bytes, which fills
 * the three fields together. Both frame getters pass through one switch on the format, and no
 * decoded pixels are kept, so asking twice for a frame decodes it twice.
 */
#include "handwriting/wic_image.h"

#include "foundation/file_streams.h"
#include "foundation/streams.h"

namespace glyphtide {

void TWICImageEx::Reset() {
  fData.clear();
  fFormat = pfUnknown;
  fFrameOffsets.clear();
}

void TWICImageEx::LoadFromFile(const std::filesystem::path& aFileName) {
  Reset();
  TFileStream file(aFileName, fmOpenRead);
  const int64_t size = file.Size();
  // Checked before the buffer is allocated; a file of exactly kMaxFileSize bytes still passes.
  if (size < 0 || size > kMaxFileSize) RaiseInvalidImage();
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  file.ReadBuffer(bytes.data(), size);
  LoadFromBytes(std::move(bytes));
}

void TWICImageEx::LoadFromBytes(std::vector<uint8_t> aBytes) {
  Reset();
  const TPictureFormat format = DetectPictureFormat(aBytes);
  if (format == pfUnknown) RaiseInvalidImage();
  // Detection and the directory scan work on the argument, and the fields are set only after both,
  // so a raise here leaves the empty state Reset made.
  std::vector<uint64_t> offsets = format == pfTiff ? ReadTiffFrameOffsets(aBytes) : std::vector<uint64_t>{0};
  fData = std::move(aBytes);
  fFormat = format;
  fFrameOffsets = std::move(offsets);
}

void TWICImageEx::Decode(TBitmap32& aTarget, uint32_t aIndex, TFrameFinish aFinish,
                         const TPictureLimits& aLimits) const {
  if (aIndex >= FrameCount()) RaiseInvalidImage();
  switch (fFormat) {
    case pfTiff:
      return DecodeTiffFrame(fData, fFrameOffsets[aIndex], aTarget, aFinish, aLimits);
    case pfPng:
      return DecodePng(fData, aTarget, aFinish, aLimits);
    case pfJpeg:
      return DecodeJpeg(fData, aTarget, aLimits);
    case pfGif:
      DecodeGif(fData, aTarget, aLimits);
      break;
    case pfBmp:
      DecodeBmp(fData, aTarget, aLimits);
      break;
    case pfUnknown:
      RaiseInvalidImage();
  }
  // Only GIF and BMP break out to here; the TIFF and PNG decoders are handed aFinish themselves.
  if (aFinish == ffOverWhite) LayOverWhite(aTarget);
}

void TWICImageEx::GetFrame(TBitmap32& aBitmap, uint32_t aIndex) const {
  TBitmap32 frame;
  // Decoding into a local bitmap keeps aBitmap untouched when a decoder raises.
  Decode(frame, aIndex, ffStraight, kPictureLimits);
  frame.SetOuterColor(aBitmap.OuterColor());
  aBitmap = std::move(frame);
}

void TWICImageEx::GetPageFrame(TBitmap32& aPage, uint32_t aIndex, const TPictureLimits& aLimits) const {
  try {
    Decode(aPage, aIndex, ffOverWhite, aLimits);
  } catch (...) {
    aPage.Delete();
    throw;
  }
}

}  // namespace glyphtide
