/*
 * Splits one line of a translation file into element, property suffix and text, and converts texts
 * to and from their escaped form. Parsing finds the first "=", checks the quotes and the closing
 * semicolon, and hands what lies between them to the unescaper. Escaping works line by line, so a
 * line break inside a text survives as a backslash and an "n". The functions keep no state between
 * calls.
 */
#include "services/lang_file_format.h"

#include "foundation/string_list.h"

namespace glyphtide {

namespace {

bool IsPropertySuffix(TTextView aSegment) {
  return aSegment == u"Text" || aSegment == u"TextPrompt" || aSegment == u"Hint" ||
         StartsWith(aSegment, u"Items[") || StartsWith(aSegment, u"Forms[");
}

}  // namespace

TLangLine ParseLangLine(TTextView aLine) {
  TLangLine result;
  const size_t equals = aLine.find(u'=');
  if (equals == TTextView::npos || equals == 0) return result;
  const TText value = Trim(aLine.substr(equals + 1));
  // The shortest value is "";, three characters. The size check also keeps the opening and the
  // closing quote from being the same character, as they would be in ";.
  if (value.size() < 3 || value.front() != u'"' || !EndsWith(value, u"\";")) return result;
  const TText key = Trim(aLine.substr(0, equals));
  const size_t dot = key.rfind(u'.');
  TText suffix;
  if (dot != TText::npos && dot > 0) suffix = Trim(TTextView(key).substr(dot + 1));
  // Splits at the last dot, and just for a known suffix: "Form.Button.Hint" gives "Form.Button"
  // and "Hint", while "Form.Button" stays whole as the element.
  if (!suffix.empty() && IsPropertySuffix(suffix)) {
    result.fElement = Trim(TTextView(key).substr(0, dot));
    result.fSuffix = std::move(suffix);
  } else {
    result.fElement = key;
  }
  // Drops the opening quote and the two closing characters: "ab"; has five characters, so two are
  // taken from index 1.
  result.fValue = UnescapeLangText(TTextView(value).substr(1, value.size() - 3));
  result.fOk = true;
  return result;
}

bool IsLangComment(TTextView aLine) {
  size_t start = 0;
  while (start < aLine.size() && aLine[start] <= u' ') ++start;
  const TTextView rest = aLine.substr(start);
  return StartsWith(rest, u";") || StartsWith(rest, u"#") || StartsWith(rest, u"/*") ||
         StartsWith(rest, u"//");
}

TText UnescapeLangText(TTextView aText) {
  TText out;
  out.reserve(aText.size());
  bool escape = false;
  for (const char16_t c : aText) {
    // Tested before the escape state, so a control character between a backslash and its letter
    // does not end the escape.
    if (c < u' ') continue;
    if (!escape) {
      if (c == u'\\') {
        escape = true;
      } else {
        out += c;
      }
      continue;
    }
    escape = false;
    switch (c) {
      case u'n':
        out += u"\r\n";
        break;
      case u't':
        out += u'\t';
        break;
      case u'\\':
      case u'"':
        out += c;
        break;
      default:
        break;
    }
  }
  return out;
}

TText EscapeLangLine(TTextView aLine) {
  TText out;
  out.reserve(aLine.size());
  for (const char16_t c : aLine) {
    if (c < u' ') continue;
    if (c == u'"' || c == u'\\') out += u'\\';
    out += c;
  }
  return out;
}

TText EscapeLangText(TTextView aText) {
  TStringList lines;
  lines.SetText(aText);
  TText out;
  for (size_t i = 0; i < lines.Count(); ++i) {
    // Added after EscapeLangLine has run; passed through it, the backslash would be doubled.
    if (i > 0) out += u"\\n";
    out += EscapeLangLine(lines[i]);
  }
  return out;
}

// ParseLangLine cuts at the first "=", so a key must not contain one. "a b=c" becomes "a.b.c".
TText NormalizeLangKey(TTextView aKey) {
  TText out(aKey);
  for (char16_t& c : out) {
    if (c == u' ' || c == u'=') c = u'.';
  }
  return out;
}

}  // namespace glyphtide
