/*
 * Turns dropped addresses into file paths, decides how a picture file is opened, and makes a page
 * bitmap from clipboard data. Encoded clipboard data is tried first, in a fixed order of types,
 * and goes through the decoder; an already decoded image is the fallback. Either way the page is
 * built aside and moved to the caller at the end, so a failure leaves the caller's bitmap alone.
 */
#include "shell/scanning/page_sources.h"

#include <QImage>
#include <QMimeData>

#include "handwriting/wic_image.h"
#include "outline/drawing/picture_errors.h"
#include "services/widgets/qt_text.h"

namespace glyphtide {

const char16_t kCompletedPageFilter[] =
    u"All Files (*.*)|*.*|All Image Files|*.gif;*.tif;*.tiff;*.jpeg;*.jpe;*.jpg;*.jfif;*.bmp;*.png|"
    u"Windows Bitmap (*.bmp)|*.bmp|Graphics Interchange Format (*.gif)|*.gif|"
    u"JPEG File Format (*.jpg,*.jpeg,*.jfif,*.jpe)|*.jpg;*.jpeg;*.jfif;*.jpe|"
    u"Portable Network Graphics (*.png)|*.png|Tagged Image File Format (*.tif,*.tiff)|*.tif;*.tiff|";

namespace {

// Encoded forms a clipboard may carry, the lossless ones first.
constexpr const char* kPictureMimeTypes[] = {"image/png",  "image/bmp",  "image/x-bmp",
                                             "image/tiff", "image/jpeg", "image/gif"};

void ImageToPage(const QImage& aImage, TBitmap32& aPage) {
  // Checked before the conversion below allocates a second copy of the picture.
  CheckPictureSize(aImage.width(), aImage.height());
  // One known layout with separate alpha lets each pixel be read as a QRgb and blended over white.
  const QImage argb = aImage.convertToFormat(QImage::Format_ARGB32);
  if (argb.isNull()) RaiseInvalidImage();
  TBitmap32 page(argb.width(), argb.height());
  for (int32_t y = 0; y < page.Height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
    TColor32* target = page.ScanLine(y);
    for (int32_t x = 0; x < page.Width(); ++x) target[x] = PixelOverWhite(TColor32(line[x]));
  }
  aPage = std::move(page);
}

}  // namespace

std::vector<std::filesystem::path> LocalFilesOfUrls(const QList<QUrl>& aUrls) {
  std::vector<std::filesystem::path> files;
  for (const QUrl& url : aUrls) {
    if (url.isLocalFile() && !url.toLocalFile().isEmpty()) files.emplace_back(FromQString(url.toLocalFile()));
  }
  return files;
}

bool OpensFrameByFrame(const std::filesystem::path& aFileName, bool aMultiPage) {
  const std::string extension = aFileName.extension().string();
  // A JPEG counts whatever aMultiPage says; "a.tif" gives true only with aMultiPage set.
  if (extension == ".jpg" || extension == ".jpeg") return true;
  return aMultiPage && (extension == ".tif" || extension == ".tiff");
}

bool PictureFromMimeData(const QMimeData& aData, TBitmap32& aPage) {
  for (const char* type : kPictureMimeTypes) {
    if (!aData.hasFormat(type)) continue;
    const QByteArray bytes = aData.data(type);
    // A type that is announced but delivers no bytes is passed over for the next one.
    if (bytes.isEmpty()) continue;
    TWICImageEx picture;
    // The first type with bytes decides: if its data cannot be decoded the error goes to the
    // caller, and later types are not tried.
    picture.LoadFromBytes(std::vector<uint8_t>(bytes.begin(), bytes.end()));
    TBitmap32 page;
    // Takes frame 0 only, so a TIFF of three pages gives its first page.
    picture.GetPageFrame(page, 0, kPageLimits);
    aPage = std::move(page);
    return true;
  }
  if (!aData.hasImage()) return false;
  const QImage image = qvariant_cast<QImage>(aData.imageData());
  if (image.isNull()) return false;
  CheckPictureSize(image.width(), image.height(), kPageLimits);
  ImageToPage(image, aPage);
  return true;
}

}  // namespace glyphtide
