/*
 * Turns byte counts into display text by dividing them, as doubles, by a power of 1000 or 1024.
 * One path picks the unit from a table and lets the caller choose the decimals; the other has
 * fixed 1024 steps and rounds to whole numbers.
 */
#include "foundation/byte_size_format.h"

#include <charconv>

#include "foundation/format.h"
#include "foundation/value_formatting.h"

namespace glyphtide {

namespace {

struct TUnitPrefix {
  const char16_t* prefix;
  double factor;
};

constexpr TUnitPrefix kUnitSystems[3][6] = {
    {{u"k", 1e3}, {u"M", 1e6}, {u"G", 1e9}, {u"T", 1e12}, {u"P", 1e15}, {u"E", 1e18}},
    {{u"Ki", 0x1p10}, {u"Mi", 0x1p20}, {u"Gi", 0x1p30}, {u"Ti", 0x1p40}, {u"Pi", 0x1p50}, {u"Ei", 0x1p60}},
    {{u"K", 0x1p10}, {u"M", 0x1p20}, {u"G", 0x1p30}, {u"T", 0x1p40}, {u"P", 0x1p50}, {u"E", 0x1p60}}};

}  // namespace

TText FormatFixedDisplay(double aValue, int aDecimals) {
  TText text = FromUtf8(DoubleToAscii(aValue, std::chars_format::fixed, aDecimals));
  for (char16_t& c : text) {
    if (c == u'.') c = DisplayFormatSettings().DecimalSeparator;
  }
  return text;
}

TText FormatByteSize(uint64_t aValue, int aUnitSystem, int aDecimals) {
  // An index outside 0 to 2 falls back to the powers of 1000 instead of reading past the table.
  const TUnitPrefix* units = kUnitSystems[aUnitSystem >= 0 && aUnitSystem <= 2 ? aUnitSystem : 0];
  const double value = static_cast<double>(aValue);
  if (value < units[0].factor) return IntToText(static_cast<long long>(aValue)) + u" ";
  int chosen = 0;
  // Factors ascend within a row, so the last one that fits is the largest: 1536000 in system 0
  // passes 1e3 and 1e6 and gives "1.5 M" with one decimal.
  for (int i = 1; i < 6; ++i) {
    if (units[i].factor <= value) chosen = i;
  }
  return FormatFixedDisplay(value / units[chosen].factor, aDecimals) + u" " + units[chosen].prefix;
}

TText FormatByteSizeRounded(uint64_t aValue) {
  const double value = static_cast<double>(aValue);
  if (aValue >= (1ULL << 30)) return Format(u"%.*f GB", {0, value / 0x1p30});
  if (aValue >= (1ULL << 20)) return Format(u"%.*f MB", {0, value / 0x1p20});
  if (aValue < 1024) {
    return Format(aValue == 1 ? u"%d byte" : u"%d bytes", {static_cast<unsigned long long>(aValue)});
  }
  return Format(u"%.*f KB", {0, value / 0x1p10});
}

}  // namespace glyphtide
