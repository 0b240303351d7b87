#include "geometry/geometry_types.h"

namespace glyphtide {

void RaiseIndexOutOfRange() { throw EGeometryIndexError(u"Argument out of range"); }

}  // namespace glyphtide
