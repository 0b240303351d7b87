/*
 * Formats a pair's explorer label anew on each call from its current classes and value layers,
 * with no text cached in the item here.
 */
#include "layout/lookups/gpos_pair_explorer.h"

#include "foundation/format.h"
#include "layout/lookups/gpos_pair.h"

namespace glyphtide {

TText TOTLFExplorerGPOSPair::DisplayName() const {
  return Format(u"%s %s - %s %s",
                {ExplorerClassName(fGPOSPair->ClassFirst()), ExplorerClassName(fGPOSPair->ClassSecond()),
                 ExplorerValueText(fGPOSPair->LayersFirst()), ExplorerValueText(fGPOSPair->LayersSecond())});
}

}  // namespace glyphtide
