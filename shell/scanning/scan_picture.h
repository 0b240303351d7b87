// Builds the scanned page from the frames a scanner sends: checks each
// frame's parameters before anything is allocated, converts the lines of
// grey, RGB and three-pass colour frames of 1, 8 and 16 bits per sample into
// a 32-bit bitmap, grows a page of unknown height line by line up to the
// picture limits, and drops bytes beyond the announced lines.
#pragma once

#include <sane/sane.h>

#include <cstdint>
#include <span>
#include <vector>

#include "outline/drawing/bitmap32.h"

namespace glyphtide {

// One frame's parameters, checked.
struct TScanFrameLayout {
  SANE_Frame Format = SANE_FRAME_GRAY;
  int32_t Depth = 8;
  int32_t PixelsPerLine = 0;
  int32_t BytesPerLine = 0;
  int32_t Lines = -1;  // -1: not known before the data ends
  int32_t Channels = 1;
  bool LastFrame = true;
};

// Raises EScanError for a format or depth that is not supported and for
// line lengths that do not hold the pixels; EInvalidGraphic for sizes
// outside the picture limits.
TScanFrameLayout CheckScanParameters(const SANE_Parameters& aParameters);

class TScanPictureAssembler {
 public:
  // Padding beyond the pixels that a line may carry.
  static constexpr int64_t kMaxLinePadding = 65536;

  // Checks the frame and, for the first one, sizes the page. The red, green
  // and blue frames of a three-pass scan must agree in size and come once
  // each; a grey or RGB frame is the whole picture.
  void BeginFrame(const SANE_Parameters& aParameters);
  // Takes the frame's next bytes; those after its last line are dropped
  // (and counted in SurplusBytes).
  void AddData(std::span<const uint8_t> aData);
  // At the end of the frame's data: a frame of known height must be
  // complete; a page of unknown height takes the lines it got (an
  // incomplete last line is dropped).
  void EndFrame();

  bool InFrame() const { return fInFrame; }
  // Every line of the current frame is in.
  bool FrameFull() const;
  // The picture is whole: its last frame has ended.
  bool Complete() const { return fComplete; }
  int64_t SurplusBytes() const { return fSurplusBytes; }
  // Of the bytes expected in all frames; 0 while the height is unknown.
  int32_t Percent() const;

  // The finished page; empty before Complete.
  TBitmap32 TakePage();

 private:
  void CheckFollowingFrame(const TScanFrameLayout& aLayout) const;
  void StartPage(const TScanFrameLayout& aLayout);
  void StoreLine();
  TColor32* GrowLine();
  int32_t FrameCount() const { return fThreePass ? 3 : 1; }

  TScanFrameLayout fLayout;
  bool fInFrame = false;
  bool fComplete = false;
  bool fThreePass = false;
  uint32_t fFramesSeen = 0;  // bit per three-pass colour
  int32_t fFramesDone = 0;
  int32_t fWidth = 0;
  int32_t fHeight = -1;  // -1 while unknown
  int32_t fLinesDone = 0;
  std::vector<uint8_t> fLine;
  size_t fLineFill = 0;
  int64_t fSurplusBytes = 0;
  TBitmap32::TPixels fPixels;
};

}  // namespace glyphtide
