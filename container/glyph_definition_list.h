// Definition lists: free text of glyph definitions ("f_f_i=f+f+i A-Z
// uni0410-uni042F") expanded into single definitions, and single
// definitions written back as compact text with ranges.
#pragma once

#include <cstdint>

#include "foundation/string_list.h"

namespace glyphtide {

// An expansion stops at this many definitions.
inline constexpr size_t kGlyphDefinitionLimit = 10000;

// The definitions of aLines into aDefinitions, one per glyph: of "A",
// "uni0041" and "65" only the first stays. False when the expansion stopped
// at the limit (the definitions up to it stay).
bool ExpandGlyphDefinitions(const TStringList& aLines, TStringList& aDefinitions);

// The definitions separated by blanks, runs of three or more as ranges,
// quoted where the expansion would not read them back.
TText CompactGlyphDefinitions(const TStringList& aDefinitions);

}  // namespace glyphtide
