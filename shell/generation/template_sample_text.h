// The sample "<TemplateCharacterSet>" of the font preview: the active
// template's own characters, in lines.
#pragma once

#include <vector>

#include "foundation/text.h"

namespace glyphtide {

class TFontTemplate;

inline constexpr char16_t kTemplateCharacterSet[] = u"<TemplateCharacterSet>";

// The template's characters in lines, each emitted once it holds 20 or
// more UTF-16 units, the rest as a last line, then the signature character
// on a line of its own when the template uses one. Symbol templates give
// characters for F020 to F07E only.
std::vector<TText> TemplateCharacterLines(const TFontTemplate& aTemplate);

}  // namespace glyphtide
