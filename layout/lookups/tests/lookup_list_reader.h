// The reading of a GSUB or GPOS LookupList as the layout reader does it, for
// the tests of the lookups that only make sense within a list: each lookup
// created from its type number with its flags, its subtables read (a failing
// one dropped with a warning), the lookup that an extension lookup wraps
// kept in its place, lookup references resolved in list order, and the
// temporary reverse-chaining lookups appended.
#pragma once

#include <cstdint>
#include <vector>

#include "layout/model/feature_set.h"

namespace glyphtide::testing {

// Appends the lookups of the LookupList in aBytes (at aListOffset) to
// aSet's lookup list; answers the lookups in list order (none for a
// dropped one).
std::vector<TAbstractFeatureSetLookup*> ReadLookupList(TOpenTypeFeatureSet& aSet, const std::vector<uint8_t>& aBytes,
                                                       size_t aListOffset, bool aGPOS);

}  // namespace glyphtide::testing
