/*
 * Converts text between UTF-16, UTF-8, Latin-1 and code points, and offers comparison, case and
 * trimming helpers on top. Conversions from UTF-8 and code points go through AppendUtf16, which
 * splits characters above U+FFFF into surrogate pairs. Broken UTF-8 and unpaired surrogates become
 * U+FFFD in the UTF-8 conversions instead of raising an error. The functions with Ascii in their
 * name touch only A to Z, while the others use the wide character functions of the C library and
 * so follow the process locale.
 */
#include "foundation/text.h"

#include <algorithm>
#include <cwctype>

namespace glyphtide {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool IsHighSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char32_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// Writes one to four bytes by the size of c and checks nothing, so the caller must have replaced
// surrogates already. U+20AC gives E2 82 AC: 2 from the top bits, then six bits in each of the
// other two.
void AppendUtf8(std::string& aOut, char32_t c) {
  if (c < 0x80) {
    aOut += static_cast<char>(c);
  } else if (c < 0x800) {
    aOut += static_cast<char>(0xC0 | (c >> 6));
    aOut += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    aOut += static_cast<char>(0xE0 | (c >> 12));
    aOut += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    aOut += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    aOut += static_cast<char>(0xF0 | (c >> 18));
    aOut += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    aOut += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    aOut += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// Replaces values above 0x10FFFF, but lets a surrogate value through as a single unit.
void AppendUtf16(TText& aOut, char32_t c) {
  if (c > 0x10FFFF) c = kReplacement;
  if (c < 0x10000) {
    aOut += static_cast<char16_t>(c);
  } else {
    // For U+1F600 this leaves 0xF600. Its upper ten bits, 0x3D, give D83D and its lower ten,
    // 0x200, give DE00.
    c -= 0x10000;
    aOut += static_cast<char16_t>(0xD800 + (c >> 10));
    aOut += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
  }
}

// Decodes one UTF-8 sequence at aPos; advances aPos past what it consumed.
char32_t DecodeUtf8(std::string_view s, size_t& aPos) {
  // The caller must ensure that aPos is inside the text. The cast matters where char is signed, as
  // bytes from 0x80 would turn negative.
  const auto lead = static_cast<unsigned char>(s[aPos++]);
  if (lead < 0x80) return lead;
  int extra;
  char32_t c;
  // The smallest value that needs this many bytes. C0 80 decodes to 0, below 0x80, and is refused
  // as overlong.
  char32_t minimum;
  if ((lead & 0xE0) == 0xC0) {
    extra = 1, c = lead & 0x1F, minimum = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2, c = lead & 0x0F, minimum = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3, c = lead & 0x07, minimum = 0x10000;
  } else {
    return kReplacement;
  }
  for (int i = 0; i < extra; ++i) {
    if (aPos >= s.size()) return kReplacement;
    const auto next = static_cast<unsigned char>(s[aPos]);
    // The unexpected byte is not consumed, so it starts the next sequence: E2 followed by A gives
    // U+FFFD and then A.
    if ((next & 0xC0) != 0x80) return kReplacement;
    c = (c << 6) | (next & 0x3F);
    ++aPos;
  }
  if (c < minimum || c > 0x10FFFF || IsHighSurrogate(c) || IsLowSurrogate(c)) return kReplacement;
  return c;
}

}  // namespace

std::string ToUtf8(TTextView aText) {
  std::string out;
  out.reserve(aText.size());
  for (size_t i = 0; i < aText.size(); ++i) {
    char32_t c = aText[i];
    if (IsHighSurrogate(c) && i + 1 < aText.size() && IsLowSurrogate(aText[i + 1])) {
      // D83D and DE00 give 0x10000 + (0x3D << 10) + 0x200, which is 0x1F600.
      c = 0x10000 + ((c - 0xD800) << 10) + (aText[i + 1] - 0xDC00);
      ++i;
    } else if (IsHighSurrogate(c) || IsLowSurrogate(c)) {
      c = kReplacement;
    }
    AppendUtf8(out, c);
  }
  return out;
}

TText FromUtf8(std::string_view aText) {
  TText out;
  // Enough for any input: no sequence yields more UTF-16 units than it has bytes.
  out.reserve(aText.size());
  size_t pos = 0;
  while (pos < aText.size()) AppendUtf16(out, DecodeUtf8(aText, pos));
  return out;
}

TText FromLatin1(std::string_view aText) {
  TText out(aText.size(), u'\0');
  // Without the step through unsigned char, a signed E9 would widen to FFE9 instead of 00E9.
  std::transform(aText.begin(), aText.end(), out.begin(),
                 [](char c) { return static_cast<char16_t>(static_cast<unsigned char>(c)); });
  return out;
}

std::string ToLatin1(TTextView aText) {
  std::string out(aText.size(), '\0');
  // Works by code unit, so a character stored as a surrogate pair becomes two question marks.
  std::transform(aText.begin(), aText.end(), out.begin(),
                 [](char16_t c) { return c <= 0xFF ? static_cast<char>(c) : '?'; });
  return out;
}

TText IntToText(long long aValue) {
  const std::string s = std::to_string(aValue);
  return TText(s.begin(), s.end());
}

char16_t AsciiUpper(char16_t c) { return (c >= u'a' && c <= u'z') ? c - 32 : c; }
char16_t AsciiLower(char16_t c) { return (c >= u'A' && c <= u'Z') ? c + 32 : c; }

TText AsciiUpperCase(TTextView aText) {
  TText out(aText);
  std::transform(out.begin(), out.end(), out.begin(), AsciiUpper);
  return out;
}

TText AsciiLowerCase(TTextView aText) {
  TText out(aText);
  std::transform(out.begin(), out.end(), out.begin(), AsciiLower);
  return out;
}

// Compares in upper case, which decides where the characters between Z and a fall: an underscore
// sorts after every letter. If one text is the start of the other, the shorter comes first.
int CompareTextAscii(TTextView a, TTextView b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    const char16_t x = AsciiUpper(a[i]);
    const char16_t y = AsciiUpper(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

bool SameTextAscii(TTextView a, TTextView b) {
  return a.size() == b.size() && CompareTextAscii(a, b) == 0;
}

namespace {

// The result depends on the locale set for the process.
char32_t FoldCase(char32_t c) { return static_cast<char32_t>(std::towlower(static_cast<wint_t>(c))); }

// Maps one code point to exactly one, so a letter whose other case takes two characters cannot
// expand.
TText MapCodepoints(TTextView aText, wint_t (*aMap)(wint_t)) {
  TText out;
  out.reserve(aText.size());
  for (char32_t c : ToCodepoints(aText)) AppendUtf16(out, static_cast<char32_t>(aMap(static_cast<wint_t>(c))));
  return out;
}

}  // namespace

// Orders by code point, not by code unit: U+1F600 sorts after U+FFFD, although its first unit,
// D83D, is smaller.
int CompareText(TTextView a, TTextView b) {
  const std::u32string x = ToCodepoints(a);
  const std::u32string y = ToCodepoints(b);
  const size_t n = std::min(x.size(), y.size());
  for (size_t i = 0; i < n; ++i) {
    const char32_t p = FoldCase(x[i]);
    const char32_t q = FoldCase(y[i]);
    if (p != q) return p < q ? -1 : 1;
  }
  if (x.size() == y.size()) return 0;
  return x.size() < y.size() ? -1 : 1;
}

bool SameText(TTextView a, TTextView b) { return CompareText(a, b) == 0; }

TText UpperCase(TTextView aText) { return MapCodepoints(aText, std::towupper); }
TText LowerCase(TTextView aText) { return MapCodepoints(aText, std::towlower); }

// Strips everything up to U+0020, control characters and nulls included, but not a no-break space.
TText TrimLeft(TTextView aText) {
  size_t start = 0;
  while (start < aText.size() && aText[start] <= u' ') ++start;
  return TText(aText.substr(start));
}

TText TrimRight(TTextView aText) {
  size_t end = aText.size();
  while (end > 0 && aText[end - 1] <= u' ') --end;
  return TText(aText.substr(0, end));
}

TText Trim(TTextView aText) { return TrimLeft(TrimRight(aText)); }

// A text shorter than the prefix is no problem, as substr stops at its end and the comparison then
// fails.
bool StartsWith(TTextView aText, TTextView aPrefix) { return aText.substr(0, aPrefix.size()) == aPrefix; }

bool EndsWith(TTextView aText, TTextView aSuffix) {
  // The size test has to come first: otherwise the subtraction would wrap around and substr would
  // throw.
  return aText.size() >= aSuffix.size() && aText.substr(aText.size() - aSuffix.size()) == aSuffix;
}

// Joins surrogate pairs but keeps an unpaired surrogate as it is, unlike ToUtf8, so FromCodepoints
// can restore the same text.
std::u32string ToCodepoints(TTextView aText) {
  std::u32string out;
  out.reserve(aText.size());
  for (size_t i = 0; i < aText.size(); ++i) {
    char32_t c = aText[i];
    if (IsHighSurrogate(c) && i + 1 < aText.size() && IsLowSurrogate(aText[i + 1])) {
      c = 0x10000 + ((c - 0xD800) << 10) + (aText[i + 1] - 0xDC00);
      ++i;
    }
    out += c;
  }
  return out;
}

TText FromCodepoint(char32_t aCodepoint) {
  TText out;
  AppendUtf16(out, aCodepoint);
  return out;
}

TText FromCodepoints(std::u32string_view aCodepoints) {
  TText out;
  out.reserve(aCodepoints.size());
  for (char32_t c : aCodepoints) AppendUtf16(out, c);
  return out;
}

}  // namespace glyphtide
