#include <cstdint>

#include "container/font_container.h"
#include "fontdata/glyph_name_lookup.h"
#include "foundation/integer_text.h"

namespace glyphtide {

namespace {

bool IsHexDigits(TTextView aText) {
  for (char16_t c : aText)
    if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'))) return false;
  return !aText.empty();
}

int64_t HexValue(TTextView aText) {
  int64_t value = 0;
  for (char16_t c : aText) value = value * 16 + (c <= u'9' ? c - u'0' : (c | 0x20) - u'a' + 10);
  return value;
}

// The code point the text names, or -1.
int64_t DefinitionCodepoint(TTextView aText) {
  int64_t codepoint = GlyphNameToSingleCodepoint(aText);
  if (codepoint >= 0) return codepoint;
  codepoint = AglfnGlyphNameToCodepoint(aText);
  if (codepoint >= 0) return codepoint;
  TIntegerTextFormat format;
  format.Min = 0;
  if (TryParseIntegerText(aText, format, codepoint)) return codepoint;
  if (aText.size() == 7 && aText.substr(0, 3) == u"uni" && IsHexDigits(aText.substr(3))) return HexValue(aText.substr(3));
  if (aText.size() >= 5 && aText.size() <= 7 && aText[0] == u'u' && IsHexDigits(aText.substr(1)))
    return HexValue(aText.substr(1));
  return -1;
}

bool IsScalarValue(int64_t aCodepoint) {
  return (aCodepoint >= 0 && aCodepoint <= 0xD7FF) || (aCodepoint >= 0xE000 && aCodepoint <= 0x10FFFF);
}

}  // namespace

bool TFontContainer::GlyphFromDefinition(TTextView aText, TGlyphContainer*& aGlyph) {
  aGlyph = nullptr;
  const TText text = Trim(aText);
  if (text.empty()) return false;
  if (GlyphByName(text, aGlyph)) return true;
  const int64_t codepoint = DefinitionCodepoint(text);
  if (!IsScalarValue(codepoint)) return false;
  return GlyphByCodepoint(codepoint, aGlyph) && aGlyph != nullptr;
}

}  // namespace glyphtide
