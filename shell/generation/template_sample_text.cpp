/*
 * Lays out a template's characters as sample lines in template order, with the signature, if any,
 * last on its own line.
 */
#include "shell/generation/template_sample_text.h"

#include "fontdata/character_selection.h"
#include "handwriting/font_template.h"
#include "handwriting/template_characters.h"

namespace glyphtide {

namespace {

constexpr size_t kLineUnits = 20;

}  // namespace

std::vector<TText> TemplateCharacterLines(const TFontTemplate& aTemplate) {
  std::vector<TText> lines;
  if (!aTemplate.Characters) return lines;
  const TTemplateCharacters& characters = *aTemplate.Characters;
  TText line;
  for (int32_t i = 0; i < CharacterCount(characters); ++i) {
    line += CodepointToDisplayText(CharacterAt(characters, i), aTemplate.IsSymbol);
    // Tested after appending, so no character's text is split: 19 units plus a text of two close
    // the line at 21.
    if (line.size() < kLineUnits) continue;
    lines.push_back(line);
    line.clear();
  }
  // The short rest: 45 one-unit characters give lines of 20, 20 and 5.
  if (!line.empty()) lines.push_back(line);
  if (aTemplate.Signature()) lines.push_back(CodepointToDisplayText(aTemplate.SignatureCodepoint, aTemplate.IsSymbol));
  return lines;
}

}  // namespace glyphtide
