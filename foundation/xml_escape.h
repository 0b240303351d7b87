// The one escaper of texts written into XML, for element text and for
// attribute values in either kind of quotes.
#pragma once

#include "foundation/text.h"

namespace glyphtide {

// Replaces the double quote, "&", "'", "<" and ">" with their XML entities.
TText EscapeXmlEntities(TTextView aText);

}  // namespace glyphtide
