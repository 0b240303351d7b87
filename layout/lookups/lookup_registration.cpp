/*
 * Calls the static Register method of the GSUB and GPOS lookup classes from a single function, so
 * that a program can make them available to the class registry with one call.
 */
#include "layout/lookups/lookup_registration.h"

#include "layout/lookups/context_lookup.h"
#include "layout/lookups/extension_lookup.h"
#include "layout/lookups/gpos_cursive_lookup.h"
#include "layout/lookups/gpos_mark_lookup.h"
#include "layout/lookups/gsub_alternate_lookup.h"
#include "layout/lookups/gsub_ligature_lookup.h"
#include "layout/lookups/gsub_rev_chaining_lookup.h"
#include "layout/lookups/gsub_multiple_lookup.h"
#include "layout/lookups/gsub_single_lookup.h"
#include "layout/lookups/gpos_pair_lookup.h"
#include "layout/lookups/gpos_single_lookup.h"

namespace glyphtide {

// A new lookup class needs its own line here, since nothing discovers classes by itself.
// TKerningConverter::KernToGPOS constructs its pair lookup directly and so does not depend on this
// call.
void RegisterLookupClasses() {
  TGPOSPairLookup::Register();
  TGSUBSingleLookup::Register();
  TGSUBMultipleLookup::Register();
  TGSUBAlternateLookup::Register();
  TGSUBLigatureLookup::Register();
  TGPOSSingleLookup::Register();
  TGPOSMarkToXXXLookup::Register();
  TGPOSCursiveLookup::Register();
  TGSUBContextLookup::Register();
  TGSUBChainedContextLookup::Register();
  TGPOSContextLookup::Register();
  TGPOSChainedContextLookup::Register();
  TGSUBRevChainingContextLookup::Register();
  TGSUBExtensionLookup::Register();
  TGPOSExtensionLookup::Register();
  TGSUBUnknownLookup::Register();
  TGPOSUnknownLookup::Register();
}

}  // namespace glyphtide
