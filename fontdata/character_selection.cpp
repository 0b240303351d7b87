/*
 * Fills a selection of code points from plain text or from a written list of numbers and ranges,
 * and writes it back as such a list. AssignCharactersEx and TryAssignCharactersEx share
 * ParseCharacters, whose returned text is empty on success; the first raises that text, the second
 * reduces it to a bool. The duplicate removers build a shortened copy and hand it to ReplaceItems.
 */
#include "fontdata/character_selection.h"

#include <algorithm>
#include <unordered_set>

#include "fontdata/unicode_scalar.h"
#include "foundation/value_formatting.h"

namespace glyphtide {

namespace {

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
  // An x counts only as the second character after 0, as in "0x41".
  while (length < s.size() && (IsTokenChar(s[length]) || (s[length] == u'x' && length == 1 && s[0] == u'0'))) {
    ++length;
  }
  const TTextView token = s.substr(0, length);
  s.remove_prefix(length);
  if (token.empty()) return -1;
  return DisplayStrToInt(token);
}

}  // namespace

void TCharacterSelection::AssignStringEx(TTextView aInput) {
  Clear();
  for (const char32_t c : ToCodepoints(aInput)) {
    if (c > U' ') Add(int32_t(c));
  }
}

TText TCharacterSelection::ToStringEx(bool aSort) {
  if (aSort) Sort();
  const std::vector<int32_t>& items = Values();
  TText text;
  for (size_t i = 0; i < items.size();) {
    // Extends the run while values rise by one: 65, 66, 67, 70 gives the runs 65 to 67 and 70.
    // Unsorted or repeated values break a run. The 64-bit sum can't overflow at the largest
    // int32_t.
    size_t last = i;
    while (last + 1 < items.size() && int64_t(items[last + 1]) == int64_t(items[last]) + 1) ++last;
    if (!text.empty()) text += u", ";
    text += RangeToDisplayStr(items[i], items[last]);
    i = last + 1;
  }
  return text;
}

void TCharacterSelection::AssignCharactersEx(TTextView aInput) {
  const TText error = ParseCharacters(aInput);
  if (!error.empty()) RaiseError(error);
}

bool TCharacterSelection::TryAssignCharactersEx(TTextView aInput) { return ParseCharacters(aInput).empty(); }

// Starts from an empty list and stops at the first error, leaving the items added before it in the
// list.
TText TCharacterSelection::ParseCharacters(TTextView aInput) {
  Clear();
  const TText trimmed = Trim(aInput);
  TTextView s = trimmed;
  while (!s.empty()) {
    // Remembers where the item starts, because reading moves s on before an error may be reported.
    const TText context(s.substr(0, 16));
    auto numberError = [&](int64_t aValue) {
      if (aValue >= 0) return SafeFormat(u"Invalid code-point [%s].", {context});
      if (!s.empty()) return SafeFormat(u"Unexpected character [%s] near [%s].", {s.front(), context});
      return SafeFormat(u"Unexpected content [%s].", {context});
    };
    auto dropComma = [&]() {
      s.remove_prefix(1);
      SkipBlanks(s);
      // A comma must be followed by another item, so "41," is an error; the item before it is
      // still added.
      return s.empty() ? SafeFormat(u"Unexpected end of content [%s].", {context}) : TText();
    };
    const int64_t first = ReadNumberToken(s);
    if (!IsUnicodeScalarValue(first)) return numberError(first);
    int64_t last = first;
    TText error;
    // The hyphen must directly follow the first number, while blanks after it are skipped. In "41
    // -43" the blank ends the item and the hyphen then fails as the start of the next.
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
    // Checked before adding, so a range that is too long adds nothing.
    if (int64_t(Count()) + (last - first + 1) > kMaxCount) {
      return SafeFormat(u"Too many code points [%s].", {context});
    }
    // Only a range longer than the list reserves, so that the room at least
    // doubles: reserving for every short item would copy the list each time.
    if (last - first + 1 > int64_t(Count())) Reserve(int32_t(last - first + 1));
    for (int64_t value = first; value <= last; ++value) Add(int32_t(value));
    if (!error.empty()) return error;
  }
  return {};
}

int32_t TCharacterSelection::RemoveDuplicates() {
  if (Count() < 2) return 0;
  std::unordered_set<int32_t> seen;
  std::vector<int32_t> kept;
  for (const int32_t value : Values()) {
    // The insert succeeds only for a new value, so the first occurrence stays in place: 5, 3, 5
    // becomes 5, 3.
    if (seen.insert(value).second) kept.push_back(value);
  }
  return ReplaceItems(kept);
}

int32_t TCharacterSelection::SortAndRemoveDuplicates() {
  Sort();
  std::vector<int32_t> kept = Values();
  // std::unique drops only equal neighbours, hence the sort before it.
  kept.erase(std::unique(kept.begin(), kept.end()), kept.end());
  return ReplaceItems(kept);
}

int32_t TCharacterSelection::ReplaceItems(const std::vector<int32_t>& aValues) {
  const int32_t removed = Count() - int32_t(aValues.size());
  // Callers pass the current items less the duplicates, so an equal count means nothing has
  // changed.
  if (removed == 0) return 0;
  Clear();
  Reserve(int32_t(aValues.size()));
  for (const int32_t value : aValues) Add(value);
  return removed;
}

// Sorts both lists in place, so aList loses its order too.
bool TCharacterSelection::MatchesEx(TCharacterSelection& aList) {
  Sort();
  aList.Sort();
  return Matches(aList);
}

TText CodepointToDisplayText(int64_t aCodepoint, bool aIsSymbol) {
  if (aIsSymbol) {
    if (aCodepoint < 0xF020 || aCodepoint > 0xF07E) return {};
    return TText(1, char16_t(aCodepoint - 0xF000));
  }
  if (aCodepoint < 0) return u" ";
  if (aCodepoint < 0x10000) return TText(1, char16_t(aCodepoint));
  if (aCodepoint > 0x10FFFF) return u"\uFFFD";
  // D7C0 hex is D800 less 40 hex, which takes off the 10000 hex offset in the same step: 1F600 hex
  // gives D83D and DE00.
  return {char16_t(0xD7C0 + (aCodepoint >> 10)), char16_t(0xDC00 + (aCodepoint & 0x3FF))};
}

}  // namespace glyphtide
