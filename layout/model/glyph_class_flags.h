// The deletion flags of a glyph class and of a list of class references.
#pragma once

#include <cstdint>

#include "fontdata/enum_set.h"

namespace glyphtide {

enum class TGlyphClassFlag : uint8_t { kgfMarkedForDeletion, kgfHasGlyphsDeleting, kgfMarkedForDeletionFull };
using enum TGlyphClassFlag;
using TGlyphClassFlags = TEnumSet<TGlyphClassFlag>;

}  // namespace glyphtide
