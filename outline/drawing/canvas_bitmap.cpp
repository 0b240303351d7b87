/*
 * Holds premultiplied pixels and lends them out, through a canvas built on first use or as raw
 * rows. Both routes share the record of which pixels may be non-zero, so a resize can zero just
 * those and reuse the memory. Drawing pending in the canvas is flushed before pixels are read or
 * mapped.
 */
#include "outline/drawing/canvas_bitmap.h"

#include <algorithm>

#include "outline/drawing/canvas.h"
#include "outline/drawing/picture_errors.h"

namespace glyphtide {

TCanvasBitmap::TCanvasBitmap() = default;

TCanvasBitmap::TCanvasBitmap(int32_t aWidth, int32_t aHeight) { SetSize(aWidth, aHeight); }

TCanvasBitmap::~TCanvasBitmap() = default;

void TCanvasBitmap::SetSize(int32_t aWidth, int32_t aHeight) {
  if (aWidth < 0 || aHeight < 0) RaiseInvalidImage();
  if (aWidth == 0 || aHeight == 0) {
    fCanvas.reset();
    fPixels.clear();
    fPixels.shrink_to_fit();
    fWidth = fHeight = 0;
    fDirty = {};
    fRows.Reset(0);
    return;
  }
  CheckPictureSize(aWidth, aHeight);
  const size_t count = static_cast<size_t>(aWidth) * static_cast<size_t>(aHeight);
  // Taken before the canvas goes, since a live canvas keeps the current box and fDirty may be
  // older.
  const TDirtyBox dirty = DirtyBox();
  fCanvas.reset();
  const size_t kept = fPixels.capacity();
  // With 1,000,000 words kept, 250,000 pixels still reuse them (1,000,000 / 4 <= 250,000), while
  // 249,999 get a new block.
  if (count <= kept && (kept <= kAlwaysKeptPixels || kept / kMaxSpareCapacity <= count)) {
    // Must run before fWidth changes: the old width is the stride of the pixels being cleared.
    fRows.Clear(fPixels.data(), fWidth, dirty);
    if (fPixels.size() < count) fPixels.resize(count);  // the new words are 0
  } else {
    // Grown memory takes twice the old size, up to the always kept size,
    // so that a bitmap drawn at changing sizes soon stops allocating.
    std::vector<uint32_t> pixels;
    pixels.reserve(std::max(count, std::min(2 * kept, kAlwaysKeptPixels)));
    pixels.resize(count);
    fPixels = std::move(pixels);
  }
  fWidth = aWidth;
  fHeight = aHeight;
  fDirty = {};
  fRows.Reset(aHeight);
}

TDirtyBox TCanvasBitmap::DirtyBox() const { return fCanvas ? fCanvas->DirtyBox() : fDirty; }

TCanvas& TCanvasBitmap::Canvas() {
  if (!fCanvas) fCanvas = std::make_unique<TCanvas>(fPixels.data(), fWidth, fHeight, fDirty, &fRows);
  return *fCanvas;
}

bool TCanvasBitmap::Map(TMapAccess aAccess, TBitmapData& aData) {
  if (Empty()) return false;
  if (fCanvas) fCanvas->Flush();
  if (aAccess != maRead) {
    // Writes through the raw pointer are not tracked, so the whole bitmap counts as non-zero.
    fDirty = TDirtyBox::Whole(fWidth, fHeight);
    fRows.Forget();
    if (fCanvas) fCanvas->MarkDirty();  // any pixel may be written
  }
  aData = {fPixels.data(), fWidth, fHeight};
  return true;
}

void TCanvasBitmap::Unmap(TMapAccess aAccess) {
  if (aAccess != maRead && fCanvas) fCanvas->MarkDirty();
}

uint32_t TCanvasBitmap::Pixel(int32_t x, int32_t y) {
  if (fCanvas) fCanvas->Flush();
  return fPixels[static_cast<size_t>(y) * static_cast<size_t>(fWidth) + static_cast<size_t>(x)];
}

uint32_t UnpremultipliedColor(uint32_t aPixel) {
  const uint32_t a = aPixel >> 24;
  if (a == 0) return 0;
  if (a == 255) return aPixel;
  // Rounds to nearest: at alpha 128 a channel of 64 gives (64 * 255 + 64) / 128 = 128. A channel
  // no larger than alpha stays within 255.
  auto channel = [&](int shift) { return ((((aPixel >> shift) & 0xFF) * 255 + a / 2) / a) << shift; };
  return (a << 24) | channel(16) | channel(8) | channel(0);
}

}  // namespace glyphtide
