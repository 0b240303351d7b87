// Date-time values as the program stores and prints them: days since
// 1899-12-30 00:00 as a double, the fraction being the time of day.
#pragma once

#include <cstdint>

#include "foundation/text.h"

namespace glyphtide {

using TDateTime = double;

constexpr TDateTime kUnixDateDelta = 25569.0;  // 1970-01-01 in days since 1899-12-30
constexpr double kMillisecondsPerDay = 86400000.0;

// The current local time and the current UTC time.
TDateTime Now();
TDateTime NowUTC();

// Seconds since 1970-01-01 00:00 UTC as a UTC date-time, and back.
TDateTime UnixToDateTime(int64_t aSeconds);
int64_t DateTimeToUnix(TDateTime aValue);
// A UTC date-time in the local time zone of that moment.
TDateTime UTCToLocalDateTime(TDateTime aValue);

TDateTime EncodeDateTime(int aYear, int aMonth, int aDay, int aHour, int aMinute, int aSecond, int aMillisecond);
void DecodeDateTime(TDateTime aValue, int& aYear, int& aMonth, int& aDay, int& aHour, int& aMinute, int& aSecond,
                    int& aMillisecond);

// Whole milliseconds and seconds from aFrom to aTo.
int64_t MillisecondsBetween(TDateTime aFrom, TDateTime aTo);
int64_t SecondsBetween(TDateTime aFrom, TDateTime aTo);

// Formats with the patterns yyyy, mm (month), dd, hh, nn (minutes), ss and
// zzz; ":" is the time separator (":" on every locale of this platform);
// any other character is copied.
TText FormatDateTime(TTextView aFormat, TDateTime aValue);

}  // namespace glyphtide
