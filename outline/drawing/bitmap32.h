// The 32-bit bitmap of page and cell pictures.
//
// A pixel is a TColor32 $AARRGGBB, so that in memory each pixel reads blue,
// green, red, alpha (BGRA, not premultiplied). Rows are stored top to bottom
// without padding: the stride is width x 4 bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <utility>
#include <vector>

#include "outline/drawing/picture_errors.h"

namespace glyphtide {

using TColor32 = uint32_t;

constexpr TColor32 clBlack32 = 0xFF000000;
constexpr TColor32 clWhite32 = 0xFFFFFFFF;

constexpr TColor32 Color32(uint8_t aRed, uint8_t aGreen, uint8_t aBlue, uint8_t aAlpha = 0xFF) {
  return (TColor32(aAlpha) << 24) | (TColor32(aRed) << 16) | (TColor32(aGreen) << 8) | aBlue;
}
constexpr uint8_t AlphaComponent(TColor32 aColor) { return uint8_t(aColor >> 24); }
constexpr uint8_t RedComponent(TColor32 aColor) { return uint8_t(aColor >> 16); }
constexpr uint8_t GreenComponent(TColor32 aColor) { return uint8_t(aColor >> 8); }
constexpr uint8_t BlueComponent(TColor32 aColor) { return uint8_t(aColor); }

// Brightness of a pixel's colour channels, 0..255 (alpha is not looked at).
constexpr int32_t PixelLuminance(TColor32 aColor) {
  return (GreenComponent(aColor) * 174 + RedComponent(aColor) * 61 + BlueComponent(aColor) * 21) >> 8;
}

// Storage of pixels. A freed block of kKeptPixelBytes or more is kept (two
// at a time, the last ones) and handed out again for a block of the same size,
// so that the pages of a run, freed between pages, do not map and fault in
// fresh memory each: the picture memory stays taken until blocks of
// other sizes replace it.
constexpr size_t kKeptPixelBytes = size_t(8) << 20;
void* AllocatePixelStorage(size_t aBytes);
void ReleasePixelStorage(void* aStorage, size_t aBytes) noexcept;

// An allocator that leaves elements made without a value uninitialised, so
// that pixels a decoder writes whole are not cleared first, and takes its
// storage from AllocatePixelStorage.
template <class T>
struct TPixelAllocator {
  using value_type = T;
  template <class U>
  struct rebind {
    using other = TPixelAllocator<U>;
  };
  TPixelAllocator() = default;
  template <class U>
  TPixelAllocator(const TPixelAllocator<U>&) noexcept {}
  T* allocate(size_t aCount) {
    if (aCount > SIZE_MAX / sizeof(T)) throw std::bad_array_new_length();
    return static_cast<T*>(AllocatePixelStorage(aCount * sizeof(T)));
  }
  void deallocate(T* aStorage, size_t aCount) noexcept { ReleasePixelStorage(aStorage, aCount * sizeof(T)); }
  template <class U>
  bool operator==(const TPixelAllocator<U>&) const noexcept {
    return true;
  }
  template <class U>
  void construct(U* aAt) noexcept {
    ::new (static_cast<void*>(aAt)) U;
  }
  template <class U, class... TArgs>
  void construct(U* aAt, TArgs&&... aArgs) {
    ::new (static_cast<void*>(aAt)) U(std::forward<TArgs>(aArgs)...);
  }
};

class TBitmap32 {
 public:
  // Rows top to bottom; resize() without a value leaves new pixels undefined.
  using TPixels = std::vector<TColor32, TPixelAllocator<TColor32>>;

  TBitmap32() = default;
  TBitmap32(int32_t aWidth, int32_t aHeight) { SetSize(aWidth, aHeight); }
  // Copies write the pixels once, as one block, into storage taken without
  // clearing; an assignment keeps its own storage when it is large enough.
  TBitmap32(const TBitmap32& aOther);
  TBitmap32& operator=(const TBitmap32& aOther);
  TBitmap32(TBitmap32&&) noexcept = default;
  TBitmap32& operator=(TBitmap32&&) noexcept = default;

  int32_t Width() const { return fWidth; }
  int32_t Height() const { return fHeight; }
  bool Empty() const { return fWidth == 0 || fHeight == 0; }

  // New contents are 0 (transparent black). A size of 0 in either direction
  // empties the bitmap; negative sizes and sizes beyond the picture limits
  // raise EInvalidGraphic and leave the bitmap as it was.
  void SetSize(int32_t aWidth, int32_t aHeight);
  // As SetSize, but the contents are undefined: the caller writes every
  // pixel. The storage is kept when it is large enough.
  void SetSizeForOverwrite(int32_t aWidth, int32_t aHeight);
  // Takes aPixels, aWidth x aHeight of them, as the contents (checked as
  // SetSize checks the size; aPixels must hold exactly that many).
  void AssignPixels(int32_t aWidth, int32_t aHeight, TPixels&& aPixels);
  void Delete() { SetSize(0, 0); }
  void Clear(TColor32 aFillColor = clBlack32);

  // Unchecked access: the caller keeps x and y inside the bitmap.
  TColor32 Pixel(int32_t x, int32_t y) const { return fBits[Index(x, y)]; }
  void SetPixel(int32_t x, int32_t y, TColor32 aColor) { fBits[Index(x, y)] = aColor; }

  // Checked access: outside the bitmap reads give OuterColor and writes do nothing.
  bool Contains(int32_t x, int32_t y) const { return x >= 0 && y >= 0 && x < fWidth && y < fHeight; }
  TColor32 PixelS(int32_t x, int32_t y) const { return Contains(x, y) ? Pixel(x, y) : fOuterColor; }
  void SetPixelS(int32_t x, int32_t y, TColor32 aColor) {
    if (Contains(x, y)) SetPixel(x, y, aColor);
  }
  TColor32 OuterColor() const { return fOuterColor; }
  void SetOuterColor(TColor32 aColor) { fOuterColor = aColor; }

  TColor32* ScanLine(int32_t y) { return fBits.data() + size_t(y) * size_t(fWidth); }
  const TColor32* ScanLine(int32_t y) const { return fBits.data() + size_t(y) * size_t(fWidth); }
  TColor32* Bits() { return fBits.data(); }
  const TColor32* Bits() const { return fBits.data(); }

  bool operator==(const TBitmap32&) const = default;

 private:
  size_t Index(int32_t x, int32_t y) const { return size_t(y) * size_t(fWidth) + size_t(x); }
  // aCount pixels of undefined contents; the size fields are the caller's.
  void ResizeForOverwrite(size_t aCount);

  int32_t fWidth = 0;
  int32_t fHeight = 0;
  TColor32 fOuterColor = 0;
  TPixels fBits;
};

}  // namespace glyphtide
