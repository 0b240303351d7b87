/*
 * Splits comma text into items and joins items back. JoinCommaText quotes the items that
 * ReadPlainItem would cut short or that contain a quote, and ReadQuotedItem turns doubled quotes
 * back into single ones.
 */
#include "layout/model/comma_text.h"

namespace glyphtide {

namespace {

bool IsBlankOrControl(char16_t c) { return c <= u' '; }

// Reads a quoted item starting at the opening quote at aPos; aPos ends after
// the closing quote or at the end of the text.
TText ReadQuotedItem(TTextView aText, size_t& aPos) {
  TText item;
  ++aPos;
  while (aPos < aText.size()) {
    const char16_t c = aText[aPos++];
    if (c != u'"') {
      // Commas, blanks and control characters are ordinary text inside quotes.
      item.push_back(c);
    } else if (aPos < aText.size() && aText[aPos] == u'"') {
      item.push_back(u'"');
      ++aPos;
    } else {
      break;
    }
  }
  return item;
}

TText ReadPlainItem(TTextView aText, size_t& aPos) {
  const size_t start = aPos;
  while (aPos < aText.size() && !IsBlankOrControl(aText[aPos]) && aText[aPos] != u',') ++aPos;
  return TText(aText.substr(start, aPos - start));
}

void SkipBlanks(TTextView aText, size_t& aPos) {
  while (aPos < aText.size() && IsBlankOrControl(aText[aPos])) ++aPos;
}

bool NeedsQuotes(TTextView aItem) {
  for (const char16_t c : aItem) {
    if (IsBlankOrControl(c) || c == u',' || c == u'"') return true;
  }
  return false;
}

}  // namespace

std::vector<TText> SplitCommaText(TTextView aText) {
  std::vector<TText> items;
  size_t pos = 0;
  SkipBlanks(aText, pos);
  while (pos < aText.size()) {
    // At a comma the plain reader returns an empty item without moving, and the comma is consumed
    // below, so "a,,b" gives three items.
    items.push_back(aText[pos] == u'"' ? ReadQuotedItem(aText, pos) : ReadPlainItem(aText, pos));
    SkipBlanks(aText, pos);
    if (pos < aText.size() && aText[pos] == u',') {
      ++pos;
      // Tested before blanks are skipped: "a," gives two items, but "a, " with a trailing blank
      // gives one.
      if (pos == aText.size()) items.emplace_back();
      SkipBlanks(aText, pos);
    }
  }
  return items;
}

TText JoinCommaText(std::span<const TText> aItems) {
  TText text;
  for (size_t i = 0; i < aItems.size(); ++i) {
    if (i > 0) text.push_back(u',');
    if (!NeedsQuotes(aItems[i])) {
      text += aItems[i];
      continue;
    }
    text.push_back(u'"');
    for (const char16_t c : aItems[i]) {
      if (c == u'"') text.push_back(u'"');
      text.push_back(c);
    }
    text.push_back(u'"');
  }
  return text;
}

}  // namespace glyphtide
