/*
 * Checks the conversion between seconds counted from 1904 and TDateTime day numbers, in which day
 * 1462 is second 0, and between local and universal time. Fixed cases pin the range limits and the
 * rounding, fontTools confirms the epoch, and a time zone rule set for one test makes the local
 * time results independent of the machine.
 */
#include "fontdata/long_date_time.h"

#include <time.h>

#include <sstream>

#include "testing/test_support.h"

namespace glyphtide {
namespace {

TEST(LongDateTime, ToDateTime) {
  struct Case {
    int64_t seconds;
    double expected;
  };
  // In range the result is 1462 + seconds / 86400, so 43200 gives 1462.5. Negative counts and
  // counts above cMaxLongDateTime fall back to 1462.
  const Case cases[] = {
      {0, 1462},
      {-86400, 1462},
      {86400, 1463},
      {43200, 1462.5},
      {cMaxLongDateTime, cMaxLongDateTime / 86400.0 + 1462},
      {cMaxLongDateTime + 1, 1462},  // beyond 9999-12-31 23:59:59
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(LongDateTimeToDateTime(c.seconds), c.expected) << c.seconds;
}

TEST(LongDateTime, FromDateTime) {
  EXPECT_EQ(DateTimeToLongDateTime(1463), 86400);  // 1904-01-02 00:00
  EXPECT_EQ(DateTimeToLongDateTime(1462), 0);
  EXPECT_EQ(DateTimeToLongDateTime(1462.5), 43200);
  EXPECT_EQ(DateTimeToLongDateTime(1462 + 1.4 / 86400), 1);  // to the nearest second
  EXPECT_EQ(DateTimeToLongDateTime(1462 + 1.6 / 86400), 2);
  // Days before 1904 do come out negative here, although LongDateTimeToDateTime turns -86400 into
  // 1462, so such dates do not survive a round trip.
  EXPECT_EQ(DateTimeToLongDateTime(1461), -86400);
}

// fontTools counts the same seconds from 1904 for a few dates.
TEST(LongDateTime, AgreesWithFontTools) {
  // TDateTime values of 1970-01-01, 2000-02-29 12:00 and 2038-01-19 03:14:08.
  const double dates[] = {25569, 36585.5, 50424 + (3 * 3600 + 14 * 60 + 8) / 86400.0};
  std::ostringstream ours;
  for (double d : dates) ours << DateTimeToLongDateTime(d) << "\n";
  // timegm counts from 1970; subtracting epoch_diff, which is negative, moves the count to 1904.
  const std::string script =
      "import calendar\n"
      "from fontTools.misc.timeTools import epoch_diff\n"
      "for t in [(1970,1,1,0,0,0), (2000,2,29,12,0,0), (2038,1,19,3,14,8)]:\n"
      "    print(calendar.timegm(t + (0, 0, 0)) - epoch_diff)\n";
  std::string output;
  ASSERT_EQ(testing::RunPython(script, output), 0) << output;
  EXPECT_EQ(output, ours.str());
}

TEST(LongDateTime, LocalAndUniversalTime) {
  // Locals are destroyed in reverse order, so this must be declared before zone; the other way
  // round tzset() would read the test's TZ again and leave it active for later tests.
  struct TzsetOnExit {
    ~TzsetOnExit() { tzset(); }
  } retzset;  // runs after the zone below is restored
  // POSIX offsets count westwards, so CET-1 is one hour ahead of UTC. Summer time runs from the
  // last Sunday of March to the last Sunday of October.
  testing::ScopedEnv zone("TZ", "CET-1CEST,M3.5.0,M10.5.0/3");
  tzset();
  const double winterUtc = 45306.5;  // 2024-01-15 12:00 UTC
  const double summerUtc = 45488.5;  // 2024-07-15 12:00 UTC
  EXPECT_NEAR(UniversalToLocalTime(winterUtc), winterUtc + 1 / 24.0, 1e-9);
  EXPECT_NEAR(UniversalToLocalTime(summerUtc), summerUtc + 2 / 24.0, 1e-9);
  EXPECT_NEAR(LocalToUniversalTime(winterUtc + 1 / 24.0), winterUtc, 1e-9);
  // The quarter second must survive: losing it would shift the result by about 2.9e-6 days, far
  // beyond the tolerance.
  EXPECT_NEAR(LocalToUniversalTime(summerUtc + 2 / 24.0 + 0.25 / 86400), summerUtc + 0.25 / 86400, 1e-9);
}

}  // namespace
}  // namespace glyphtide
