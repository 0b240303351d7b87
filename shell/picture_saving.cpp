/*
 * Turns a picture into the bytes of an image file and puts them on disk. SaveBitmap32AsImage
 * converts its bitmap and hands it to SaveBitmapAsImage, which checks the arguments, encodes the
 * whole file in memory and passes the bytes to WriteFileReplacing. Nothing on disk is touched
 * until encoding has succeeded.
 */
#include "shell/picture_saving.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>

#include "foundation/format.h"
#include "foundation/text_paths.h"
#include "shell/picture_encoders.h"

namespace glyphtide {

namespace {

constexpr int kMaxTemporaryNames = 100;

// Folds ASCII letters only, so the result does not depend on the locale.
TText Lowered(TText aText) {
  for (char16_t& c : aText) {
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
  }
  return aText;
}

TText ErrorText() { return FromUtf8(std::strerror(errno)); }

// A new file beside aFileName, created exclusively with the user's umask.
int CreateSibling(const std::filesystem::path& aFileName, std::filesystem::path& aSibling) {
  std::random_device seed;
  std::mt19937 draw(seed());
  for (int i = 0; i < kMaxTemporaryNames; ++i) {
    // Starts again from the plain name, or the suffixes of failed tries would pile up.
    aSibling = aFileName;
    aSibling += ".tmp" + std::to_string(draw() % 1000000);
    const int file = open(aSibling.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    // Only a name already taken is worth another draw; any other error goes back at once with
    // errno set.
    if (file >= 0 || errno != EEXIST) return file;
  }
  errno = EEXIST;
  return -1;
}

// write may take fewer bytes than asked: if 4 of 10 go out, the next call starts at offset 4 with
// 6 left. A return of 0 counts as failure, so the loop cannot spin.
bool WriteAll(int aFile, const std::string& aBytes) {
  size_t done = 0;
  while (done < aBytes.size()) {
    const ssize_t written = write(aFile, aBytes.data() + done, aBytes.size() - done);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    done += static_cast<size_t>(written);
  }
  return true;
}

}  // namespace

void WriteFileReplacing(const std::filesystem::path& aFileName, const std::string& aBytes) {
  std::filesystem::path sibling;
  const int file = CreateSibling(aFileName, sibling);
  if (file < 0) throw EFOpenError(SafeFormat(u"Cannot create file \"%s\". %s", {FromPath(aFileName), ErrorText()}));
  const bool written = WriteAll(file, aBytes);
  // Read before close, which may overwrite errno.
  const TText writeError = written ? TText() : ErrorText();
  // close stands first so that it runs whether or not the write succeeded; rename is reached only
  // after a full write and a clean close.
  if (close(file) != 0 || !written || rename(sibling.c_str(), aFileName.c_str()) != 0) {
    const TText reason = written ? ErrorText() : writeError;
    unlink(sibling.c_str());
    throw EWriteError(SafeFormat(u"Cannot write file \"%s\". %s", {FromPath(aFileName), reason}));
  }
}

int32_t PictureFormatFromFileName(const std::filesystem::path& aFileName) {
  const TText extension = Lowered(FromPath(aFileName.extension()));
  if (extension == u".gif") return psfGif;
  if (extension == u".jpg" || extension == u".jpeg") return psfJpeg;
  if (extension == u".png") return psfPng;
  return psfBmp;
}

void SaveBitmapAsImage(const QImage& aPicture, const std::filesystem::path& aFileName, int32_t aFormat,
                       int32_t aResolution) {
  if (aFormat < psfBmp || aFormat > psfPng) return;
  if (aPicture.isNull()) throw EWriteError(u"Cannot save an empty picture");
  if (aResolution > kMaxPictureResolution) {
    throw EWriteError(SafeFormat(u"A resolution of %d dpi cannot be recorded", {aResolution}));
  }
  const QImage picture = aPicture.convertToFormat(QImage::Format_RGB888);
  std::string bytes;
  switch (aFormat) {
    case psfBmp: bytes = EncodeBmp(picture, aResolution); break;
    case psfGif: bytes = EncodeGif(picture, kGifComment); break;
    case psfJpeg: bytes = EncodeJpeg(picture, aResolution); break;
    case psfPng: bytes = EncodePng(picture); break;
  }
  WriteFileReplacing(aFileName, bytes);
}

QImage Bitmap32ToImage(const TBitmap32& aPicture) {
  QImage picture(aPicture.Width(), aPicture.Height(), QImage::Format_RGB888);
  for (int32_t y = 0; y < aPicture.Height(); ++y) {
    const TColor32* source = aPicture.ScanLine(y);
    uchar* target = picture.scanLine(y);
    // Each row starts from scanLine because QImage pads rows to 4 bytes: 5 pixels take 15 bytes in
    // a row of 16.
    for (int32_t x = 0; x < aPicture.Width(); ++x, target += 3) {
      target[0] = RedComponent(source[x]);
      target[1] = GreenComponent(source[x]);
      target[2] = BlueComponent(source[x]);
    }
  }
  return picture;
}

void SaveBitmap32AsImage(const TBitmap32& aPicture, const std::filesystem::path& aFileName, int32_t aFormat,
                         int32_t aResolution) {
  if (aFormat < psfBmp || aFormat > psfPng) return;
  SaveBitmapAsImage(Bitmap32ToImage(aPicture), aFileName, aFormat, aResolution);
}

}  // namespace glyphtide
