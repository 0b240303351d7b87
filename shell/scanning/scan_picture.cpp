/*
 * Turns the byte stream of one or more scanner frames into a page of TColor32 pixels. For each
 * frame the caller runs BeginFrame, AddData as often as data comes, then EndFrame, until Complete;
 * TakePage then moves the pixels out. AddData gathers bytes in fLine, whatever the size of the
 * chunks, and StoreLine converts each full line into row fLinesDone. The frames of a three-pass
 * scan write to the same pixels, each to its own channel. Frames out of order or of differing size
 * raise EScanError.
 */
#include "shell/scanning/scan_picture.h"

#include <algorithm>
#include <cstring>

#include "shell/scanning/sane_api.h"

namespace glyphtide {

namespace {

bool IsColourPass(SANE_Frame aFormat) {
  return aFormat == SANE_FRAME_RED || aFormat == SANE_FRAME_GREEN || aFormat == SANE_FRAME_BLUE;
}

int32_t ChannelsOf(SANE_Frame aFormat) {
  switch (aFormat) {
    case SANE_FRAME_GRAY:
    case SANE_FRAME_RED:
    case SANE_FRAME_GREEN:
    case SANE_FRAME_BLUE:
      return 1;
    case SANE_FRAME_RGB:
      return 3;
    default:
      return 0;
  }
}

// Bit shift of a colour pass's channel in a TColor32.
int32_t ChannelShift(SANE_Frame aFormat) {
  switch (aFormat) {
    case SANE_FRAME_RED:
      return 16;
    case SANE_FRAME_GREEN:
      return 8;
    default:
      return 0;
  }
}

// Sample aIndex of a line, scaled to 8 bits. 16-bit samples are in the
// machine's byte order; a 1-bit sample is full intensity when set.
uint8_t Sample(const uint8_t* aLine, int64_t aIndex, int32_t aDepth) {
  switch (aDepth) {
    case 8:
      return aLine[aIndex];
    case 16: {
      uint16_t value;
      std::memcpy(&value, aLine + 2 * aIndex, sizeof(value));
      // The high byte stands for the sample: 0xABCD becomes 0xAB.
      return uint8_t(value >> 8);
    }
    default:
      // Bits count from the highest down: sample 10 is bit 5 of byte 1.
      return ((aLine[aIndex >> 3] >> (7 - (aIndex & 7))) & 1) ? 255 : 0;
  }
}

[[noreturn]] void RaiseBadParameters() { throw EScanError(u"The scanner sent picture parameters that are not valid."); }

}  // namespace

// The format as the backend wrote it: any int, which may lie outside the
// enumeration's values, so it is read as an int.
int32_t RawFormat(const SANE_Parameters& aParameters) {
  static_assert(sizeof(aParameters.format) == sizeof(int32_t));
  int32_t format;
  std::memcpy(&format, &aParameters.format, sizeof(format));
  return format;
}

TScanFrameLayout CheckScanParameters(const SANE_Parameters& aParameters) {
  TScanFrameLayout layout;
  const int32_t format = RawFormat(aParameters);
  if (format < SANE_FRAME_GRAY || format > SANE_FRAME_BLUE) {
    throw EScanError(SafeFormat(u"The scanner sends pictures in a form that is not supported (%d).", {format}));
  }
  layout.Format = SANE_Frame(format);
  layout.Channels = ChannelsOf(layout.Format);
  layout.Depth = aParameters.depth;
  if (layout.Depth != 1 && layout.Depth != 8 && layout.Depth != 16) {
    throw EScanError(
        SafeFormat(u"The scanner sends %d bits per sample, which is not supported.", {int32_t(aParameters.depth)}));
  }
  if (aParameters.lines == 0 || aParameters.lines < -1) RaiseBadParameters();
  layout.PixelsPerLine = aParameters.pixels_per_line;
  layout.Lines = aParameters.lines;
  // An unknown height is checked as one line, which still bounds the width; GrowLine checks the
  // height as lines come.
  CheckPictureSize(aParameters.pixels_per_line, layout.Lines > 0 ? layout.Lines : 1);
  // Rounded up to whole bytes: 1001 grey pixels of 1 bit need (1001 + 7) / 8 = 126.
  const int64_t needed = (int64_t(layout.PixelsPerLine) * layout.Channels * layout.Depth + 7) / 8;
  const int64_t bytesPerLine = aParameters.bytes_per_line;
  if (bytesPerLine < needed || bytesPerLine > needed + TScanPictureAssembler::kMaxLinePadding) RaiseBadParameters();
  layout.BytesPerLine = int32_t(bytesPerLine);
  layout.LastFrame = aParameters.last_frame != SANE_FALSE;
  return layout;
}

void TScanPictureAssembler::BeginFrame(const SANE_Parameters& aParameters) {
  // A finished page must be taken before a new one can begin, as TakePage is what clears
  // fComplete.
  if (fInFrame || fComplete) throw EScanError(u"The scanner sent a frame out of order.");
  const TScanFrameLayout layout = CheckScanParameters(aParameters);
  if (fFramesDone == 0) {
    StartPage(layout);
  } else {
    CheckFollowingFrame(layout);
  }
  // The division binds before the shift: red sets bit 2, green bit 1 and blue bit 0.
  if (fThreePass) fFramesSeen |= 1u << ChannelShift(layout.Format) / 8;
  fLayout = layout;
  fLine.assign(size_t(layout.BytesPerLine), 0);
  fLineFill = 0;
  fLinesDone = 0;
  fInFrame = true;
}

void TScanPictureAssembler::StartPage(const TScanFrameLayout& aLayout) {
  fThreePass = IsColourPass(aLayout.Format);
  fWidth = aLayout.PixelsPerLine;
  fHeight = aLayout.Lines;
  fPixels.clear();
  // The colour passes each fill one channel of opaque black pixels.
  if (fHeight > 0) fPixels.resize(size_t(fWidth) * size_t(fHeight), clBlack32);
}

void TScanPictureAssembler::CheckFollowingFrame(const TScanFrameLayout& aLayout) const {
  const bool seen = (fFramesSeen >> (ChannelShift(aLayout.Format) / 8)) & 1;
  if (!fThreePass || !IsColourPass(aLayout.Format) || seen) {
    throw EScanError(u"The scanner sent a frame out of order.");
  }
  // A later pass may leave its height open with -1, because EndFrame of the first pass has fixed
  // fHeight by then.
  if (aLayout.PixelsPerLine != fWidth || (aLayout.Lines != -1 && aLayout.Lines != fHeight)) {
    throw EScanError(u"The frames of the scan differ in size.");
  }
}

// While the height is unknown a frame is never full, so all its data is taken as lines.
bool TScanPictureAssembler::FrameFull() const { return fInFrame && fHeight >= 0 && fLinesDone >= fHeight; }

void TScanPictureAssembler::AddData(std::span<const uint8_t> aData) {
  while (!aData.empty()) {
    if (FrameFull()) {
      fSurplusBytes += int64_t(aData.size());
      return;
    }
    // With lines of 100 bytes, a chunk of 250 stores two lines and leaves 50 bytes in fLine for
    // the next call.
    const size_t take = std::min(aData.size(), fLine.size() - fLineFill);
    std::memcpy(fLine.data() + fLineFill, aData.data(), take);
    fLineFill += take;
    aData = aData.subspan(take);
    if (fLineFill == fLine.size()) {
      StoreLine();
      fLineFill = 0;
    }
  }
}

TColor32* TScanPictureAssembler::GrowLine() {
  // The limit is checked before the resize, so a device that keeps sending lines cannot grow the
  // page without end. The resize may move the pixels, so a pointer from an earlier call no longer
  // holds.
  CheckPictureSize(fWidth, int64_t(fLinesDone) + 1);
  fPixels.resize(fPixels.size() + size_t(fWidth), clBlack32);
  return fPixels.data() + size_t(fLinesDone) * size_t(fWidth);
}

void TScanPictureAssembler::StoreLine() {
  TColor32* target = fHeight < 0 ? GrowLine() : fPixels.data() + size_t(fLinesDone) * size_t(fWidth);
  const uint8_t* line = fLine.data();
  const int32_t depth = fLayout.Depth;
  switch (fLayout.Format) {
    case SANE_FRAME_GRAY: {
      // Line art: a set bit is black.
      const bool inverted = depth == 1;
      for (int32_t x = 0; x < fWidth; ++x) {
        const uint8_t value = inverted ? uint8_t(255 - Sample(line, x, depth)) : Sample(line, x, depth);
        target[x] = Color32(value, value, value);
      }
      break;
    }
    case SANE_FRAME_RGB:
      for (int32_t x = 0; x < fWidth; ++x) {
        const int64_t first = int64_t(x) * 3;
        target[x] = Color32(Sample(line, first, depth), Sample(line, first + 1, depth), Sample(line, first + 2, depth));
      }
      break;
    default: {
      const int32_t shift = ChannelShift(fLayout.Format);
      // Clears the pass's own channel and keeps the others: for red, 0xFF004020 with sample 0x80
      // becomes 0xFF804020.
      const TColor32 keep = ~(TColor32(0xFF) << shift);
      for (int32_t x = 0; x < fWidth; ++x) {
        target[x] = (target[x] & keep) | (TColor32(Sample(line, x, depth)) << shift);
      }
      break;
    }
  }
  ++fLinesDone;
}

void TScanPictureAssembler::EndFrame() {
  if (!fInFrame) throw EScanError(u"The scanner sent a frame out of order.");
  fInFrame = false;
  if (fHeight < 0) {
    if (fLinesDone == 0) throw EScanError(u"The scanner sent no picture.");
    // From here the height is fixed, and any further colour passes are held to it.
    fHeight = fLinesDone;
  } else if (fLinesDone < fHeight) {
    throw EScanError(SafeFormat(u"The scan ended after %d of %d lines.", {fLinesDone, fHeight}));
  }
  ++fFramesDone;
  // The number of frames decides completion; the device's last-frame flag matters just when it
  // comes too early, as on the second of three passes.
  if (fFramesDone == FrameCount()) {
    fComplete = true;
  } else if (fLayout.LastFrame) {
    throw EScanError(u"The scanner ended the picture before all its colours were sent.");
  }
}

int32_t TScanPictureAssembler::Percent() const {
  if (fHeight <= 0) return 0;
  const int64_t total = int64_t(fHeight) * FrameCount();
  // fLinesDone keeps its value after EndFrame, so it counts just inside a frame; otherwise the
  // ended frame would count twice. Halfway through the second of three 100-line passes this gives
  // (100 + 50) * 100 / 300 = 50.
  const int64_t done = int64_t(fFramesDone) * fHeight + (fInFrame ? std::min(fLinesDone, fHeight) : 0);
  return int32_t(std::min<int64_t>(100, done * 100 / total));
}

TBitmap32 TScanPictureAssembler::TakePage() {
  TBitmap32 page;
  if (!fComplete) return page;
  page.AssignPixels(fWidth, fHeight, std::move(fPixels));
  fPixels = {};
  // Clearing these lets the next BeginFrame start a new page.
  fComplete = false;
  fFramesDone = 0;
  fFramesSeen = 0;
  return page;
}

}  // namespace glyphtide
