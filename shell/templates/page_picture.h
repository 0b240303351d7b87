// Pages as pictures: a white picture of the paper at a resolution, drawn on
// by a painter whose coordinates are paper units.
#pragma once

#include <cstdint>
#include <functional>

#include <QImage>
#include <QSize>

#include "shell/templates/paper_canvas.h"

namespace glyphtide {

// trunc(dpi x side / 2540) in each direction: letter at 300 dpi is 2550 x 3300.
QSize PagePictureSize(QSize aPaper, int32_t aDpi);

// The picture of aPaper at aDpi (recorded in the picture) with aDraw's
// drawing stretched over it. Raises EInvalidGraphic when the picture would
// pass the picture limits.
QImage DrawPagePicture(QSize aPaper, int32_t aDpi, const std::function<void(const TTemplatePageCanvas&)>& aDraw);

}  // namespace glyphtide
