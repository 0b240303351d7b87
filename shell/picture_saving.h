// The writer of every picture the program saves: BMP, GIF, JPEG or PNG,
// with the print resolution recorded where the format has a field for it.
// A picture is written beside its target and renamed over it once
// complete, so a failed write leaves the old file, never a half-written one.
#pragma once

#include <cstdint>
#include <filesystem>

#include <QImage>

#include "foundation/streams.h"
#include "outline/drawing/bitmap32.h"

namespace glyphtide {

enum TPictureSaveFormat : int32_t { psfBmp = 0, psfGif = 1, psfJpeg = 2, psfPng = 3 };

inline constexpr int kJpegQuality = 85;
// Resolutions above this cannot be recorded (JFIF holds 16 bits).
inline constexpr int32_t kMaxPictureResolution = 65535;
inline constexpr char kGifComment[] = "Glyphtide Template";

// By extension, in any case: ".gif" GIF, ".jpg" and ".jpeg" JPEG, ".png"
// PNG, anything else BMP.
int32_t PictureFormatFromFileName(const std::filesystem::path& aFileName);

// Writes aPicture (alpha dropped) in aFormat; any other format writes
// nothing. aResolution > 0 is recorded in dots per inch (BMP pixels per
// metre, the JFIF density); 0 or less records nothing, as neither format
// holds a zero density. Raises EWriteError (and EFOpenError when the file
// cannot be made), leaving an existing file as it was.
void SaveBitmapAsImage(const QImage& aPicture, const std::filesystem::path& aFileName, int32_t aFormat,
                       int32_t aResolution);
void SaveBitmap32AsImage(const TBitmap32& aPicture, const std::filesystem::path& aFileName, int32_t aFormat,
                         int32_t aResolution);

// The 24-bit picture of a 32-bit bitmap, alpha dropped.
QImage Bitmap32ToImage(const TBitmap32& aPicture);

}  // namespace glyphtide
