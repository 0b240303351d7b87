#include "fontdata/long_date_time.h"

#include <cmath>
#include <ctime>

#include "foundation/rounding.h"

namespace glyphtide {

namespace {

constexpr double cUnixEpoch = 25569;  // 1970-01-01 as TDateTime
constexpr double cSecondsPerDay = 86400;
// Beyond this many seconds from 1970 a time is left alone (far past year 9999).
constexpr double cMaxSeconds = 1e13;

// The zone's UTC offset in seconds at the UTC moment aUtcSeconds.
long OffsetAtUniversal(time_t aUtcSeconds) {
  std::tm local{};
  if (localtime_r(&aUtcSeconds, &local) == nullptr) return 0;
  return local.tm_gmtoff;
}

}  // namespace

TDateTime LongDateTimeToDateTime(int64_t aSeconds) {
  if (aSeconds <= 0 || aSeconds > cMaxLongDateTime) return cLongDateTimeEpoch;
  return static_cast<double>(aSeconds) / cSecondsPerDay + cLongDateTimeEpoch;
}

int64_t DateTimeToLongDateTime(TDateTime aDateTime) {
  return RoundToInt64((aDateTime - cLongDateTimeEpoch) * cSecondsPerDay);
}

TDateTime LocalToUniversalTime(TDateTime aLocal) {
  const double localSeconds = (aLocal - cUnixEpoch) * cSecondsPerDay;
  if (!(std::fabs(localSeconds) < cMaxSeconds)) return aLocal;
  const double whole = std::floor(localSeconds);
  const auto asUtc = static_cast<time_t>(whole);
  // Read the wall clock as local time; mktime decides daylight saving.
  std::tm wall{};
  if (gmtime_r(&asUtc, &wall) == nullptr) return aLocal;
  wall.tm_isdst = -1;
  const time_t utc = mktime(&wall);
  if (utc == static_cast<time_t>(-1)) return aLocal - OffsetAtUniversal(asUtc) / cSecondsPerDay;
  return (static_cast<double>(utc) + (localSeconds - whole)) / cSecondsPerDay + cUnixEpoch;
}

TDateTime UniversalToLocalTime(TDateTime aUniversal) {
  const double seconds = (aUniversal - cUnixEpoch) * cSecondsPerDay;
  if (!(std::fabs(seconds) < cMaxSeconds)) return aUniversal;
  return aUniversal + OffsetAtUniversal(static_cast<time_t>(std::floor(seconds))) / cSecondsPerDay;
}

}  // namespace glyphtide
