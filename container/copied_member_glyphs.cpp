#include "container/copied_member_glyphs.h"

#include "container/font_container.h"
#include "container/glyph_container.h"
#include "container/glyph_index_lookup.h"
#include "outline/outline_element.h"
#include "outline/outline_font.h"

namespace glyphtide {

TCopiedMemberGlyphs::TCopiedMemberGlyphs(const TFontContainer& aSource, TFontContainer& aCopy)
    : fSource(aSource), fCopy(aCopy), fFound(static_cast<size_t>(aSource.Count())) {}

// A member glyph's name is the same in every outline of the source font,
// and the copy's names do not change: the first answer holds for all.
const TObjectEx* TCopiedMemberGlyphs::GlyphFor(const TOutlineComponent& aMember) {
  const int32_t index = IndexOfGlyph(fSource, AsGlyphContainer(aMember.Component().fGlyph));
  if (index < 0 || static_cast<size_t>(index) >= fFound.size()) return LookUp(aMember);
  TFound& found = fFound[static_cast<size_t>(index)];
  if (!found.Known) found = {true, LookUp(aMember)};
  return found.Glyph;
}

const TObjectEx* TCopiedMemberGlyphs::LookUp(const TOutlineComponent& aMember) const {
  return fCopy.OutlineFont().GlyphByName(aMember.MemberGlyphName());
}

}  // namespace glyphtide
