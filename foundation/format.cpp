/*
 * Turns a format text and a list of typed arguments into the finished text. One pass copies plain
 * characters and, at each "%", parses an item, takes its argument, converts it by type and pads
 * the result to the width. A shared argument counter links these steps: a "*" takes its argument
 * during parsing, so it comes before the value it applies to. Any mismatch between item and
 * argument ends the whole call with EConvertError. Floating-point digits come from std::to_chars,
 * which keeps them independent of the locale.
 */
#include "foundation/format.h"

#include <cinttypes>
#include <cmath>
#include <cctype>
#include <cstdio>

#include "foundation/exceptions.h"

namespace glyphtide {

namespace {

// One parsed item; -1 means that no width or precision was written, and type is held in lower
// case.
struct FormatItem {
  bool leftAlign = false;
  int width = -1;
  int precision = -1;
  char16_t type = 0;
};

// Serves a single Run, as fNext is not reset. It refers to the caller's format and arguments
// without copying them, so both must outlive it.
class Formatter {
 public:
  Formatter(TTextView aFormat, const TFormatArgs& aArgs) : fFormat(aFormat), fArgs(aArgs) {}

  TText Run() {
    TText out;
    size_t pos = 0;
    while (pos < fFormat.size()) {
      const char16_t c = fFormat[pos++];
      if (c != u'%') {
        out += c;
        continue;
      }
      if (pos < fFormat.size() && fFormat[pos] == u'%') {
        out += u'%';
        ++pos;
        continue;
      }
      const FormatItem item = ParseItem(pos);
      out += Pad(item, FormatArgument(item));
    }
    return out;
  }

 private:
  [[noreturn]] void Invalid() const {
    throw EConvertError(u"Format '" + TText(fFormat) + u"' invalid or incompatible with argument");
  }

  // Returns the argument at fNext and moves on, so items after an explicit index continue from
  // there: "%1:s %s" uses arguments 1 and 2, counted from 0.
  const TFormatArg& TakeArg() {
    if (fNext >= fArgs.size()) throw EConvertError(u"No argument for format '" + TText(fFormat) + u"'");
    return fArgs[fNext++];
  }

  // Reads digits or "*" at aPos; -1 when there are none.
  int ReadNumber(size_t& aPos) {
    if (aPos < fFormat.size() && fFormat[aPos] == u'*') {
      ++aPos;
      const auto* value = std::get_if<long long>(&TakeArg().value());
      // A width taken from an argument is bounded like a written one.
      if (!value || *value > 100000 || *value < -100000) Invalid();
      return static_cast<int>(*value);
    }
    if (aPos >= fFormat.size() || fFormat[aPos] < u'0' || fFormat[aPos] > u'9') return -1;
    long long n = 0;
    while (aPos < fFormat.size() && fFormat[aPos] >= u'0' && fFormat[aPos] <= u'9') {
      n = n * 10 + (fFormat[aPos++] - u'0');
      // Testing after each digit keeps n small enough that the next multiplication cannot
      // overflow.
      if (n > 100000) Invalid();
    }
    return static_cast<int>(n);
  }

  FormatItem ParseItem(size_t& aPos) {
    FormatItem item;
    // An argument index is digits followed by ":".
    size_t end = aPos;
    while (end < fFormat.size() && fFormat[end] >= u'0' && fFormat[end] <= u'9') ++end;
    // Digits without a ":" are a width. aPos has not moved yet, so in "%10d" the 10 is read again
    // below as the width.
    if (end > aPos && end < fFormat.size() && fFormat[end] == u':') {
      fNext = static_cast<size_t>(ReadNumber(aPos));
      ++aPos;
    }
    if (aPos < fFormat.size() && fFormat[aPos] == u'-') {
      item.leftAlign = true;
      ++aPos;
    }
    item.width = ReadNumber(aPos);
    if (aPos < fFormat.size() && fFormat[aPos] == u'.') {
      ++aPos;
      item.precision = ReadNumber(aPos);
      // A "." without digits counts as precision 0, and so does a negative value taken through
      // "*".
      if (item.precision < 0) item.precision = 0;
    }
    if (aPos >= fFormat.size()) Invalid();
    item.type = AsciiLower(fFormat[aPos++]);
    return item;
  }

  static TText Ascii(const std::string& s) { return TText(s.begin(), s.end()); }

  TText FormatInteger(const FormatItem& aItem, const TFormatArg::Value& aValue) {
    std::string digits;
    bool negative = false;
    if (const auto* s = std::get_if<long long>(&aValue)) {
      if (aItem.type == u'x') {
        // Integer arguments are widened to 64 bits, so a negative value that fits 32 bits is cut
        // back to them: -1 gives FFFFFFFF, not sixteen digits. Values below INT32_MIN keep all 64
        // bits.
        const unsigned long long bits = (*s < 0 && *s >= INT32_MIN)
                                            ? static_cast<uint32_t>(*s)
                                            : static_cast<unsigned long long>(*s);
        char buf[32];
        std::snprintf(buf, sizeof buf, "%llX", bits);
        digits = buf;
      } else if (aItem.type == u'u' && *s < 0) {
        digits = std::to_string(*s >= INT32_MIN ? static_cast<uint32_t>(*s)
                                                : static_cast<unsigned long long>(*s));
      } else {
        negative = *s < 0;
        // Subtracting in unsigned arithmetic gives the magnitude even for the lowest long long,
        // whose plain negation would overflow.
        digits = std::to_string(negative ? 0ULL - static_cast<unsigned long long>(*s)
                                         : static_cast<unsigned long long>(*s));
      }
    } else if (const auto* u = std::get_if<unsigned long long>(&aValue)) {
      char buf[32];
      std::snprintf(buf, sizeof buf, aItem.type == u'x' ? "%llX" : "%llu", *u);
      digits = buf;
    } else {
      Invalid();
    }
    // Precision is a minimum digit count. Zeros go in before the sign is added, so -42 with
    // precision 5 becomes -00042.
    if (aItem.precision > 0 && static_cast<int>(digits.size()) < aItem.precision) {
      digits.insert(0, aItem.precision - digits.size(), '0');
    }
    return Ascii((negative ? "-" : "") + digits);
  }

