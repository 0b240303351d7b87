// LONGDATETIME (signed 64-bit seconds since 1904-01-01 00:00 UTC) and the
// platform's TDateTime (a double day count since 1899-12-30, where
// 1904-01-01 is day 1462).
#pragma once

#include <cstdint>

namespace glyphtide {

using TDateTime = double;

inline constexpr TDateTime cLongDateTimeEpoch = 1462;      // 1904-01-01
inline constexpr int64_t cMaxLongDateTime = 255485145599;  // 9999-12-31 23:59:59

// 1904-01-01 for s <= 0 or beyond 9999-12-31 23:59:59, else s / 86400 + 1462.
TDateTime LongDateTimeToDateTime(int64_t aSeconds);
// (t - 1462) * 86400 rounded ties to even.
int64_t DateTimeToLongDateTime(TDateTime aDateTime);

// Local time to UTC and back through the platform's time zone (daylight
// saving as the zone reports it for that moment).
TDateTime LocalToUniversalTime(TDateTime aLocal);
TDateTime UniversalToLocalTime(TDateTime aUniversal);

}  // namespace glyphtide
