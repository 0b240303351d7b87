/*
 * Checks the text, percent and rate shown while a download runs. The rate is tested on a clock the
 * test moves by hand, so no real time passes.
 */
#include <gmock/gmock.h>

#include "services/download_thread.h"
#include "testing/test_support.h"

namespace glyphtide {
namespace {

TEST(DownloadProgressTest, TextAndPercentOfAKnownAndAnUnknownLength) {
  // Bytes become KB by division by 1024, rounded: 2500000 / 1024 = 2441.4 gives 2,441 and 10000000
  // / 1024 = 9765.6 gives 9,766.
  EXPECT_EQ(DownloadProgressText(2500000, 10000000, 0), u"2,441 of 9,766 KB downloaded (0 KB/s)");
  EXPECT_EQ(DownloadProgressPercent(2500000, 10000000), 25);
  EXPECT_EQ(DownloadProgressText(2048, 0, 1024), u"2 KB downloaded (1 KB/s)");
  EXPECT_EQ(DownloadProgressText(2048, -1, 0), u"2 KB downloaded (0 KB/s)");
  EXPECT_EQ(DownloadProgressPercent(5000, 0), 0);
  EXPECT_EQ(DownloadProgressPercent(5000, -1), 0);
  EXPECT_EQ(DownloadProgressPercent(125, 1000), 12);  // 12.5 to even
  EXPECT_EQ(DownloadProgressPercent(135, 1000), 14);
  EXPECT_EQ(DownloadProgressPercent(3000, 1000), 100);  // a body past its length
}

TEST(DownloadProgressTest, TheRateIsZeroDuringTheFirstSecondThenTheBytesOfEachSecond) {
  // The rate's clock function reads this variable by reference, so adding to it moves the clock.
  auto now = std::chrono::steady_clock::time_point();
  TDownloadRate rate([&now] { return now; });
  rate.Start();
  now += std::chrono::milliseconds(999);
  EXPECT_EQ(rate.Update(700000), 0);
  now += std::chrono::milliseconds(1);
  EXPECT_EQ(rate.Update(800000), 800000);
  now += std::chrono::milliseconds(500);
  // Half a second into the new window the last full second's rate still stands; when the window
  // closes, 1000000 - 800000 = 200000.
  EXPECT_EQ(rate.Update(900000), 800000);
  now += std::chrono::milliseconds(500);
  EXPECT_EQ(rate.Update(1000000), 200000);
}

}  // namespace
}  // namespace glyphtide
