// Windows and OS/2 BMP pictures: our own reader.
//
// Headers of 12 bytes (OS/2 1.x core) and 40 to 124 bytes (Windows 3 to
// V5); 1-, 4- and 8-bit palettes, RLE4 and RLE8, 16-, 24- and 32-bit pixels
// with default or bit-field channel masks. Rows run bottom-up unless the
// height is negative.

#include <algorithm>
#include <array>
#include <bit>
#include <optional>

#include "fontdata/font_reader.h"
#include "handwriting/picture_decoders.h"

namespace glyphtide {

namespace {

constexpr uint32_t kBiRgb = 0, kBiRle8 = 1, kBiRle4 = 2, kBiBitfields = 3, kBiAlphaBitfields = 6;
constexpr uint32_t kFileHeaderSize = 14;

// One channel of a bit-field pixel: its mask shifted down and scaled to 8 bits.
struct TChannel {
  uint32_t Mask = 0;
  int Shift = 0;
  uint32_t Max = 0;

  static std::optional<TChannel> FromMask(uint32_t aMask) {
    TChannel channel;
    if (aMask == 0) return channel;
    channel.Mask = aMask;
    channel.Shift = std::countr_zero(aMask);
    channel.Max = aMask >> channel.Shift;
    if ((channel.Max & (channel.Max + 1)) != 0) return std::nullopt;  // not one run of bits
    return channel;
  }
  uint8_t Value(uint32_t aPixel, uint8_t aAbsent) const {
    if (Mask == 0) return aAbsent;
    return uint8_t(uint64_t((aPixel & Mask) >> Shift) * 255 / Max);
  }
};

struct TBmpHeader {
  uint32_t DataOffset = 0;
  uint32_t HeaderSize = 0;
  int64_t Width = 0;
  int64_t Height = 0;  // rows as stored, positive
  bool TopDown = false;
  uint32_t BitCount = 0;
  uint32_t Compression = kBiRgb;
  uint32_t ColorsUsed = 0;
  std::array<uint32_t, 4> Masks = {};  // red, green, blue, alpha
  bool HasMasks = false;
};

[[noreturn]] void Invalid() { RaiseInvalidImage(); }

TBmpHeader ReadHeader(TFontReader& aReader) {
  TBmpHeader header;
  if (aReader.ReadUInt8() != 'B' || aReader.ReadUInt8() != 'M') Invalid();
  aReader.ReadUInt32LE();  // file size, often wrong
  aReader.ReadUInt32LE();  // reserved
  header.DataOffset = aReader.ReadUInt32LE();
  header.HeaderSize = aReader.ReadUInt32LE();
  if (header.HeaderSize == 12) {
    header.Width = aReader.ReadUInt16LE();
    header.Height = aReader.ReadUInt16LE();
    aReader.ReadUInt16LE();  // planes
    header.BitCount = aReader.ReadUInt16LE();
  } else if (header.HeaderSize >= 40 && header.HeaderSize <= aReader.Remaining() + 4) {
    header.Width = aReader.ReadInt32LE();
    const int32_t height = aReader.ReadInt32LE();
    header.TopDown = height < 0;
    header.Height = height < 0 ? -int64_t(height) : height;
    aReader.ReadUInt16LE();  // planes
    header.BitCount = aReader.ReadUInt16LE();
    header.Compression = aReader.ReadUInt32LE();
    aReader.ReadUInt32LE();  // image size
    aReader.ReadUInt32LE();  // horizontal resolution
    aReader.ReadUInt32LE();  // vertical resolution
    header.ColorsUsed = aReader.ReadUInt32LE();
    aReader.ReadUInt32LE();  // important colours
    const bool bitfields = header.Compression == kBiBitfields || header.Compression == kBiAlphaBitfields;
    // The 64-byte OS/2 2.x header holds other fields where later Windows headers hold masks.
    if (bitfields && header.HeaderSize == 64) Invalid();
    const size_t maskCount = header.HeaderSize >= 56 ? 4 : header.HeaderSize >= 52 ? 3 : 0;
    for (size_t i = 0; i < maskCount; ++i) header.Masks[i] = aReader.ReadUInt32LE();
    aReader.Seek(kFileHeaderSize + header.HeaderSize);
    if (bitfields && header.HeaderSize == 40) {  // the masks follow the header
      const size_t count = header.Compression == kBiAlphaBitfields ? 4 : 3;
      for (size_t i = 0; i < count; ++i) header.Masks[i] = aReader.ReadUInt32LE();
    }
    header.HasMasks = bitfields;
  } else {
    Invalid();
  }
  if (aReader.Failed()) Invalid();
  return header;
}

std::vector<TColor32> ReadPalette(TFontReader& aReader, const TBmpHeader& aHeader) {
  if (aHeader.BitCount > 8) return {};
  const uint32_t entrySize = aHeader.HeaderSize == 12 ? 3 : 4;
  const uint32_t maxEntries = 1u << aHeader.BitCount;
  const uint64_t declared = aHeader.ColorsUsed ? aHeader.ColorsUsed : maxEntries;
  if (declared * entrySize > aReader.Remaining()) Invalid();
  std::vector<TColor32> palette(maxEntries, clBlack32);
  const size_t position = aReader.Position();
  for (uint32_t i = 0; i < std::min<uint64_t>(declared, maxEntries); ++i) {
    const uint8_t blue = aReader.ReadUInt8(), green = aReader.ReadUInt8(), red = aReader.ReadUInt8();
    if (entrySize == 4) aReader.ReadUInt8();
    palette[i] = Color32(red, green, blue);
  }
  aReader.Seek(position + size_t(declared * entrySize));
  return palette;
}

// Where the pixels of each stored row go: stored row r is picture row Row(r).
struct TRowMapping {
  int32_t Height;
  bool TopDown;
  int32_t Row(int64_t aStored) const { return TopDown ? int32_t(aStored) : Height - 1 - int32_t(aStored); }
};

uint32_t ReadBits(const uint8_t* aRow, int64_t aIndex, uint32_t aBits) {
  const int64_t bit = aIndex * aBits;
  const uint32_t byte = aRow[bit / 8];
  return (byte >> (8 - aBits - bit % 8)) & ((1u << aBits) - 1);
}

struct TPixelFormat {
  std::vector<TColor32> Palette;
  std::array<TChannel, 4> Channels;  // red, green, blue, alpha
};

TPixelFormat MakePixelFormat(const TBmpHeader& aHeader, std::vector<TColor32> aPalette) {
  TPixelFormat format;
  format.Palette = std::move(aPalette);
  std::array<uint32_t, 4> masks = aHeader.Masks;
  if (!aHeader.HasMasks) {
    masks = aHeader.BitCount == 16 ? std::array<uint32_t, 4>{0x7C00, 0x03E0, 0x001F, 0}
                                   : std::array<uint32_t, 4>{0xFF0000, 0xFF00, 0xFF, 0};
  }
  for (size_t i = 0; i < 4; ++i) {
    const auto channel = TChannel::FromMask(masks[i]);
    if (!channel) Invalid();
    format.Channels[i] = *channel;
  }
  return format;
}

TColor32 DecodePixel(const TPixelFormat& aFormat, const TBmpHeader& aHeader, const uint8_t* aRow, int64_t x) {
  switch (aHeader.BitCount) {
    case 1:
    case 4:
    case 8:
      return aFormat.Palette[ReadBits(aRow, x, aHeader.BitCount)];
    case 24:
      return Color32(aRow[x * 3 + 2], aRow[x * 3 + 1], aRow[x * 3]);
    default: {
      const uint8_t* p = aRow + x * (aHeader.BitCount / 8);
      const uint32_t value = aHeader.BitCount == 16 ? uint32_t(p[0] | p[1] << 8)
                                                    : uint32_t(p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24);
      const auto& c = aFormat.Channels;
      return Color32(c[0].Value(value, 0), c[1].Value(value, 0), c[2].Value(value, 0), c[3].Value(value, 255));
    }
  }
}

uint64_t RowStride(const TBmpHeader& aHeader) { return (uint64_t(aHeader.Width) * aHeader.BitCount + 31) / 32 * 4; }

// Uncompressed rows: all of them must be present before pixels are allocated.
void CheckRowsPresent(std::span<const uint8_t> aData, size_t aOffset, const TBmpHeader& aHeader) {
  if (aOffset > aData.size() || RowStride(aHeader) * uint64_t(aHeader.Height) > aData.size() - aOffset) Invalid();
}

void DecodeRows(std::span<const uint8_t> aData, size_t aOffset, const TBmpHeader& aHeader, const TPixelFormat& aFormat,
                TBitmap32& aBitmap) {
  const uint64_t stride = RowStride(aHeader);
  const TRowMapping rows{aBitmap.Height(), aHeader.TopDown};
  for (int64_t stored = 0; stored < aHeader.Height; ++stored) {
    const uint8_t* source = aData.data() + aOffset + stored * stride;
    TColor32* target = aBitmap.ScanLine(rows.Row(stored));
    for (int64_t x = 0; x < aHeader.Width; ++x) target[x] = DecodePixel(aFormat, aHeader, source, x);
  }
}

// RLE8 and RLE4: runs and literal groups of palette indices, with escapes
// for end of line, end of picture and a jump. Pixels never written take
// palette entry 0.
void DecodeRle(TFontReader& aReader, const TBmpHeader& aHeader, const TPixelFormat& aFormat, TBitmap32& aBitmap) {
  const bool rle4 = aHeader.Compression == kBiRle4;
  const int64_t width = aHeader.Width, height = aHeader.Height;
  const TRowMapping rows{aBitmap.Height(), false};
  aBitmap.Clear(aFormat.Palette[0]);
  int64_t x = 0, y = 0;
  auto put = [&](uint32_t aIndex) {
    if (x < width && y < height) aBitmap.SetPixel(int32_t(x), rows.Row(y), aFormat.Palette[aIndex]);
    ++x;
  };
  while (y < height) {
    const uint8_t count = aReader.ReadUInt8();
    const uint8_t value = aReader.ReadUInt8();
    if (aReader.Failed()) Invalid();  // the data ended before the picture
    if (count > 0) {
      for (int i = 0; i < count; ++i) put(rle4 ? ((i % 2 == 0) ? value >> 4 : value & 0x0F) : value);
    } else if (value == 0) {
      x = 0, ++y;
    } else if (value == 1) {
      return;
    } else if (value == 2) {
      x += aReader.ReadUInt8();
      y += aReader.ReadUInt8();
    } else {
      const size_t bytes = rle4 ? (value + 1u) / 2 : value;
      for (int i = 0; i < value; ++i) {
        const uint8_t byte = aReader.ReadUInt8();
        if (rle4) {
          put(byte >> 4);
          if (++i < value) put(byte & 0x0F);
        } else {
          put(byte);
        }
      }
      if (bytes % 2) aReader.ReadUInt8();  // literal groups are padded to 16 bits
    }
    if (aReader.Failed()) Invalid();
  }
}

// Walks the RLE codes without drawing: false when the data end before the
// end-of-picture code or the last row, so a cut file is refused before its
// pixels are allocated.
bool RleComplete(TFontReader aReader, const TBmpHeader& aHeader) {
  const bool rle4 = aHeader.Compression == kBiRle4;
  int64_t y = 0;
  while (y < aHeader.Height) {
    const uint8_t count = aReader.ReadUInt8();
    const uint8_t value = aReader.ReadUInt8();
    if (count == 0 && value == 0) {
      ++y;
    } else if (count == 0 && value == 1) {
      return !aReader.Failed();
    } else if (count == 0 && value == 2) {
      aReader.ReadUInt8();
      y += aReader.ReadUInt8();
    } else if (count == 0) {
      const size_t bytes = rle4 ? (value + 1u) / 2 : value;
      aReader.Seek(aReader.Position() + bytes + bytes % 2);
    }
    if (aReader.Failed()) return false;
  }
  return true;
}

bool ValidFormat(const TBmpHeader& aHeader) {
  switch (aHeader.Compression) {
    case kBiRgb:
      return aHeader.BitCount == 1 || aHeader.BitCount == 4 || aHeader.BitCount == 8 || aHeader.BitCount == 16 ||
             aHeader.BitCount == 24 || aHeader.BitCount == 32;
    case kBiRle8:
      return aHeader.BitCount == 8 && !aHeader.TopDown;
    case kBiRle4:
      return aHeader.BitCount == 4 && !aHeader.TopDown;
    case kBiBitfields:
    case kBiAlphaBitfields:
      return aHeader.BitCount == 16 || aHeader.BitCount == 32;
    default:
      return false;
  }
}

}  // namespace

void DecodeBmp(std::span<const uint8_t> aData, TBitmap32& aBitmap, const TPictureLimits& aLimits) {
  TFontReader reader(aData);
  const TBmpHeader header = ReadHeader(reader);
  if (!ValidFormat(header)) Invalid();
  CheckPictureSize(header.Width, header.Height, aLimits);
  const TPixelFormat format = MakePixelFormat(header, ReadPalette(reader, header));
  // A data offset of 0 means the pixels follow the palette.
  const size_t offset = header.DataOffset ? header.DataOffset : reader.Position();
  const bool rle = header.Compression == kBiRle8 || header.Compression == kBiRle4;
  if (rle) {
    reader.Seek(offset);
    if (reader.Failed() || !RleComplete(reader, header)) Invalid();
  } else {
    CheckRowsPresent(aData, offset, header);
  }
  TBitmap32 bitmap(int32_t(header.Width), int32_t(header.Height));
  if (rle) {
    DecodeRle(reader, header, format, bitmap);
  } else {
    DecodeRows(aData, offset, header, format, bitmap);
  }
  aBitmap = std::move(bitmap);
}

}  // namespace glyphtide
