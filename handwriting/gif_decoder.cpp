// GIF pictures through giflib: the first image of the file.

#include <gif_lib.h>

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

void ReadImage(GifFileType* aGif, int aTransparent, TBitmap32& aCanvas) {
  Check(DGifGetImageDesc(aGif));
  const GifImageDesc& desc = aGif->Image;
  CheckPictureSize(desc.Width, desc.Height);
  const ColorMapObject* map = desc.ColorMap ? desc.ColorMap : aGif->SColorMap;
  if (!map || !map->Colors || map->ColorCount <= 0) RaiseInvalidImage();
  std::vector<GifPixelType> line(size_t(desc.Width));
  for (const int row : RowOrder(desc.Height, desc.Interlace)) {
    Check(DGifGetLine(aGif, line.data(), desc.Width));
    const int y = desc.Top + row;
    if (y >= aCanvas.Height()) continue;
    for (int column = 0; column < desc.Width; ++column) {
      const int x = desc.Left + column;
      if (x >= aCanvas.Width()) break;
      const int index = line[size_t(column)];
      if (index >= map->ColorCount) {
        aCanvas.SetPixel(x, y, clBlack32);
        continue;
      }
      const GifColorType& color = map->Colors[index];
      aCanvas.SetPixel(x, y, Color32(color.Red, color.Green, color.Blue, index == aTransparent ? 0 : 255));
    }
  }
}

}  // namespace

void DecodeGif(std::span<const uint8_t> aData, TBitmap32& aBitmap) {
  TMemoryFile file{aData};
  int error = 0;
  TGifPtr gif(DGifOpen(&file, ReadGif, &error));
  if (!gif) RaiseInvalidImage();
  CheckPictureSize(gif->SWidth, gif->SHeight);
  TBitmap32 canvas(gif->SWidth, gif->SHeight);
  int transparent = -1;
  for (;;) {
    GifRecordType type = UNDEFINED_RECORD_TYPE;
    Check(DGifGetRecordType(gif.get(), &type));
    if (type == EXTENSION_RECORD_TYPE) {
      transparent = ReadExtension(gif.get(), transparent);
    } else if (type == IMAGE_DESC_RECORD_TYPE) {
      ReadImage(gif.get(), transparent, canvas);
      break;
    } else {
      RaiseInvalidImage();  // no image before the end of the file
    }
  }
  aBitmap = std::move(canvas);
}

}  // namespace glyphtide
