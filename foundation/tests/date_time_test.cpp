/*
 * Checks that calendar fields, day counts, formatted text and Unix seconds convert into one
 * another without loss. A TDateTime holds days, with the time of day as the fraction. The tests
 * therefore add whole numbers for days and fractions for hours. The local-time test also depends
 * on the process time zone, which it sets itself.
 */
#include "foundation/date_time.h"

#include <time.h>

#include "testing/test_support.h"

namespace glyphtide {
namespace {

TEST(DateTime, EncodesAndDecodesTheDayCount) {
  struct Case {
    int y, m, d, h, n, s, z;
    double days;  // whole days since 1899-12-30
  };
  const Case cases[] = {{1899, 12, 30, 0, 0, 0, 0, 0},
                        {1970, 1, 1, 0, 0, 0, 0, 25569},
                        {2024, 2, 29, 13, 5, 9, 123, 45351},
                        {2000, 3, 1, 23, 59, 59, 999, 36586},
                        {1900, 3, 1, 12, 0, 0, 0, 61}};
  for (const Case& c : cases) {
    const TDateTime value = EncodeDateTime(c.y, c.m, c.d, c.h, c.n, c.s, c.z);
    // The cast drops the time of day: 2000-03-01 23:59:59.999 must still give 36586, not round up
    // to the next day.
    EXPECT_EQ(static_cast<long>(value), c.days);
    int y, m, d, h, n, s, z;
    DecodeDateTime(value, y, m, d, h, n, s, z);
    EXPECT_EQ((std::vector<int>{y, m, d, h, n, s, z}), (std::vector<int>{c.y, c.m, c.d, c.h, c.n, c.s, c.z}));
  }
}

TEST(DateTime, FormatsThePatternsOfTheReports) {
  const TDateTime value = EncodeDateTime(2024, 2, 9, 7, 5, 3, 42);
  EXPECT_EQ(FormatDateTime(u"yyyy-mm-dd hh:nn:ss:zzz", value), u"2024-02-09 07:05:03:042");
  EXPECT_EQ(FormatDateTime(u"yyyymmdd hhnnss zzz", value), u"20240209 070503 042");
  EXPECT_EQ(FormatDateTime(u"[yyyy]", value), u"[2024]");
}

TEST(DateTime, UnixSecondsAndLocalTime) {
  EXPECT_EQ(UnixToDateTime(0), kUnixDateDelta);
  EXPECT_EQ(UnixToDateTime(86400 * 2 + 3600), kUnixDateDelta + 2 + 1.0 / 24);
  EXPECT_EQ(DateTimeToUnix(UnixToDateTime(1700000000)), 1700000000);
  testing::ScopedEnv tz("TZ", "XYZ-2");  // two hours ahead of UTC
  // The C library takes over the changed TZ variable here.
  tzset();
  const TDateTime utc = EncodeDateTime(2024, 1, 1, 23, 30, 0, 250);
  EXPECT_EQ(FormatDateTime(u"yyyy-mm-dd hh:nn:ss:zzz", UTCToLocalDateTime(utc)), u"2024-01-02 01:30:00:250");
  EXPECT_LE(std::abs(MillisecondsBetween(NowUTC(), Now()) - 2 * 3600000), 1000);
}

TEST(DateTime, DifferencesInWholeUnits) {
  const TDateTime a = EncodeDateTime(2024, 1, 1, 0, 0, 0, 0);
  EXPECT_EQ(MillisecondsBetween(a, a + 1), 86400000);
  // 61.999 seconds count as 61, because a started unit is cut off.
  EXPECT_EQ(SecondsBetween(a, EncodeDateTime(2024, 1, 1, 0, 1, 1, 999)), 61);
}

}  // namespace
}  // namespace glyphtide
