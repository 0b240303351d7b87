// The glyphs behind an outline's members, taken with AsGlyphContainer.
#pragma once

#include "container/glyph_container.h"
#include "outline/outline_base.h"
#include "outline/outline_element.h"
#include "outline/outline_elements.h"

namespace glyphtide {

// aVisit(TGlyphContainer&) for the glyph of each of aOutline's members that
// names one, in element order: the members of Elements().OutlineComponents()
// without building that list.
template <typename TVisit>
void ForEachMemberGlyph(const TOutlineBase& aOutline, TVisit&& aVisit) {
  const TOutlineElements& elements = aOutline.Elements();
  for (int32_t i = 0; i < elements.Count(); ++i)
    if (const TOutlineComponent* component = elements[i]->AsComponent())
      if (const TGlyphContainer* glyph = AsGlyphContainer(component->Component().Glyph()))
        aVisit(*const_cast<TGlyphContainer*>(glyph));
}

}  // namespace glyphtide
