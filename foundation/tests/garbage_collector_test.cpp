/*
 * Verifies that the collector releases each object handed to it exactly once, whether it is
 * active, inactive, being destroyed or used as a singleton. Objects are passed as release
 * functions, and their destructors raise a shared counter that the tests compare with the expected
 * number.
 */
#include "foundation/garbage_collector.h"

#include <atomic>

#include "testing/test_support.h"

namespace glyphtide {
namespace {

// Atomic because a release may run on a thread other than the test's.
std::atomic<int> gFreed{0};

struct TCounted {
  ~TCounted() { ++gFreed; }
};

struct TRaising {
  // Destructors are noexcept by default, so without noexcept(false) the throw would end the
  // process. The count goes up first, so the failed release is still counted.
  ~TRaising() noexcept(false) {
    ++gFreed;
    throw Exception(u"release failed");
  }
};

class GarbageCollectorTest : public ::testing::Test {
 protected:
  void SetUp() override { gFreed = 0; }
};

TEST_F(GarbageCollectorTest, FreesEverythingWhenDeactivatedAlsoWhenOneRaises) {
  TGarbageCollectorInstance collector;
  for (int i = 0; i < 1000; ++i) {
    collector.Collect([object = new TCounted] { delete object; });
    // Puts the raising object in the middle, with 499 more behind it, so stopping at the exception
    // would show in the total of 1000 + 1.
    if (i == 500) collector.Collect([object = new TRaising] { delete object; });
  }
  collector.SetActive(false);
  EXPECT_EQ(gFreed.load(), 1001);
  EXPECT_FALSE(collector.IsBusy());
  EXPECT_EQ(collector.Total(), 1001u);
}

TEST_F(GarbageCollectorTest, InactiveCollectorFreesAtOnce) {
  TGarbageCollectorInstance collector;
  collector.SetActive(false);
  collector.Collect([object = new TCounted] { delete object; });
  EXPECT_EQ(gFreed.load(), 1);
  collector.Collect(nullptr);  // an empty reference is counted, nothing freed
  EXPECT_EQ(collector.Total(), 2u);
  EXPECT_EQ(gFreed.load(), 1);
}

TEST_F(GarbageCollectorTest, CollectListCountsOnceAndFreesAll) {
  {
    TGarbageCollectorInstance collector;
    std::vector<TGarbageCollectorInstance::TRelease> list;
    for (int i = 0; i < 3; ++i) list.push_back([object = new TCounted] { delete object; });
    collector.CollectList(std::move(list));
    EXPECT_EQ(collector.Total(), 1u);
  }  // destroying the collector frees what is still queued
  EXPECT_EQ(gFreed.load(), 3);
}

TEST_F(GarbageCollectorTest, SingletonTakesOwnership) {
  TGarbageCollector::Collect(std::make_unique<TCounted>());
  TGarbageCollector::Collect(std::make_unique<TCounted>(), cmOwnerThread);
  EXPECT_GE(gFreed.load(), 1);  // the owner-thread object went at once
  TGarbageCollector::FreeInstance();
  EXPECT_EQ(gFreed.load(), 2);
}

}  // namespace
}  // namespace glyphtide
