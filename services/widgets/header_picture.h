// The header pictures of the information dialogs: a band of the program's
// colours with ink strokes and a title, drawn at the size asked for.
#pragma once

#include <QPixmap>

#include "foundation/text.h"

namespace glyphtide {

inline constexpr int kHeaderPictureHeight = 64;

QPixmap DrawHeaderPicture(QSize aSize, TTextView aTitle);

}  // namespace glyphtide
