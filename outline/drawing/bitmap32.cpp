#include "outline/drawing/bitmap32.h"

#include <algorithm>
#include <array>
#include <mutex>
#include <new>

#include <sys/mman.h>

namespace glyphtide {

namespace {

// Two blocks: with the next page decoded ahead, two pages are alive at once.
constexpr size_t kKeptBlocks = 2;

struct TKeptBlock {
  void* Storage = nullptr;
  size_t Bytes = 0;
};

struct TKeptStorage {
  std::mutex Lock;
  std::array<TKeptBlock, kKeptBlocks> Blocks;  // the last released at the back
};

TKeptStorage& Kept() {
  static TKeptStorage* kept = new TKeptStorage;  // lives to the end of the program
  return *kept;
}

// Page-sized blocks on huge-page boundaries, marked for huge pages: a page
// picture then faults in a few hundred times, not thousands.
constexpr size_t kHugePageBytes = size_t(2) << 20;

void* NewPixelBlock(size_t aBytes) {
  if (aBytes < kKeptPixelBytes) return ::operator new(aBytes);
  void* block = ::operator new(aBytes, std::align_val_t(kHugePageBytes));
  madvise(block, aBytes, MADV_HUGEPAGE);  // advice only: a refusal changes nothing
  return block;
}

void DeletePixelBlock(void* aBlock, size_t aBytes) noexcept {
  if (aBytes < kKeptPixelBytes)
    ::operator delete(aBlock);
  else
    ::operator delete(aBlock, std::align_val_t(kHugePageBytes));
}

}  // namespace

void* AllocatePixelStorage(size_t aBytes) {
  if (aBytes >= kKeptPixelBytes) {
    TKeptStorage& kept = Kept();
    const std::lock_guard<std::mutex> lock(kept.Lock);
    for (TKeptBlock& block : kept.Blocks)
      if (block.Storage && block.Bytes == aBytes) return std::exchange(block.Storage, nullptr);
  }
  return NewPixelBlock(aBytes);
}

void ReleasePixelStorage(void* aStorage, size_t aBytes) noexcept {
  if (aStorage && aBytes >= kKeptPixelBytes) {
    TKeptStorage& kept = Kept();
    const std::lock_guard<std::mutex> lock(kept.Lock);
    auto& blocks = kept.Blocks;
    // An empty slot takes it; else the block released longest ago goes.
    auto empty = std::find_if(blocks.begin(), blocks.end(), [](const TKeptBlock& b) { return !b.Storage; });
    if (empty == blocks.end()) empty = blocks.begin();
    std::swap(empty->Storage, aStorage);
    empty->Bytes = aBytes;
    std::rotate(empty, empty + 1, blocks.end());
  }
  if (aStorage) DeletePixelBlock(aStorage, aBytes);
}

void TBitmap32::SetSize(int32_t aWidth, int32_t aHeight) {
  if (aWidth < 0 || aHeight < 0) RaiseInvalidImage();
  if (aWidth == 0 || aHeight == 0) {
    fWidth = 0;
    fHeight = 0;
    fBits.clear();
    fBits.shrink_to_fit();
    return;
  }
  CheckPictureSize(aWidth, aHeight);
  TPixels bits(size_t(aWidth) * size_t(aHeight), 0);
  fBits = std::move(bits);
  fWidth = aWidth;
  fHeight = aHeight;
}

void TBitmap32::SetSizeForOverwrite(int32_t aWidth, int32_t aHeight) {
  if (aWidth <= 0 || aHeight <= 0) return SetSize(aWidth, aHeight);
  CheckPictureSize(aWidth, aHeight);
  ResizeForOverwrite(size_t(aWidth) * size_t(aHeight));
  fWidth = aWidth;
  fHeight = aHeight;
}

void TBitmap32::ResizeForOverwrite(size_t aCount) {
  if (aCount <= fBits.capacity()) {
    fBits.resize(aCount);
    return;
  }
  // New storage without a copy of the old pixels; a failed allocation
  // leaves the bitmap as it was.
  TPixels bits(aCount);
  fBits = std::move(bits);
}

TBitmap32::TBitmap32(const TBitmap32& aOther)
    : fWidth(aOther.fWidth), fHeight(aOther.fHeight), fOuterColor(aOther.fOuterColor) {
  ResizeForOverwrite(aOther.fBits.size());
  std::copy(aOther.fBits.begin(), aOther.fBits.end(), fBits.begin());
}

TBitmap32& TBitmap32::operator=(const TBitmap32& aOther) {
  if (this == &aOther) return *this;
  ResizeForOverwrite(aOther.fBits.size());
  std::copy(aOther.fBits.begin(), aOther.fBits.end(), fBits.begin());
  fWidth = aOther.fWidth;
  fHeight = aOther.fHeight;
  fOuterColor = aOther.fOuterColor;
  return *this;
}

void TBitmap32::AssignPixels(int32_t aWidth, int32_t aHeight, TPixels&& aPixels) {
  if (aWidth <= 0 || aHeight <= 0) return SetSize(aWidth, aHeight);
  CheckPictureSize(aWidth, aHeight);
  if (aPixels.size() != size_t(aWidth) * size_t(aHeight)) RaiseInvalidImage();
  fBits = std::move(aPixels);
  fWidth = aWidth;
  fHeight = aHeight;
}

void TBitmap32::Clear(TColor32 aFillColor) { std::fill(fBits.begin(), fBits.end(), aFillColor); }

}  // namespace glyphtide
