// The FeatureVariations table of a GSUB or GPOS table: a record per feature
// variation with its condition set and its feature table substitution;
// identical condition sets and identical substitution tables are stored
// once. All offsets are 32-bit, from the FeatureVariations start.
#pragma once

#include "foundation/streams.h"

namespace glyphtide {

class TOpenTypeFeatureSet;

// The set's features are numbered (Id234 = index). A condition on an axis
// without a place in the design space (a global axis) always reads 0: it is
// left out when 0 lies in its range, and the variation when it does not.
void WriteFeatureVariations(const TOpenTypeFeatureSet& aFeatureSet, TStream& aStream);

}  // namespace glyphtide
