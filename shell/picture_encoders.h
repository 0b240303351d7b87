// Internal: the encoders behind SaveBitmapAsImage. Each takes a picture in
// QImage::Format_RGB888 and gives the whole file's bytes, or raises
// EWriteError.
#pragma once

#include <filesystem>
#include <string>

#include <QImage>

namespace glyphtide {

// Qt's writers; aResolution > 0 sets the pixels per metre they record.
std::string EncodeBmp(const QImage& aPicture, int32_t aResolution);
std::string EncodeJpeg(const QImage& aPicture, int32_t aResolution);
// libpng: 8-bit RGB, no resolution chunk.
std::string EncodePng(const QImage& aPicture);
// libpng: 8-bit RGBA of any picture, no resolution chunk.
std::string EncodePngWithAlpha(const QImage& aPicture);
// giflib: up to 256 colours kept exactly, more through giflib's quantizer;
// the comment extension before the only frame.
std::string EncodeGif(const QImage& aPicture, const char* aComment);

// Writes aBytes to a new file beside aFileName and renames it over the target.
void WriteFileReplacing(const std::filesystem::path& aFileName, const std::string& aBytes);

}  // namespace glyphtide