  // Puts a comma after a digit when a multiple of three integer digits remains: in 1234567.89 six
  // remain after the 1 and three after the 4, giving 1,234,567.89. The sign is copied first, or
  // -123 would become -,123.
  static std::string WithThousands(const std::string& aFixed) {
    const size_t dot = aFixed.find('.');
    const size_t intEnd = dot == std::string::npos ? aFixed.size() : dot;
    const size_t intStart = (!aFixed.empty() && aFixed[0] == '-') ? 1 : 0;
    std::string out = aFixed.substr(0, intStart);
    for (size_t i = intStart; i < intEnd; ++i) {
      out += aFixed[i];
      const size_t left = intEnd - i - 1;
      if (left > 0 && left % 3 == 0) out += ',';
    }
    return out + aFixed.substr(intEnd);
  }

  static int FixedDecimals(const FormatItem& aItem) {
    return aItem.precision < 0 ? 2 : std::min(aItem.precision, 18);
  }

  TText FormatFloat(const FormatItem& aItem, const TFormatArg::Value& aValue) {
    const auto* d = std::get_if<double>(&aValue);
    if (!d) Invalid();
    const double v = *d;
    // Handled before the switch because the exponent code below relies on finding an "E", which
    // these values do not have.
    if (std::isnan(v)) return u"NAN";
    if (std::isinf(v)) return v > 0 ? u"INF" : u"-INF";
    switch (aItem.type) {
      case u'e': {
        // Counts significant digits, including the one before the point, hence digits - 1 decimals
        // in the call below; the default 15 gives 14.
        const int digits = aItem.precision < 0 ? 15 : std::max(1, std::min(aItem.precision, 18));
        // Exponent with a sign and at least three digits: 1.5E+000.
        std::string s = DoubleToAscii(v, std::chars_format::scientific, digits - 1);
        for (char& ch : s) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        const size_t e = s.find('E');
        std::string mantissa = s.substr(0, e);
        const char sign = s[e + 1];
        std::string exponent = s.substr(e + 2);
        while (exponent.size() < 3) exponent.insert(0, "0");
        return Ascii(mantissa + "E" + sign + exponent);
      }
      case u'g': {
        const int digits = aItem.precision < 0 ? 15 : std::max(1, std::min(aItem.precision, 18));
        std::string s = DoubleToAscii(v, std::chars_format::general, digits);
        for (char& ch : s) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        return Ascii(s);
      }
      case u'n': {
        return Ascii(WithThousands(DoubleToAscii(v, std::chars_format::fixed, FixedDecimals(aItem))));
      }
      default: {  // f and m
        return Ascii(DoubleToAscii(v, std::chars_format::fixed, FixedDecimals(aItem)));
      }
    }
  }

  TText FormatArgument(const FormatItem& aItem) {
    const TFormatArg::Value& value = TakeArg().value();
    switch (aItem.type) {
      case u'd':
      case u'u':
      case u'x':
        return FormatInteger(aItem, value);
      case u'e':
      case u'f':
      case u'g':
      case u'n':
      case u'm':
        return FormatFloat(aItem, value);
      case u's': {
        const auto* s = std::get_if<TText>(&value);
        if (!s) Invalid();
        // For text, precision is a maximum length in char16_t units: "%.3s" turns "abcdef" into
        // "abc".
        if (aItem.precision >= 0 && static_cast<size_t>(aItem.precision) < s->size()) {
          return s->substr(0, aItem.precision);
        }
        return *s;
      }
      case u'p': {
        const auto* p = std::get_if<const void*>(&value);
        if (!p) Invalid();
        char buf[32];
        std::snprintf(buf, sizeof buf, "%016" PRIXPTR, reinterpret_cast<uintptr_t>(*p));
        return Ascii(buf);
      }
      default:
        Invalid();
    }
  }

  static TText Pad(const FormatItem& aItem, TText aText) {
    // Width is a minimum, so longer text passes uncut. A zero, negative or absent width adds
    // nothing.
    if (aItem.width > 0 && aText.size() < static_cast<size_t>(aItem.width)) {
      const TText fill(aItem.width - aText.size(), u' ');
      return aItem.leftAlign ? aText + fill : fill + aText;
    }
    return aText;
  }

  TTextView fFormat;
  const TFormatArgs& fArgs;
  size_t fNext = 0;
};

}  // namespace

// Returns "0" if the text does not fit the buffer. Format's limit of 18 decimals stays within it:
// the largest double in fixed form needs 309 digits, a point, a sign and the decimals, 329
// characters in all.
std::string DoubleToAscii(double aValue, std::chars_format aFormat, int aPrecision) {
  char buf[400];
  const auto result = std::to_chars(buf, buf + sizeof buf, aValue, aFormat, aPrecision);
  if (result.ec != std::errc()) return "0";
  return std::string(buf, result.ptr);
}

TText Format(TTextView aFormat, const TFormatArgs& aArgs) { return Formatter(aFormat, aArgs).Run(); }

}  // namespace glyphtide
