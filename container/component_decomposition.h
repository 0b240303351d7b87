// Which glyphs a component action decomposes.
#pragma once

#include "container/component_action.h"

namespace glyphtide {

class TGlyphLayers;

// Overlapping: some layer's members cross each other or its paths; scaled:
// some member is transformed; both: either; all: every glyph.
bool DecomposesForAction(TComponentAction aAction, const TGlyphLayers& aLayers);

}  // namespace glyphtide
