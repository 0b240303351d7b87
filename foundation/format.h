// Formatting with the format syntax of the program's messages:
//   "%" [index ":"] ["-"] [width] ["." precision] type
// with the types d u e f g n m p s x and "%%". A width or precision of "*"
// takes the next argument. Numbers are written with "." as decimal separator.
#pragma once

#include <charconv>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <variant>
#include <vector>

#include "foundation/text.h"

namespace glyphtide {

// One typed format argument.
class TFormatArg {
 public:
  using Value = std::variant<long long, unsigned long long, double, TText, const void*>;

  TFormatArg(int aValue) : fValue(static_cast<long long>(aValue)) {}
  TFormatArg(long aValue) : fValue(static_cast<long long>(aValue)) {}
  TFormatArg(long long aValue) : fValue(aValue) {}
  TFormatArg(unsigned aValue) : fValue(static_cast<long long>(aValue)) {}
  TFormatArg(unsigned long aValue) : fValue(static_cast<unsigned long long>(aValue)) {}
  TFormatArg(unsigned long long aValue) : fValue(aValue) {}
  TFormatArg(double aValue) : fValue(aValue) {}
  TFormatArg(const char16_t* aValue) : fValue(TText(aValue)) {}
  TFormatArg(TText aValue) : fValue(std::move(aValue)) {}
  TFormatArg(TTextView aValue) : fValue(TText(aValue)) {}
  TFormatArg(char16_t aValue) : fValue(TText(1, aValue)) {}
  TFormatArg(const void* aValue) : fValue(aValue) {}

  const Value& value() const { return fValue; }

 private:
  Value fValue;
};

using TFormatArgs = std::vector<TFormatArg>;

// Locale-independent text of a double (std::to_chars), "." as separator.
std::string DoubleToAscii(double aValue, std::chars_format aFormat, int aPrecision);

// Formats aArgs by aFormat; raises EConvertError when an argument is missing
// or does not suit its format item.
TText Format(TTextView aFormat, const TFormatArgs& aArgs);

}  // namespace glyphtide
