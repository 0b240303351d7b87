// The style bits (OS/2 fsSelection) an export keeps: those the font
// carries, while they agree with its style name.
#pragma once

#include <cstdint>

#include "foundation/text.h"

namespace glyphtide {

// True when aSelection is set and its bold and italic or oblique bits say
// what the words of aStyleName say ("Bold", or a word starting so; a word
// holding "Italic" or "Oblique"; any case), and a REGULAR bit comes with
// neither: the user did not change the style since the bits were set.
bool StyleBitsAgreeWithName(uint32_t aSelection, TTextView aStyleName);

}  // namespace glyphtide
