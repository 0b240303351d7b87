// What a glyph class list remembers to make many classes in linear time
// (internal to glyph_class_list*.cpp): per name stem the number from which
// unique naming tries, and in fast glyph-id mode an index of the classes by
// their glyphs. The list makes its record on first use and drops it with
// itself; only the list's own thread uses it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "foundation/text.h"

namespace glyphtide {

class TGlyphClass;

struct TGlyphClassListCaches {
  // Per name stem, the number from which CreateUniqueClassName tries: every
  // number below it was taken when it was set. A class that leaves the list
  // or loses its name forgets them all.
  std::unordered_map<TText, int32_t> NextNameNumber;
  // The classes that are no single-glyph classes, by a hash of their glyphs,
  // in list order; valid only in fast glyph-id mode. A found class is
  // checked against the search, so one whose glyphs changed since it was
  // indexed is never given for another.
  std::unordered_map<size_t, std::vector<TGlyphClass*>> ByContent;
  bool ContentValid = false;
};

}  // namespace glyphtide
