/*
 * Turns tags into text, checks and packs text into tags, and reads the meaning of numbered feature
 * tags. All of it rests on the Signature, whose characters are taken out in reading order.
 */
#include "fontdata/ot_tag.h"

namespace glyphtide {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::string TOpenTypeTagValue::CharsAsAnsi() const {
  const auto chars = Tag();
  return std::string(chars.begin(), chars.end());
}

TText TOpenTypeTagValue::CharsAsWide() const { return FromLatin1(CharsAsAnsi()); }

// Signature 0 would otherwise come out as four NUL characters.
std::string TOpenTypeLanguageTag::ToAnsiString() const { return IsDefault() ? std::string("DFLT") : CharsAsAnsi(); }

TText TOpenTypeLanguageTag::ToWideString() const { return FromLatin1(ToAnsiString()); }

TFeatureParamGroup TOpenTypeFeatureTagRec::FeatureParamGroup() const {
  // This test must precede the digit test, which 'size' would fail.
  if (Signature == OTSignature("size")) return TFeatureParamGroup::fpgOpticalSize;
  if (!IsDigit(Char(2)) || !IsDigit(Char(3))) return TFeatureParamGroup::fpgUndefined;
  if (Char(0) == 's' && Char(1) == 's') return TFeatureParamGroup::fpgStylisticSet;
  if (Char(0) == 'c' && Char(1) == 'v') return TFeatureParamGroup::fpgCharacterVariants;
  return TFeatureParamGroup::fpgUndefined;
}

// The first two characters aren't examined, so FeatureParamGroup has to tell whether the number
// belongs to a stylistic set or a character variant.
int TOpenTypeFeatureTagRec::TagIndex() const {
  if (!IsDigit(Char(2)) || !IsDigit(Char(3))) return -1;
  return (Char(2) - '0') * 10 + (Char(3) - '0');
}

bool IsValidTagString(TTextView aText) {
  if (aText.empty() || aText.size() > 4) return false;
  bool allBlank = true;
  for (const char16_t c : aText) {
    if (c < 32 || c > 126) return false;
    if (c != u' ') allBlank = false;
  }
  return !allBlank;
}

bool StringToTag(TTextView aText, TOpenTypeTagValue& aTag) {
  if (!IsValidTagString(aText)) return false;
  // Starting from four blanks pads short texts on the right: "ab" becomes 'ab  '. The fifth
  // element holds the terminator that OTSignature's parameter type requires.
  char chars[5] = "    ";
  for (size_t i = 0; i < aText.size(); ++i) chars[i] = char(aText[i]);
  aTag.Signature = OTSignature(chars);
  return true;
}

}  // namespace glyphtide
