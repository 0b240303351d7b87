/*
 * Splits a definition at its first equals sign into a glyph name and component names; without one,
 * the whole trimmed text is the name.
 */
#include "container/ligature_definition.h"

#include "container/complex_glyph_name.h"

namespace glyphtide {

TLigatureDefinition::TLigatureDefinition(TTextView aDefinition) {
  fGlyphName = Trim(aDefinition);
  const size_t equals = fGlyphName.find(u'=');
  if (equals == TText::npos) return;
  // Must run before the name is cut, since the components are read out of fGlyphName: "f_i=f+i"
  // gives f and i, then leaves "f_i".
  for (TText& component : SplitDelimitedText(TTextView(fGlyphName).substr(equals + 1), u'+'))
    fComponents.push_back(Trim(component));
  fGlyphName = Trim(TTextView(fGlyphName).substr(0, equals));
}

}  // namespace glyphtide
