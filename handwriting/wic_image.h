// Multi-frame picture reader for completed template pages.
//
// Reads a picture file whole and hands out its frames as 32-bit BGRA
// bitmaps: every image of a TIFF file is one frame; PNG, JPEG, GIF (its
// first image) and BMP files have one frame. The format is told by the
// file's contents, not its name.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

#include "handwriting/picture_decoders.h"
#include "outline/drawing/bitmap32.h"
#include "outline/drawing/picture_errors.h"

namespace glyphtide {

class TWICImageEx : public TObjectEx {
 public:
  GLYPHTIDE_EXCEPTION_CLASS(EInvalidGraphic)

  // Picture files larger than this are refused unread.
  static constexpr int64_t kMaxFileSize = int64_t(2) << 30;

  // Always true: the decoders are linked in.
  bool IsSupported() const { return true; }

  // Raises EFOpenError when the file cannot be opened and EInvalidGraphic
  // ("Invalid image") when it is not a picture that can be read. After a
  // failure the object holds no picture (FrameCount 0).
  void LoadFromFile(const std::filesystem::path& aFileName);
  void LoadFromBytes(std::vector<uint8_t> aBytes);

  uint32_t FrameCount() const { return uint32_t(fFrameOffsets.size()); }
  // The method form of the older interface answers 0 whatever is loaded;
  // the number of frames is FrameCount.
  uint32_t GetFrameCount() const { return 0; }

  // Sizes aBitmap to frame aIndex (from 0) and fills it with the frame's
  // straight BGRA pixels; aBitmap keeps its outer colour. Raises
  // EInvalidGraphic for an index out of range or a frame that cannot be
  // decoded, leaving aBitmap unchanged.
  void GetFrame(TBitmap32& aBitmap, uint32_t aIndex) const;
  // GetFrame laid over white (opaque), decoded straight into aPage's own
  // storage, which is reused where it is large enough; a frame beyond
  // aLimits is refused before its pixels are allocated (kPageLimits for a
  // completed template page). After a failure aPage is empty.
  void GetPageFrame(TBitmap32& aPage, uint32_t aIndex, const TPictureLimits& aLimits = kPictureLimits) const;

 private:
  void Reset();
  void Decode(TBitmap32& aTarget, uint32_t aIndex, TFrameFinish aFinish, const TPictureLimits& aLimits) const;

  std::vector<uint8_t> fData;
  TPictureFormat fFormat = pfUnknown;
  std::vector<uint64_t> fFrameOffsets;  // of the TIFF directories; one 0 for other formats
};

}  // namespace glyphtide
