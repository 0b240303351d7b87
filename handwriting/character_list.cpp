/*
 * Turns a list of code points into text and back. Writing walks the stored order and folds
 * consecutive values into ranges. Reading goes through one parser that reports failure as a
 * returned message, where empty text means success; one entry point raises that message, the other
 * reduces it to a bool. The parser fills the list as it goes, so the old content is gone even when
 * it fails.
 */
#include "handwriting/character_list.h"

#include <algorithm>

#include "foundation/value_formatting.h"

namespace glyphtide {

namespace {

bool IsUnicodeScalarValue(int64_t aValue) {
  // The gap is the surrogate range; the -1 of ReadNumberToken fails here too.
  return (aValue >= 0 && aValue <= 0xD7FF) || (aValue >= 0xE000 && aValue <= 0x10FFFF);
}

// Blanks separate items; line breaks and tabs count as blanks.
bool IsBlank(char16_t c) { return c <= u' '; }

void SkipBlanks(TTextView& s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
}

bool IsTokenChar(char16_t c) {
  return c == u'$' || (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f');
}

// Takes one number from the front of s; -1 when it cannot be read.
int64_t ReadNumberToken(TTextView& s) {
  SkipBlanks(s);
  size_t length = 0;
  // An x counts only right after a leading 0, so "0x41" is one token, while "41-5A" stops at the
  // hyphen.
  while (length < s.size() && (IsTokenChar(s[length]) || (s[length] == u'x' && length == 1 && s[0] == u'0'))) {
    ++length;
  }
  const TTextView token = s.substr(0, length);
  s.remove_prefix(length);
  if (token.empty()) return -1;
  return DisplayStrToInt(token);
}

}  // namespace

int32_t TCharacterList::IndexOf(int32_t aValue) const {
  const auto found = std::find(fItems.begin(), fItems.end(), aValue);
  return found == fItems.end() ? -1 : int32_t(found - fItems.begin());
}

TText TCharacterList::ToStringEx(bool aSort) {
  // Reorders the stored items themselves, so later IndexOf results change too.
  if (aSort) std::sort(fItems.begin(), fItems.end());
  TText text;
  for (size_t i = 0; i < fItems.size();) {
    // Values $41, $42, $43, $50 give last = 2, then a run of one. The sum is widened because the
    // greatest int32_t plus one would overflow.
    size_t last = i;
    while (last + 1 < fItems.size() && int64_t(fItems[last + 1]) == int64_t(fItems[last]) + 1) ++last;
    if (!text.empty()) text += u", ";
    text += RangeToDisplayStr(fItems[i], fItems[last]);
    i = last + 1;
  }
  return text;
}

void TCharacterList::AssignCharactersEx(TTextView aInput) {
  const TText error = ParseCharacters(aInput);
  if (!error.empty()) RaiseError(error);
}

bool TCharacterList::TryAssignCharactersEx(TTextView aInput) { return ParseCharacters(aInput).empty(); }

TText TCharacterList::ParseCharacters(TTextView aInput) {
  fItems.clear();
  const TText trimmed = Trim(aInput);
  TTextView s = trimmed;
  while (!s.empty()) {
    // Taken before anything is consumed, so messages quote the item from its start.
    const TText context(s.substr(0, 16));
    auto numberError = [&](int64_t aValue) {
      if (aValue >= 0) return SafeFormat(u"Invalid code-point [%s].", {context});
      if (!s.empty()) return SafeFormat(u"Unexpected character [%s] near [%s].", {s.front(), context});
      return SafeFormat(u"Unexpected content [%s].", {context});
    };
    auto dropComma = [&]() {
      s.remove_prefix(1);
      SkipBlanks(s);
      return s.empty() ? SafeFormat(u"Unexpected end of content [%s].", {context}) : TText();
    };
    const int64_t first = ReadNumberToken(s);
    if (!IsUnicodeScalarValue(first)) return numberError(first);
    int64_t last = first;
    TText error;
    // The hyphen must directly follow the first number; blanks are skipped only after it.
    if (!s.empty() && s.front() == u'-') {
      s.remove_prefix(1);
      last = ReadNumberToken(s);
      if (!IsUnicodeScalarValue(last)) return numberError(last);
      if (last < first) return SafeFormat(u"Invalid end of range [%s].", {context});
      SkipBlanks(s);
      if (!s.empty() && s.front() == u',') error = dropComma();
    } else if (!s.empty() && IsBlank(s.front())) {
      SkipBlanks(s);
      if (!s.empty() && s.front() == u',') error = dropComma();  // a blank before the comma
    } else if (!s.empty() && s.front() == u',') {
      error = dropComma();
    } else if (!s.empty()) {
      return SafeFormat(u"Unexpected character [%s] near [%s].", {s.front(), context});
    }
    // Checked before the range is stored: $41-$5A would add 0x5A - 0x41 + 1 = 26 items.
    if (int64_t(fItems.size()) + (last - first + 1) > kMaxCount) {
      return SafeFormat(u"Too many code points [%s].", {context});
    }
    for (int64_t value = first; value <= last; ++value) fItems.push_back(int32_t(value));
    // Held back until here so that "$41," still stores $41 before failing.
    if (!error.empty()) return error;
  }
  return {};
}

}  // namespace glyphtide
