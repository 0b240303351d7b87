/*
 * Throws FontException from two helpers, one taking a finished text, the other formatting it
 * first.
 */
#include "fontdata/font_exception.h"

#include <utility>

namespace glyphtide {

void RaiseFontException(TText aMessage) { throw FontException(std::move(aMessage)); }

void RaiseFontExceptionFmt(TTextView aFormat, const TFormatArgs& aArgs) {
  throw FontException(SafeFormat(aFormat, aArgs));
}

}  // namespace glyphtide
