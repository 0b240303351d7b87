#include "handwriting/wic_image.h"

#include "foundation/streams.h"

namespace glyphtide {

void TWICImageEx::Reset() {
  fData.clear();
  fFormat = pfUnknown;
  fFrameCount = 0;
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
  const uint32_t count = format == pfTiff ? CountTiffFrames(aBytes) : 1;
  fData = std::move(aBytes);
  fFormat = format;
  fFrameCount = count;
}

void TWICImageEx::GetFrame(TBitmap32& aBitmap, uint32_t aIndex) const {
  if (aIndex >= fFrameCount) RaiseInvalidImage();
  TBitmap32 frame;
  switch (fFormat) {
    case pfTiff:
      DecodeTiffFrame(fData, aIndex, frame);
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
