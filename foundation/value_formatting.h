// How numbers become text and back: "$" hexadecimal display of code points,
// invariant texts with "." for stored data, display texts in the user's
// notation, and formatting that never raises.
#pragma once

#include <cstdint>

#include "foundation/exceptions.h"
#include "foundation/format.h"
#include "foundation/text.h"

namespace glyphtide {

// Number notation of the user's locale for displayed texts.
struct TFormatSettings {
  char16_t DecimalSeparator = u'.';
  char16_t ThousandSeparator = u',';
};

// The display settings are read once from the user's locale (LC_ALL,
// LC_NUMERIC, LANG); tests may replace them.
const TFormatSettings& DisplayFormatSettings();
TFormatSettings ReadUserLocaleFormatSettings();
void SetDisplayFormatSettings(const TFormatSettings& aSettings);
// The invariant settings: the display settings with "." as decimal separator.
TFormatSettings InvariantFormatSettings();

// How IntToDisplayStr writes numbers, process-wide: decimal, or upper-case
// hexadecimal after "$" or "0x". Mode 3 is for input only (a missing "$"
// is assumed) and displays as "$". The mode is "$" at start.
enum TNumberDisplayMode : int32_t { ndmDecimal = 0, ndmDollarHex = 1, ndmZeroXHex = 2, ndmDollarInput = 3 };
TNumberDisplayMode NumberDisplayMode();
void SetNumberDisplayMode(TNumberDisplayMode aMode);

// The value in the display mode; hexadecimal has 2 digits below 256 and at
// least 4 otherwise (a negative value shows its 32-bit two's complement).
TText IntToDisplayStr(int32_t aValue);
TText RangeToDisplayStr(int32_t aFirst, int32_t aLast);
TText IntToStrOrEmpty(int32_t aValue);
int32_t DisplayStrToInt(TTextView aText);

TText FloatToInvariantStr(double aValue);
double InvariantStrToFloat(TTextView aText);  // raises EConvertError
double InvariantStrToFloatDef(TTextView aText, double aDefault);
bool TryInvariantStrToFloat(TTextView aText, double& aValue);

TText FloatToDisplayStr(double aValue, bool aPrecise);
bool TryDisplayStrToFloat(TTextView aText, double& aValue);

}  // namespace glyphtide
