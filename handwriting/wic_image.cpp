#include "handwriting/wic_image.h"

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
  if (size < 0 || size > kMaxFileSize) RaiseInvalidImage();
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  file.ReadBuffer(bytes.data(), size);
  LoadFromBytes(std::move(bytes));
}

void TWICImageEx::LoadFromBytes(std::vector<uint8_t> aBytes) {
  Reset();
  const TPictureFormat format = DetectPictureFormat(aBytes);
  if (format == pfUnknown) RaiseInvalidImage();
  std::vector<uint64_t> offsets = format == pfTiff ? ReadTiffFrameOffsets(aBytes) : std::vector<uint64_t>{0};
  fData = std::move(aBytes);
  fFormat = format;
  fFrameOffsets = std::move(offsets);
}

void TWICImageEx::GetFrame(TBitmap32& aBitmap, uint32_t aIndex) const {
  if (aIndex >= FrameCount()) RaiseInvalidImage();
  TBitmap32 frame;
  switch (fFormat) {
    case pfTiff:
      DecodeTiffFrame(fData, fFrameOffsets[aIndex], frame);
      break;
    case pfPng:
      DecodePng(fData, frame);
      break;
    case pfJpeg:
      DecodeJpeg(fData, frame);
      break;
    case pfGif:
      DecodeGif(fData, frame);
      break;
    case pfBmp:
      DecodeBmp(fData, frame);
      break;
    case pfUnknown:
      RaiseInvalidImage();
  }
  frame.SetOuterColor(aBitmap.OuterColor());
  aBitmap = std::move(frame);
}

}  // namespace glyphtide
