// How a copy of another font's outline finds the glyphs of its members.
#pragma once

namespace glyphtide {

class TObjectEx;
class TOutlineComponent;

// The glyph of the copy's font that a member of another font's outline binds
// to: the glyph of the member glyph's name, as TOutlineElements::AddElement
// looks it up; nullptr when there is none. A whole-font copy answers each
// member glyph once.
class IMemberGlyphMap {
 public:
  virtual const TObjectEx* GlyphFor(const TOutlineComponent& aMember) = 0;

 protected:
  ~IMemberGlyphMap() = default;
};

}  // namespace glyphtide
