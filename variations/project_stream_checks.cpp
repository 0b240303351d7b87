/*
 * Guards stream reads: RequireStreamBytes raises when fewer bytes are left than asked for, and
 * ReadCheckedCount uses it for the count's own four bytes before the count is tested against what
 * follows.
 */
#include "variations/project_stream_checks.h"

#include "fontdata/number_list.h"
#include "fontdata/project_stream_values.h"

namespace glyphtide {

void RequireStreamBytes(TStream& aStream, int64_t aCount) {
  if (aCount > aStream.Remaining()) {
    throw EReadError(SafeFormat(u"Stream ends %d bytes before the end of a record",
                                {static_cast<long long>(aCount - aStream.Remaining())}));
  }
}

int32_t ReadCheckedCount(TStream& aStream, int64_t aMinItemBytes) {
  RequireStreamBytes(aStream, 4);
  const int32_t count = ReadInteger(aStream);
  CheckListItemsLeft(aStream, count, aMinItemBytes);
  return count;
}

}  // namespace glyphtide
