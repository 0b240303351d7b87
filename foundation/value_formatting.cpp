/*
 * Converts integers and floating point numbers to text and back. The float conversions share two
 * helpers that differ between stored and displayed text only in the decimal separator: a fixed "."
 * or the one in the display settings. Those settings sit behind a mutex and are read from the
 * locale on first use, unless they were set before. The integer notation is a separate atomic
 * value that needs no lock.
 */
#include "foundation/value_formatting.h"

#include <langinfo.h>
#include <locale.h>

#include <atomic>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <optional>

#include "foundation/integer_text.h"

namespace glyphtide {

namespace {

// Relaxed access is enough, as no other data is published through the mode.
std::atomic<TNumberDisplayMode> gNumberDisplayMode{ndmDollarHex};

}  // namespace

TNumberDisplayMode NumberDisplayMode() { return gNumberDisplayMode.load(std::memory_order_relaxed); }

void SetNumberDisplayMode(TNumberDisplayMode aMode) { gNumberDisplayMode.store(aMode, std::memory_order_relaxed); }

TFormatSettings ReadUserLocaleFormatSettings() {
  TFormatSettings settings;
  locale_t locale = newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(nullptr));
  if (locale == static_cast<locale_t>(nullptr)) return settings;
  // Both strings belong to the locale object, so they are converted before freelocale.
  const TText decimal = FromUtf8(nl_langinfo_l(RADIXCHAR, locale));
  const TText thousands = FromUtf8(nl_langinfo_l(THOUSEP, locale));
  freelocale(locale);
  // The fields hold one UTF-16 unit, so an empty or longer separator leaves the default in place.
  if (decimal.size() == 1) settings.DecimalSeparator = decimal[0];
  if (thousands.size() == 1) settings.ThousandSeparator = thousands[0];
  return settings;
}

namespace {

std::mutex gSettingsLock;
std::optional<TFormatSettings> gDisplaySettings;

// Formats aValue with up to aDecimals decimals, trailing zeros and a
// trailing separator dropped ("0.###" patterns).
TText FormatTrimmed(double aValue, int aDecimals, char16_t aDecimalSeparator) {
  std::string s = DoubleToAscii(aValue, std::chars_format::fixed, aDecimals);
  // Zeros are cut only behind a point: with 2 decimals 1.5 goes from "1.50" to "1.5", and 2 from
  // "2.00" to "2", losing the point too.
  if (const size_t dot = s.find('.'); dot != std::string::npos) {
    size_t end = s.size();
    while (end > dot + 1 && s[end - 1] == '0') --end;
    if (end == dot + 1) end = dot;
    s.erase(end);
  }
  // A small negative value can round to zero: -0.001 with 2 decimals is "-0.00", then "-0", and
  // ends as "0".
  if (s == "-0") s = "0";
  TText out(s.begin(), s.end());
  for (char16_t& c : out) {
    if (c == u'.') c = aDecimalSeparator;
  }
  return out;
}

// Parses a decimal number with aDecimalSeparator; blanks around it are allowed.
bool ParseFloat(TTextView aText, char16_t aDecimalSeparator, double& aValue) {
  const TText trimmed = Trim(aText);
  if (trimmed.empty()) return false;
  std::string ascii;
  for (char16_t c : trimmed) {
    if (c == aDecimalSeparator) {
      ascii += '.';
    } else if ((c >= u'0' && c <= u'9') || c == u'+' || c == u'-' || c == u'e' || c == u'E') {
      ascii += static_cast<char>(c);
    } else {
      // With "," as separator "1.5" ends here, as "." is accepted only when it is the separator.
      // Words such as "inf" and "nan" fail here too.
      return false;
    }
  }
  const char* first = ascii.data();
  const char* last = first + ascii.size();
  // from_chars accepts a leading minus but no plus. Reading the first character is fine because a
  // blank text has already returned.
  if (*first == '+') ++first;
  double value = 0;
  const auto [ptr, ec] = std::from_chars(first, last, value);
  // The whole text must be used up: "1-2" stops after the 1 and is refused. The result is stored
  // only on success, so a caller's variable keeps its value otherwise.
  if (ec != std::errc() || ptr != last || !std::isfinite(value)) return false;
  aValue = value;
  return true;
}

}  // namespace

