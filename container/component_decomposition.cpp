// Which glyphs a component action decomposes.
#include "container/component_decomposition.h"

#include "container/glyph_layers.h"

namespace glyphtide {

bool DecomposesForAction(TComponentAction aAction, const TGlyphLayers& aLayers) {
  switch (aAction) {
    case comNoChange:
      return false;
    case comDecomposeOverlapping:
      return aLayers.ContainsOverlappingComponents();
    case comDecomposeScaled:
      return aLayers.ContainsScaledComponent();
    // Either finding is enough; the overlap test runs only when no member is scaled.
    case comDecomposeOverScal:
      return aLayers.ContainsScaledComponent() || aLayers.ContainsOverlappingComponents();
    case comDecomposeAll:
      return true;
  }
  // Reached only by a value outside the declared actions, such as a stored byte of 5, which
  // decomposes nothing.
  return false;
}

}  // namespace glyphtide
