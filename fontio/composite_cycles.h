// Composite glyphs that reach themselves through their members (A -> A,
// A -> B -> A): the members that close such a cycle are removed, so that
// flattening, boxes and the export never meet one.
#pragma once

#include <cstdint>
#include <functional>

namespace glyphtide {

class TOutlineBase;

// aOutline gives the outline of a glyph index (nullptr for none). Walks
// the member graph depth first in glyph order; every member that leads back
// to a glyph on the current path is removed, with a warning. Answers the
// number of members removed.
int32_t RemoveCompositeCycles(int32_t aGlyphCount, const std::function<TOutlineBase*(int32_t)>& aOutline);

}  // namespace glyphtide
