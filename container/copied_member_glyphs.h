// The member glyphs of a whole-font copy: each glyph of the source font
// that members use is looked up by name in the copy once.
#pragma once

#include <cstdint>
#include <vector>

#include "outline/member_glyph_map.h"

namespace glyphtide {

class TFontContainer;

class TCopiedMemberGlyphs final : public IMemberGlyphMap {
 public:
  // The names of aCopy's glyphs must stay as they are while it is in use.
  TCopiedMemberGlyphs(const TFontContainer& aSource, TFontContainer& aCopy);

  const TObjectEx* GlyphFor(const TOutlineComponent& aMember) override;

 private:
  struct TFound {
    bool Known = false;
    const TObjectEx* Glyph = nullptr;
  };
  const TObjectEx* LookUp(const TOutlineComponent& aMember) const;

  const TFontContainer& fSource;
  TFontContainer& fCopy;
  std::vector<TFound> fFound;  // by the source glyph's index
};

}  // namespace glyphtide
