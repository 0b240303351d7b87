/*
 * Exercises the delivery of warnings: text given to the collector reaches the live captures and an
 * optional callback, and the collector itself stores none of it. Captures nest and hear their own
 * thread, while the callback also hears another thread until it is cleared.
 */
#include "fontdata/warning_collector.h"

#include <mutex>
#include <thread>

#include "testing/test_support.h"

namespace glyphtide {
namespace {

TEST(WarningCollector, CaptureReceivesFormattedWarningsWhileAlive) {
  TWarningCollector::Add(u"before");
  TWarningCapture outer;
  {
    TWarningCapture inner;
    TWarningCollector::AddFmt(u"pair (%d, %d)", {3, 7});
    EXPECT_EQ(inner.Warnings(), (std::vector<TText>{u"pair (3, 7)"}));
  }
  TWarningCollector::Add(u"after");
  EXPECT_EQ(outer.Warnings(), (std::vector<TText>{u"pair (3, 7)", u"after"}));
  EXPECT_TRUE(outer.Contains(u"(3, 7"));
  EXPECT_FALSE(outer.Contains(u"before"));
  // The collector keeps nothing itself.
  EXPECT_TRUE(TWarningCollector::Warnings().empty());
}

TEST(WarningCollector, BadFormatRaisesInTheCaller) {
  TWarningCapture capture;
  // Two placeholders but one argument, so the call throws before any warning is delivered.
  EXPECT_THROW(TWarningCollector::AddFmt(u"%d and %d", {1}), EConvertError);
  EXPECT_EQ(capture.Count(), 0u);
}

TEST(WarningCollector, CapturesSeeOnlyTheirOwnThreadButTheEventSeesAll) {
  std::vector<TText> seen;
  std::mutex lock;
  TWarningCollector::SetOnWarning([&](const TText& aWarning) {
    std::lock_guard guard(lock);
    seen.push_back(aWarning);
  });
  TWarningCapture capture;
  std::thread other([] { TWarningCollector::Add(u"other thread"); });
  // Joining first fixes the order of the two entries in seen.
  other.join();
  TWarningCollector::Add(u"this thread");
  // The callback refers to locals of this test, so it must be removed before they go out of scope.
  TWarningCollector::SetOnWarning({});
  TWarningCollector::Add(u"unheard");
  EXPECT_EQ(capture.Warnings(), (std::vector<TText>{u"this thread", u"unheard"}));
  EXPECT_EQ(seen, (std::vector<TText>{u"other thread", u"this thread"}));
}

}  // namespace
}  // namespace glyphtide
