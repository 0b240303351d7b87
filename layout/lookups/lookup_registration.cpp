#include "layout/lookups/lookup_registration.h"

#include "layout/lookups/gpos_pair_lookup.h"

namespace glyphtide {

void RegisterLookupClasses() { TGPOSPairLookup::Register(); }

}  // namespace glyphtide
