/*
 * Checks an index for Delete before it becomes an iterator offset, because erase itself tests
 * nothing.
 */
#include "layout/tables/glyph_id_list.h"

#include "foundation/object_list.h"

namespace glyphtide {

size_t TGlyphIdList::CheckedIndex(int32_t aIndex) const {
  if (aIndex < 0 || aIndex >= Count()) RaiseErrorAs<EObjectListError>(SafeFormat(u"List index out of bounds (%d)", {aIndex}));
  return static_cast<size_t>(aIndex);
}

}  // namespace glyphtide
