/*
 * Indexes items by first input class and records edit stamps, so that Describes can tell a stale
 * index from a current one before Find is relied on.
 */
#include "layout/lookups/first_input_index.h"

#include "layout/lookups/gsub_simple_item.h"
#include "layout/model/glyph_class.h"

namespace glyphtide {

void TFirstInputIndex::Build(const TGSUBSimpleList& aItems) {
  fItemsStamp = aItems.EditStamp();
  fInputStamps.clear();
  std::vector<const TGlyphClass*> firsts;
  for (const TGSUBSimpleItem* item : aItems) {
    fInputStamps.push_back(item->Input().EditStamp());
    // A null keeps the slot of an item without input, so class indexes still equal item indexes.
    firsts.push_back(item->Input().Empty() ? nullptr : item->Input().First());
  }
  fFirstClasses.Build(firsts);
}

bool TFirstInputIndex::Describes(const TGSUBSimpleList& aItems) const {
  // The count test also keeps the loop within fInputStamps.
  if (aItems.EditStamp() != fItemsStamp || size_t(aItems.Count()) != fInputStamps.size()) return false;
  for (int32_t i = 0; i < aItems.Count(); ++i)
    if (aItems.Items(i)->Input().EditStamp() != fInputStamps[size_t(i)]) return false;
  return fFirstClasses.ClassesUnchanged();
}

}  // namespace glyphtide
