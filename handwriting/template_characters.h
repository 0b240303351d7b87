// The code point list of a template and the few operations the template
// code uses on it, so that the list type can change in this header alone.
#pragma once

#include <cstdint>

#include "fontdata/character_selection.h"

namespace glyphtide {

using TTemplateCharacters = TCharacterSelection;
using ETemplateCharactersException = ECharacterSelectionException;

inline int32_t CharacterCount(const TTemplateCharacters& aList) { return aList.Count(); }
inline int32_t CharacterAt(const TTemplateCharacters& aList, int32_t aIndex) { return aList.Items(aIndex); }
inline bool ContainsCharacter(const TTemplateCharacters& aList, int32_t aCodepoint) {
  return aList.Contains(aCodepoint);
}
// The text form in list order.
inline TText CharactersToText(TTemplateCharacters& aList) { return aList.ToStringEx(false); }
// Raises ETemplateCharactersException on a syntax error.
inline void AssignCharacters(TTemplateCharacters& aList, TTextView aText) { aList.AssignCharactersEx(aText); }

}  // namespace glyphtide
