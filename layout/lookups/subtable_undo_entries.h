// The undo record of a lookup whose subtables are changed or deleted whole
// (context, chained-context and reverse chaining lookups): the filter class,
// then per recorded subtable its index, whether undoing inserts it again,
// and the subtable's own record.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "foundation/streams.h"
#include "foundation/text.h"

namespace glyphtide {

class TAbstractFeatureSetLookup;
class TAbstractFeatureSetLookupSub;

// Per subtable: nothing when it is not recorded, else whether undoing
// inserts it again (it was deleted).
using TSubTableUndoEntryOf = std::function<std::optional<bool>(const TAbstractFeatureSetLookupSub&)>;

void SaveSubTableUndoEntries(TStream& aStream, const TAbstractFeatureSetLookup& aLookup,
                             const TSubTableUndoEntryOf& aEntryOf);

// Reads what SaveSubTableUndoEntries wrote; aRaiseBadIndex raises the
// lookup's own error for an index out of bounds. aEntryName names an entry
// in the count's error.
void LoadSubTableUndoEntries(TStream& aStream, TAbstractFeatureSetLookup& aLookup, TTextView aEntryName,
                             const std::function<void(int32_t)>& aRaiseBadIndex);

}  // namespace glyphtide