const TFormatSettings& DisplayFormatSettings() {
  std::lock_guard guard(gSettingsLock);
  if (!gDisplaySettings) gDisplaySettings = ReadUserLocaleFormatSettings();
  return *gDisplaySettings;
}

void SetDisplayFormatSettings(const TFormatSettings& aSettings) {
  std::lock_guard guard(gSettingsLock);
  gDisplaySettings = aSettings;
}

TFormatSettings InvariantFormatSettings() {
  TFormatSettings settings = DisplayFormatSettings();
  settings.DecimalSeparator = u'.';
  return settings;
}

TText IntToDisplayStr(int32_t aValue) {
  // The unsigned copy gives negative values their two's complement digits: -1 shows as
  // "$FFFFFFFF", 10 as "$0A" and 300 as "$012C".
  const auto bits = static_cast<uint32_t>(aValue);
  const TNumberDisplayMode mode = NumberDisplayMode();
  // The longest text, "-2147483648", takes 12 bytes with its terminator.
  char buf[16];
  if (mode == ndmDecimal)
    std::snprintf(buf, sizeof buf, "%d", aValue);
  else if (mode == ndmZeroXHex)
    std::snprintf(buf, sizeof buf, bits >= 256 ? "0x%04X" : "0x%02X", bits);
  else
    std::snprintf(buf, sizeof buf, bits >= 256 ? "$%04X" : "$%02X", bits);
  return TText(buf, buf + std::char_traits<char>::length(buf));
}

// Equal or reversed bounds show the first value alone; in "$" mode 65 to 90 gives "$41-$5A".
TText RangeToDisplayStr(int32_t aFirst, int32_t aLast) {
  if (aFirst < aLast) return IntToDisplayStr(aFirst) + u"-" + IntToDisplayStr(aLast);
  return IntToDisplayStr(aFirst);
}

TText IntToStrOrEmpty(int32_t aValue) { return aValue < 0 ? TText() : IntToText(aValue); }

int32_t DisplayStrToInt(TTextView aText) {
  // A sign only before decimal digits; "$FFFFFFFF" is -1.
  static constexpr TIntegerTextFormat kFormat{
      .SignedHexadecimal = false, .HexadecimalBits = 32, .Min = INT32_MIN, .Max = INT32_MAX};
  // Preset so that -1 is the result if the parser stores nothing; a valid "-1" gives the same
  // number.
  int64_t value = -1;
  TryParseIntegerText(aText, kFormat, value);
  return static_cast<int32_t>(value);
}

// Values are rounded to ten decimals, so 0.00000000001 is written as "0".
TText FloatToInvariantStr(double aValue) { return FormatTrimmed(aValue, 10, u'.'); }

bool TryInvariantStrToFloat(TTextView aText, double& aValue) { return ParseFloat(aText, u'.', aValue); }

double InvariantStrToFloat(TTextView aText) {
  double value = 0;
  if (!TryInvariantStrToFloat(aText, value)) {
    throw EConvertError(u"'" + TText(aText) + u"' is not a valid floating point value");
  }
  return value;
}

double InvariantStrToFloatDef(TTextView aText, double aDefault) {
  double value = 0;
  return TryInvariantStrToFloat(aText, value) ? value : aDefault;
}

TText FloatToDisplayStr(double aValue, bool aPrecise) {
  // 3.14159265 becomes "3.14159" when precise and "3.14" otherwise, with the display separator.
  return FormatTrimmed(aValue, aPrecise ? 5 : 2, DisplayFormatSettings().DecimalSeparator);
}

bool TryDisplayStrToFloat(TTextView aText, double& aValue) {
  return ParseFloat(aText, DisplayFormatSettings().DecimalSeparator, aValue);
}

}  // namespace glyphtide
