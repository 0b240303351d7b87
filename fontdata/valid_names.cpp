/*
 * Filters glyph names and file names character by character, and gives the display text of glyph
 * types.
 */
#include "fontdata/valid_names.h"

namespace glyphtide {

namespace {

constexpr size_t cMaxGlyphNameLength = 63;

bool IsGlyphNameChar(char16_t c) {
  return c == u'.' || c == u'_' || (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

}  // namespace

TText MakeValidGlyphName(TTextView aName) {
  if (aName == u".notdef" || aName == u".null" || aName == u"nonmarkingreturn") return TText(aName);
  TText result;
  for (char16_t c : aName) {
    if (c == u' ') c = u'_';
    if (IsGlyphNameChar(c)) result += c;
  }
  // Follows the filter because dropped characters can bring a digit to the front: "(1a" becomes
  // "1a", then "_1a".
  if (!result.empty() && (result[0] == u'.' || (result[0] >= u'0' && result[0] <= u'9'))) result.insert(0, 1, u'_');
  // Cutting last makes the added "_" count towards the limit.
  if (result.size() > cMaxGlyphNameLength) result.resize(cMaxGlyphNameLength);
  return result;
}

TText MakeValidFileName(TTextView aName) {
  TText result;
  for (char16_t c : Trim(aName)) {
    if (TTextView(u"\"*/:<>?\\|").find(c) == TTextView::npos) result += c;
  }
  // Dropping characters can leave a blank at an end, as when "a *" becomes "a ".
  result = Trim(result);
  return result.empty() ? TText(u"file") : result;
}

TText GlyphTypeName(TGlyphType aType) {
  switch (aType) {
    case gtEmpty:
      return u"Empty";
    case gtSimple:
      return u"Simple";
    case gtComposite:
      return u"Composite";
    case gtHybrid:
      return u"Hybrid";
  }
  return u"Unknown";
}

}  // namespace glyphtide
