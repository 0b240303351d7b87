/*
 * Checks an entry count against the bytes left in the stream before handing it out.
 */
#include "geometry/selection_streams.h"

#include <algorithm>

#include "fontdata/font_stream.h"
#include "fontdata/project_stream_values.h"

namespace glyphtide {

int32_t ReadSelectionCount(TStream& aStream, int64_t aEntrySize) {
  if (!HasRemaining(aStream, 4)) throw EReadError(u"Selection stream ends before its entry count");
  const int32_t count = std::max(ReadInteger(aStream), 0);
  // The 64-bit entry size widens the product, so a large count does not wrap.
  if (!HasRemaining(aStream, count * aEntrySize))
    throw EReadError(u"Selection stream holds fewer entries than its count");
  return count;
}

}  // namespace glyphtide
