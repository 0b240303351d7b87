// GIF pictures through giflib: the first image of the file.

#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "handwriting/picture_decoders.h"

namespace glyphtide {

namespace {

struct TMemoryFile {
  std::span<const uint8_t> Data;
  size_t Position = 0;
};

int ReadGif(GifFileType* aGif, GifByteType* aBuffer, int aCount) {
  auto* file = static_cast<TMemoryFile*>(aGif->UserData);
  if (aCount <= 0) return 0;
  const size_t count = std::min(size_t(aCount), file->Data.size() - file->Position);
  std::memcpy(aBuffer, file->Data.data() + file->Position, count);
  file->Position += count;
  return int(count);
}

struct TGifCloser {
  void operator()(GifFileType* aGif) const {
    int error = 0;
    DGifCloseFile(aGif, &error);
  }
};
using TGifPtr = std::unique_ptr<GifFileType, TGifCloser>;

void Check(int aResult) {
  if (aResult != GIF_OK) RaiseInvalidImage();
}

// Skips an extension block; answers the transparent colour index of a
// graphic control extension, else aTransparent unchanged.
int ReadExtension(GifFileType* aGif, int aTransparent) {
  int code = 0;
  GifByteType* block = nullptr;
  Check(DGifGetExtension(aGif, &code, &block));
  if (code == GRAPHICS_EXT_FUNC_CODE && block && block[0] >= 4) {
    aTransparent = (block[1] & 0x01) ? block[4] : -1;
  }
  while (block) Check(DGifGetExtensionNext(aGif, &block));
  return aTransparent;
}

// Rows of an interlaced image come in four passes.
std::vector<int> RowOrder(int aHeight, bool aInterlaced) {
  std::vector<int> rows;
  rows.reserve(size_t(aHeight));
  if (!aInterlaced) {
    for (int y = 0; y < aHeight; ++y) rows.push_back(y);
    return rows;
  }
  static constexpr int kStart[] = {0, 4, 2, 1};
  static constexpr int kStep[] = {8, 8, 4, 2};
  for (int pass = 0; pass < 4; ++pass) {
    for (int y = kStart[pass]; y < aHeight; y += kStep[pass]) rows.push_back(y);
  }
  return rows;
}

// The palette indices of one image, as many rows as decoded so far: the
// rows grow with the data, never ahead of them.
struct TGifFrame {
  GifImageDesc Desc{};
  const ColorMapObject* Map = nullptr;
  std::vector<GifPixelType> Indices;
};

TGifFrame ReadImage(GifFileType* aGif, const TPictureLimits& aLimits) {
  Check(DGifGetImageDesc(aGif));
  TGifFrame frame;
  frame.Desc = aGif->Image;
  const GifImageDesc& desc = frame.Desc;
  CheckPictureSize(desc.Width, desc.Height, aLimits);
  // The canvas the image is drawn on (DrawImage), before the image's rows are read.
  const int64_t canvasWidth = std::min<int64_t>(aGif->SWidth, int64_t(desc.Left) + desc.Width);
  const int64_t canvasHeight = std::min<int64_t>(aGif->SHeight, int64_t(desc.Top) + desc.Height);
  if (canvasWidth > 0 && canvasHeight > 0) CheckPictureSize(canvasWidth, canvasHeight, aLimits);
  frame.Map = desc.ColorMap ? desc.ColorMap : aGif->SColorMap;
  if (!frame.Map || !frame.Map->Colors || frame.Map->ColorCount <= 0) RaiseInvalidImage();
  const size_t width = size_t(desc.Width);
  for (int row = 0; row < desc.Height; ++row) {  // in stored order
    frame.Indices.resize(frame.Indices.size() + width);
    Check(DGifGetLine(aGif, frame.Indices.data() + frame.Indices.size() - width, desc.Width));
  }
  return frame;
}

// The logical screen, cut to the image's right and bottom edges: a screen
// larger than its image costs no more than the image.
TBitmap32 DrawImage(const GifFileType& aGif, const TGifFrame& aFrame, int aTransparent) {
  const GifImageDesc& desc = aFrame.Desc;
  const int width = std::min(aGif.SWidth, desc.Left + desc.Width);
  const int height = std::min(aGif.SHeight, desc.Top + desc.Height);
  if (width <= 0 || height <= 0) RaiseInvalidImage();  // the image lies beside the screen
  TBitmap32 canvas(width, height);
  const std::vector<int> rows = RowOrder(desc.Height, desc.Interlace);
  const ColorMapObject& map = *aFrame.Map;
  for (size_t stored = 0; stored < rows.size(); ++stored) {
    const int y = desc.Top + rows[stored];
    if (y >= height) continue;
    const GifPixelType* line = aFrame.Indices.data() + stored * size_t(desc.Width);
    for (int column = 0; column < desc.Width && desc.Left + column < width; ++column) {
      const int index = line[column];
      TColor32 color = clBlack32;
      if (index < map.ColorCount) {
        const GifColorType& c = map.Colors[index];
        color = Color32(c.Red, c.Green, c.Blue, index == aTransparent ? 0 : 255);
      }
      canvas.SetPixel(desc.Left + column, y, color);
    }
  }
  return canvas;
}

}  // namespace

void DecodeGif(std::span<const uint8_t> aData, TBitmap32& aBitmap, const TPictureLimits& aLimits) {
  TMemoryFile file{aData};
  int error = 0;
  TGifPtr gif(DGifOpen(&file, ReadGif, &error));
  if (!gif) RaiseInvalidImage();
  CheckPictureSize(gif->SWidth, gif->SHeight);
  int transparent = -1;
  for (;;) {
    GifRecordType type = UNDEFINED_RECORD_TYPE;
    Check(DGifGetRecordType(gif.get(), &type));
    if (type == EXTENSION_RECORD_TYPE) {
      transparent = ReadExtension(gif.get(), transparent);
    } else if (type == IMAGE_DESC_RECORD_TYPE) {
      const TGifFrame frame = ReadImage(gif.get(), aLimits);
      aBitmap = DrawImage(*gif, frame, transparent);
      return;
    } else {
      RaiseInvalidImage();  // no image before the end of the file
    }
  }
}

}  // namespace glyphtide
