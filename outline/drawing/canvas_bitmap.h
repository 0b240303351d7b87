// The drawing bitmap (the platform's FMX bitmap): premultiplied ARGB32
// pixels, $AARRGGBB in a 32-bit word, so memory reads blue, green, red,
// alpha; rows top to bottom with a stride of width x 4 bytes (Cairo's
// CAIRO_FORMAT_ARGB32). It owns the canvas that draws into it.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "outline/drawing/dirty_box.h"

namespace glyphtide {

class TCanvas;

enum class TMapAccess : uint8_t { maRead, maWrite, maReadWrite };
using enum TMapAccess;

// Rows of a mapped bitmap.
struct TBitmapData {
  uint32_t* Bits = nullptr;
  int32_t Width = 0;
  int32_t Height = 0;
  uint32_t* ScanLine(int32_t y) const { return Bits + static_cast<size_t>(y) * static_cast<size_t>(Width); }
};

class TCanvasBitmap {
 public:
  TCanvasBitmap();
  // Sizes as SetSize.
  TCanvasBitmap(int32_t aWidth, int32_t aHeight);
  ~TCanvasBitmap();
  TCanvasBitmap(const TCanvasBitmap&) = delete;
  TCanvasBitmap& operator=(const TCanvasBitmap&) = delete;

  int32_t Width() const { return fWidth; }
  int32_t Height() const { return fHeight; }
  bool Empty() const { return fWidth == 0 || fHeight == 0; }

  // New contents are 0 (transparent). A size of 0 either way empties the
  // bitmap; negative sizes and sizes beyond the picture limits raise
  // EInvalidGraphic and leave the bitmap as it was. The pixel memory is
  // kept when it is large enough and not far too large (see below), and
  // then only the dirty box is zeroed; the canvas is made anew; it must not
  // be in a scene.
  void SetSize(int32_t aWidth, int32_t aHeight);

  TCanvas& Canvas();

  // Row access: false for an empty bitmap. Reading sees everything the
  // canvas drew; after writing, Unmap tells the canvas.
  bool Map(TMapAccess aAccess, TBitmapData& aData);
  void Unmap(TMapAccess aAccess);

  // A pixel as drawn so far; the caller keeps x and y inside.
  uint32_t Pixel(int32_t x, int32_t y);

  // Every pixel outside it is 0.
  TDirtyBox DirtyBox() const;

 private:
  // Pixel memory is kept up to this many pixels, or while it is at most
  // kMaxSpareCapacity times the pixels needed.
  static constexpr size_t kAlwaysKeptPixels = size_t{1} << 18;
  static constexpr size_t kMaxSpareCapacity = 4;

  // Every word outside the dirty box is 0, also past Width x Height.
  std::vector<uint32_t> fPixels;
  TDirtyBox fDirty;  // while there is no canvas; the canvas keeps its own
  TDirtyRows fRows;  // shared with the canvas
  int32_t fWidth = 0;
  int32_t fHeight = 0;
  std::unique_ptr<TCanvas> fCanvas;
};

// Straight (non-premultiplied) ARGB of a premultiplied pixel.
uint32_t UnpremultipliedColor(uint32_t aPixel);

}  // namespace glyphtide
