/*
 * Formats the offending list index into a message and throws it as EListError.
 */
#include "geometry/geometry_types.h"

#include "foundation/format.h"

namespace glyphtide {

void RaiseIndexOutOfRange(int64_t aIndex) {
  throw EListError(Format(u"List index out of bounds (%d)", {static_cast<long long>(aIndex)}));
}

}  // namespace glyphtide
