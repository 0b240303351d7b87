// One glyph definition: a glyph name and, after "=", the glyphs it is
// composed of ("f_f_i=f+f+i").
#pragma once

#include <vector>

#include "foundation/text.h"

namespace glyphtide {

class TLigatureDefinition {
 public:
  explicit TLigatureDefinition(TTextView aDefinition);

  const TText& GlyphName() const { return fGlyphName; }
  // Trimmed; blanks separate components too and double quotes group.
  const std::vector<TText>& Components() const { return fComponents; }

 private:
  TText fGlyphName;
  std::vector<TText> fComponents;
};

}  // namespace glyphtide
