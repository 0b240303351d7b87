/*
 * Escapes in one pass over the input, so the ampersands it writes are not escaped again, while an
 * "&lt;" already in the text becomes "&amp;lt;".
 */
#include "foundation/xml_escape.h"

namespace glyphtide {

TText EscapeXmlEntities(TTextView aText) {
  TText result;
  result.reserve(aText.size());
  for (char16_t c : aText) {
    switch (c) {
      case u'"':
        result += u"&quot;";
        break;
      case u'&':
        result += u"&amp;";
        break;
      case u'\'':
        result += u"&apos;";
        break;
      case u'<':
        result += u"&lt;";
        break;
      case u'>':
        result += u"&gt;";
        break;
      default:
        result += c;
    }
  }
  return result;
}

}  // namespace glyphtide
