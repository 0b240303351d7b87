/*
 * Compares the bytes a stored item count calls for with those left in the stream.
 */
#include "fontdata/number_list.h"

namespace glyphtide {

void CheckListItemsLeft(TStream& aStream, int64_t aCount, int64_t aItemSize) {
  if (aCount < 0 || aCount * aItemSize > aStream.Remaining()) {
    throw EReadError(SafeFormat(u"List of %d items passes the end of the stream", {static_cast<long long>(aCount)}));
  }
}

}  // namespace glyphtide
