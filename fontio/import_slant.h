// The italic angle that a 'slnt' axis gives the masters of an imported
// variable font.
#pragma once

namespace glyphtide {

class TFontContainer;

// Every primary master takes its coordinate on each used 'slnt' axis as its
// italic angle (the last such axis wins).
void ItalicAnglesFromSlantAxes(TFontContainer& aFont);

}  // namespace glyphtide
