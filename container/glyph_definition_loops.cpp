/*
 * Recognises a range of glyph names from its two end texts and writes out single names of it.
 * GetLoopInfo tries the hexadecimal notations first and falls back to NameRange; the one that fits
 * fills a TLoopInfo with the kind, the numeric ends, the item width and the fixed text around the
 * item. NameOf turns a value between those ends back into text by the stored kind. Ends that do
 * not fit together leave the kind at ltNone, whose Count is 0.
 */
#include "container/glyph_definition_loops.h"

#include <array>

namespace glyphtide {

namespace {

constexpr int32_t kBmpLast = 0xFFFF;
constexpr int32_t kUnicodeLast = 0x10FFFF;
constexpr std::array<TTextView, 10> kDigitNames = {u"zero", u"one", u"two",   u"three", u"four",
                                                   u"five", u"six", u"seven", u"eight", u"nine"};

// A range end split at length n: the suffix from the first "." on, the first
// n characters of the rest and the remaining characters.
struct TSplitEnd {
  // Views into the text that was split, valid only as long as that text; TryHexRange copies what
  // it keeps.
  TTextView Prefix, Digits, Suffix;
};

// "uni0041.sc" at 3 gives "uni", "0041" and ".sc". A text shorter than aLength gives a short
// prefix and no digits, which HexValue then refuses.
TSplitEnd SplitAt(TTextView aText, size_t aLength) {
  const size_t point = aText.find(u'.');
  TSplitEnd split;
  if (point != TTextView::npos) split.Suffix = aText.substr(point);
  const TTextView rest = aText.substr(0, point);
  split.Prefix = rest.substr(0, std::min(aLength, rest.size()));
  split.Digits = rest.substr(split.Prefix.size());
  return split;
}

int32_t HexDigit(char16_t aChar) {
  if (aChar >= u'0' && aChar <= u'9') return aChar - u'0';
  if (aChar >= u'a' && aChar <= u'f') return aChar - u'a' + 10;
  if (aChar >= u'A' && aChar <= u'F') return aChar - u'A' + 10;
  return -1;
}

// The hexadecimal value, -1 when the text is no hexadecimal number or its
// value lies beyond any code point (never overflows).
int32_t HexValue(TTextView aDigits) {
  if (aDigits.empty()) return -1;
  int64_t value = 0;
  for (char16_t c : aDigits) {
    const int32_t digit = HexDigit(c);
    if (digit < 0) return -1;
    value = value * 16 + digit;
    // Held at 0x110000 instead of stopping, so a wrong character further on still gives -1;
    // ValidRange turns the held value down.
    if (value > kUnicodeLast) value = kUnicodeLast + 1;
  }
  return int32_t(value);
}

// The decimal value of a text of digits only, -1 otherwise or beyond 32 bits.
int32_t DecimalValue(TTextView aDigits) {
  if (aDigits.empty()) return -1;
  int64_t value = 0;
  for (char16_t c : aDigits) {
    if (c < u'0' || c > u'9') return -1;
    value = value * 10 + (c - u'0');
    if (value > INT32_MAX) return -1;
  }
  return int32_t(value);
}

// Both ends must lie on the same side of the surrogates D800 to DFFF, so D7FF to E000 is refused.
// The -1 of an unreadable end fails here too.
bool ValidRange(int32_t aFirst, int32_t aLast, int32_t aMax) {
  if (aFirst < 0 || aLast < aFirst || aLast > aMax) return false;
  return (aFirst < 0xD800 && aLast < 0xD800) || (aFirst > 0xDFFF && aLast > 0xDFFF);
}

int32_t HexLength(int32_t aValue) {
  int32_t length = 1;
  for (int32_t v = aValue; v >= 16; v /= 16) ++length;
  return std::max(length, 4);
}

int32_t DigitIndex(TTextView aName) {
  for (size_t i = 0; i < kDigitNames.size(); ++i)
    if (kDigitNames[i] == aName) return int32_t(i);
  return -1;
}

// A hexadecimal range whose first end starts with aPrefix (the last end's
// prefix is not compared).
bool TryHexRange(TTextView aFirst, TTextView aLast, TTextView aPrefix, bool aBmpOnly, bool aComparePrefixes,
                 TLoopInfo& aInfo) {
  const TSplitEnd first = SplitAt(aFirst, aPrefix.size());
  const TSplitEnd last = SplitAt(aLast, aPrefix.size());
  if (first.Prefix != aPrefix || first.Suffix != last.Suffix) return false;
  if (aComparePrefixes && last.Prefix != aPrefix) return false;
  const int32_t from = HexValue(first.Digits);
  const int32_t to = HexValue(last.Digits);
  if (!ValidRange(from, to, aBmpOnly ? kBmpLast : kUnicodeLast)) return false;
  // The last end sets the width for all items, at least 4: "$41" to "$5A" becomes 65 to 90 with
  // width 4, so its first name is "$0041".
  aInfo = {ltHex, aBmpOnly ? 4 : HexLength(to), from, to, TText(aPrefix), TText(first.Suffix)};
  return true;
}

// "a-e", "01-12", "one-three", each with an equal suffix.
TLoopInfo NameRange(TTextView aFirst, TTextView aLast) {
  const size_t firstPoint = std::min(aFirst.find(u'.'), aFirst.size());
  const size_t lastPoint = std::min(aLast.find(u'.'), aLast.size());
  const TTextView firstName = aFirst.substr(0, firstPoint), lastName = aLast.substr(0, lastPoint);
  const TTextView suffix = aFirst.substr(firstPoint);
  TLoopInfo info;
  if (suffix != aLast.substr(lastPoint) || firstName.empty() || lastName.empty()) return info;
  if (firstName.size() == 1 && lastName.size() == 1) {
    // Single characters come before numbers, so "1-9" is a character range; a descending pair ends
    // here as ltNone.
    if (lastName[0] >= firstName[0]) info = {ltChar, 1, firstName[0], lastName[0], {}, TText(suffix)};
    return info;
  }
  const int32_t firstNumber = DecimalValue(firstName), lastNumber = DecimalValue(lastName);
  // Equal lengths keep the zero padding unambiguous: "01-12" is 1 to 12 with width 2, while "9-12"
  // is no range.
  if (firstName.size() == lastName.size() && firstNumber >= 0 && lastNumber >= firstNumber) {
    info = {ltNumber, int32_t(firstName.size()), firstNumber, lastNumber, {}, TText(suffix)};
    return info;
  }
  const int32_t firstDigit = DigitIndex(firstName), lastDigit = DigitIndex(lastName);
  if (firstDigit >= 0 && lastDigit >= firstDigit)
    info = {ltDigit, 1, u'0' + firstDigit, u'0' + lastDigit, {}, TText(suffix)};
  return info;
}

TText Padded(TText aDigits, int32_t aLength) {
  if (int32_t(aDigits.size()) < aLength) aDigits.insert(0, size_t(aLength) - aDigits.size(), u'0');
  return aDigits;
}

}  // namespace

TText TLoopInfo::NameOf(int32_t aValue) const {
  TText item;
  switch (vLoopType) {
    case ltNone: break;
    case ltChar: item.assign(1, char16_t(aValue)); break;
    case ltDigit: item = TText(kDigitNames[size_t(aValue - u'0') % kDigitNames.size()]); break;
    case ltNumber: item = Padded(IntToText(aValue), vLength); break;
    case ltHex: {
      static constexpr char16_t kHex[] = u"0123456789ABCDEF";
      // Digits are put in front from the lowest up: 0x41F grows as "F", "1F", "41F" and is padded
      // to "041F". The empty test lets 0 yield one digit.
      for (uint32_t v = uint32_t(aValue); v != 0 || item.empty(); v /= 16) item.insert(item.begin(), kHex[v % 16]);
      item = Padded(std::move(item), vLength);
      break;
    }
  }
  return vBefore + item + vAfter;
}

TLoopInfo GetLoopInfo(TTextView aFirst, TTextView aLast) {
  TLoopInfo info;
  // Short names stay out of the "uni" and "u" forms; otherwise "u1-u9" would be read as code
  // points 1 to 9.
  if (aFirst.size() > 4 && aLast.size() > 4) {
    if (TryHexRange(aFirst, aLast, u"uni", true, true, info)) return info;
    if (TryHexRange(aFirst, aLast, u"u", false, false, info)) return info;
  }
  if (TryHexRange(aFirst, aLast, u"$", false, false, info)) return info;
  if (TryHexRange(aFirst, aLast, u"0x", false, false, info)) return info;
  return NameRange(aFirst, aLast);
}

}  // namespace glyphtide
