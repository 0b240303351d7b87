// The numbering of the sfnt tables the font reader and writer recognise.
#pragma once

#include <cstdint>

#include "fontdata/tag.h"

namespace glyphtide {

// The program's number of a table tag (1 cmap, 5 glyf, 6 head, 13 name, 19
// OS/2, ...), 0 for an unknown tag. The tag is compared exactly: case and
// length count ("cvt " is known, "cvt" is not).
int32_t KnownTableOrder(const TTag& aTag);

}  // namespace glyphtide
