#include "layout/lookups/lookup_registration.h"

#include "layout/lookups/gpos_cursive_lookup.h"
#include "layout/lookups/gpos_mark_lookup.h"
#include "layout/lookups/gpos_pair_lookup.h"
#include "layout/lookups/gpos_single_lookup.h"

namespace glyphtide {

void RegisterLookupClasses() {
  TGPOSPairLookup::Register();
  TGPOSSingleLookup::Register();
  TGPOSMarkToXXXLookup::Register();
  TGPOSCursiveLookup::Register();
}

}  // namespace glyphtide
