/*
 * Builds the explorer label from the item's current classes each time it is asked.
 */
#include "layout/lookups/gsub_simple_explorer.h"

#include "layout/lookups/gsub_simple_item.h"

namespace glyphtide {

TText TOTLFExplorerGSUBSimple::DisplayName() const {
  return fGSUBSimple->Input().Description() + u" -> " + fGSUBSimple->Output().Description();
}

}  // namespace glyphtide
