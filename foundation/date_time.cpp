/*
 * Converts between day counts held as doubles, calendar fields, Unix seconds and text. Splitting
 * and comparing go through whole milliseconds, which keeps rounding errors of the day fraction out
 * of the results. Local times come from the C library and are encoded again as day counts.
 */
#include "foundation/date_time.h"

#include <time.h>

#include <chrono>
#include <cmath>
#include <cstdio>

namespace glyphtide {

namespace {

// Rounds to the nearest value, since a day fraction is rarely exact in binary and truncation could
// lose a millisecond.
int64_t ToMilliseconds(TDateTime aValue) { return std::llround(aValue * kMillisecondsPerDay); }

TDateTime FromTm(const tm& aTm, int aMillisecond) {
  // tm counts years from 1900 and months from 0.
  return EncodeDateTime(aTm.tm_year + 1900, aTm.tm_mon + 1, aTm.tm_mday, aTm.tm_hour, aTm.tm_min, aTm.tm_sec,
                        aMillisecond);
}

TText Digits(int aValue, int aWidth) {
  char buffer[16];
  // The width is a minimum: 7 with width 3 gives "007", while a longer number is not cut.
  std::snprintf(buffer, sizeof buffer, "%0*d", aWidth, aValue);
  return FromUtf8(buffer);
}

}  // namespace

TDateTime EncodeDateTime(int aYear, int aMonth, int aDay, int aHour, int aMinute, int aSecond, int aMillisecond) {
  using namespace std::chrono;
  // The month must lie in 1 to 12. A day past the end of its month runs on into the next: 30
  // February 2023 becomes 2 March.
  const sys_days day{year{aYear} / month{static_cast<unsigned>(aMonth)} / static_cast<unsigned>(aDay)};
  const double days = static_cast<double>(day.time_since_epoch().count()) + kUnixDateDelta;
  const double ms = ((aHour * 60.0 + aMinute) * 60.0 + aSecond) * 1000.0 + aMillisecond;
  return days + ms / kMillisecondsPerDay;
}

void DecodeDateTime(TDateTime aValue, int& aYear, int& aMonth, int& aDay, int& aHour, int& aMinute, int& aSecond,
                    int& aMillisecond) {
  using namespace std::chrono;
  const int64_t total = ToMilliseconds(aValue);
  int64_t days = total / 86400000;
  int64_t ms = total % 86400000;
  // Division truncates toward zero, so times before the epoch need a borrow: -0.25 gives 0 days
  // and -21600000 ms, which becomes day -1 at 18:00.
  if (ms < 0) {
    ms += 86400000;
    --days;
  }
  const year_month_day date{sys_days{std::chrono::days{days - static_cast<int64_t>(kUnixDateDelta)}}};
  aYear = static_cast<int>(date.year());
  aMonth = static_cast<int>(static_cast<unsigned>(date.month()));
  aDay = static_cast<int>(static_cast<unsigned>(date.day()));
  aHour = static_cast<int>(ms / 3600000);
  aMinute = static_cast<int>(ms / 60000 % 60);
  aSecond = static_cast<int>(ms / 1000 % 60);
  aMillisecond = static_cast<int>(ms % 1000);
}

TDateTime NowUTC() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return kUnixDateDelta +
         (static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec / 1000000)) / kMillisecondsPerDay;
}

TDateTime Now() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  tm local{};
  localtime_r(&now.tv_sec, &local);
  // Seconds and milliseconds come from the same clock reading and so belong together.
  return FromTm(local, static_cast<int>(now.tv_nsec / 1000000));
}

TDateTime UnixToDateTime(int64_t aSeconds) { return kUnixDateDelta + static_cast<double>(aSeconds) / 86400.0; }

int64_t DateTimeToUnix(TDateTime aValue) {
  // floor keeps times before 1970 in the right second: 500 ms before the epoch is -1, not 0.
  return static_cast<int64_t>(std::floor((ToMilliseconds(aValue) - ToMilliseconds(kUnixDateDelta)) / 1000.0));
}

TDateTime UTCToLocalDateTime(TDateTime aValue) {
  const time_t seconds = static_cast<time_t>(DateTimeToUnix(aValue));
  // Because DateTimeToUnix rounds down, this remainder lies in 0 to 999, also before 1970.
  const int64_t ms = ToMilliseconds(aValue) - ToMilliseconds(UnixToDateTime(seconds));
  tm local{};
  if (!localtime_r(&seconds, &local)) return aValue;
  return FromTm(local, static_cast<int>(ms));
}

int64_t MillisecondsBetween(TDateTime aFrom, TDateTime aTo) { return ToMilliseconds(aTo) - ToMilliseconds(aFrom); }

// Drops the part second toward zero: -1500 ms gives -1.
int64_t SecondsBetween(TDateTime aFrom, TDateTime aTo) { return MillisecondsBetween(aFrom, aTo) / 1000; }

TText FormatDateTime(TTextView aFormat, TDateTime aValue) {
  int year, month, day, hour, minute, second, ms;
  DecodeDateTime(aValue, year, month, day, hour, minute, second, ms);
  struct Pattern {
    TTextView text;
    int value;
    int width;
  };
  const Pattern patterns[] = {{u"yyyy", year, 4}, {u"zzz", ms, 3},    {u"mm", month, 2}, {u"dd", day, 2},
                              {u"hh", hour, 2},   {u"nn", minute, 2}, {u"ss", second, 2}};
  TText out;
  size_t i = 0;
  while (i < aFormat.size()) {
    bool matched = false;
    for (const Pattern& p : patterns) {
      // Matching is case-sensitive. Near the end substr yields a shorter piece, which matches
      // nothing, so a lone "d" is copied as a letter.
      if (aFormat.substr(i, p.text.size()) == p.text) {
        out += Digits(p.value, p.width);
        i += p.text.size();
        matched = true;
        break;
      }
    }
    if (!matched) out += aFormat[i++];
  }
  return out;
}

}  // namespace glyphtide
