// What a glyph asks of its master layers. The glyph's layer list implements
// it; until it exists a glyph has no layers (nil).
#pragma once

#include <vector>

namespace glyphtide {

class TGlyphContainer;

class IGlyphLayers {
 public:
  virtual ~IGlyphLayers() = default;

  // Whether the glyph has a layer for the font's default master.
  virtual bool HasDefaultLayer() const = 0;
  // The default master layer's outline has contours or members (HasOutlines).
  virtual bool DefaultHasOutlines() const = 0;
  // The default master layer's outline type is not gtEmpty.
  virtual bool DefaultIsNotEmpty() const = 0;
  // The glyphs of the default outline's composite members, in member order.
  virtual std::vector<TGlyphContainer*> DefaultCompositeMembers() const = 0;
  // Clears the layers' change states.
  virtual void ResetStates() = 0;
};

}  // namespace glyphtide
