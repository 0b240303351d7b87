/*
 * Renders a page into a white image at a given resolution. The drawing code works in paper units;
 * the painter's scale turns them into pixels.
 */
#include "shell/templates/page_picture.h"

#include <cmath>

#include <QPainter>

#include "outline/drawing/picture_errors.h"

namespace glyphtide {

QSize PagePictureSize(QSize aPaper, int32_t aDpi) {
  return {int(int64_t(aDpi) * aPaper.width() / kPaperUnitsPerInch),
          int(int64_t(aDpi) * aPaper.height() / kPaperUnitsPerInch)};
}

QImage DrawPagePicture(QSize aPaper, int32_t aDpi, const std::function<void(const TTemplatePageCanvas&)>& aDraw) {
  if (aDpi <= 0 || aPaper.isEmpty()) RaiseInvalidImage();
  // The size is checked in 64 bits before PagePictureSize narrows it to int.
  CheckPictureSize(int64_t(aDpi) * aPaper.width() / kPaperUnitsPerInch,
                   int64_t(aDpi) * aPaper.height() / kPaperUnitsPerInch);
  const QSize size = PagePictureSize(aPaper, aDpi);
  QImage picture(size, QImage::Format_RGB32);
  if (picture.isNull()) RaiseInvalidImage();
  picture.fill(Qt::white);
  const int dotsPerMetre = int(std::lround(aDpi / 0.0254));
  picture.setDotsPerMeterX(dotsPerMetre);
  picture.setDotsPerMeterY(dotsPerMetre);
  QPainter painter(&picture);
  // The scale comes from the rounded-down pixel size, not from the resolution, so the paper fills
  // the image exactly.
  painter.scale(double(size.width()) / aPaper.width(), double(size.height()) / aPaper.height());
  aDraw(TTemplatePageCanvas{painter, aPaper});
  return picture;
}

}  // namespace glyphtide
