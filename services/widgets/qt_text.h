// TText <-> QString: both are UTF-16, so nothing is lost either way.
#pragma once

#include <QString>

#include "foundation/text.h"

namespace glyphtide {

inline QString ToQString(TTextView aText) {
  return QString::fromUtf16(aText.data(), static_cast<qsizetype>(aText.size()));
}

inline TText FromQString(const QString& aText) { return aText.toStdU16String(); }

}  // namespace glyphtide
