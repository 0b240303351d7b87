// BMP and JPEG through Qt's image writers.
#include <cmath>

#include <QBuffer>
#include <QImageWriter>

#include "foundation/streams.h"
#include "shell/picture_encoders.h"
#include "shell/picture_saving.h"

namespace glyphtide {

namespace {

constexpr double kMetresPerInch = 0.0254;

// Takes the picture by value, so setting the density leaves the caller's picture as it was. A
// failed write throws with Qt's message, so no partial data is returned.
std::string Encode(QImage aPicture, const char* aFormat, int32_t aResolution, int aQuality) {
  if (aResolution > 0) {
    // Qt stores density in dots per metre: 300 dpi is 300 / 0.0254 = 11811.02, rounded to 11811. A
    // resolution of zero or less keeps the density the picture already has.
    const int perMetre = static_cast<int>(std::lround(aResolution / kMetresPerInch));
    aPicture.setDotsPerMeterX(perMetre);
    aPicture.setDotsPerMeterY(perMetre);
  }
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, aFormat);
  // A negative quality, as EncodeBmp passes, leaves the writer's default.
  if (aQuality >= 0) writer.setQuality(aQuality);
  if (!writer.write(aPicture)) {
    throw EWriteError(u"Cannot encode the picture as " + FromUtf8(aFormat) + u": " +
                      writer.errorString().toStdU16String());
  }
  return bytes.toStdString();
}

}  // namespace

// Qt's BMP writer takes 32-bit pictures and writes 24 bits a pixel.
std::string EncodeBmp(const QImage& aPicture, int32_t aResolution) {
  return Encode(aPicture.convertToFormat(QImage::Format_RGB32), "bmp", aResolution, -1);
}

std::string EncodeJpeg(const QImage& aPicture, int32_t aResolution) {
  return Encode(aPicture, "jpeg", aResolution, kJpegQuality);
}

}  // namespace glyphtide
