/*
 * Holds the single edition record, created on FontEdition's first call.
 */
#include "handwriting/font_edition.h"

namespace glyphtide {

TFontEdition& FontEdition() {
  static TFontEdition edition;
  return edition;
}

}  // namespace glyphtide
