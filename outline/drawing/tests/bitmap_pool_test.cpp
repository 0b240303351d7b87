/*
 * Checks which entry the bitmap pool hands out and in what order it keeps them. The entry locked
 * last stands at the front, unlocking does not move it, and resizing and trimming take entries
 * from the back. The tests use pools of their own and read their order through BitmapAt; the last
 * one draws through the process-wide pool from several threads and compares with drawing on one.
 */
#include "outline/drawing/bitmap_pool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>
#include <vector>

#include "outline/drawing/outline_drawing.h"
#include "outline/drawing/tests/drawing_test_support.h"
#include "outline/outline_elements.h"

namespace glyphtide {
namespace {

TEST(BitmapPoolTest, ExactSizeIsReusedAndMovedToTheFront) {
  TBitmapPool pool;
  TCanvasBitmap* a = pool.LockBitmapBySize(10, 10);
  TCanvasBitmap* b = pool.LockBitmapBySize(20, 20);
  EXPECT_NE(a, b);
  pool.UnlockBitmap(a);
  pool.UnlockBitmap(b);
  EXPECT_EQ(pool.BitmapAt(0), b);
  EXPECT_EQ(pool.LockBitmapBySize(10, 10), a);
  EXPECT_EQ(pool.BitmapAt(0), a);
  EXPECT_TRUE(pool.LockedAt(0));
  EXPECT_EQ(pool.Count(), 2);
}

TEST(BitmapPoolTest, ForeignBitmapIsIgnored) {
  TBitmapPool pool;
  TCanvasBitmap* a = pool.LockBitmapBySize(10, 10);
  TCanvasBitmap foreign(10, 10);
  // The foreign bitmap has the same size as the entry, so only its address tells them apart. The
  // entry stays locked, and the next request of that size has to make a second one.
  pool.UnlockBitmap(&foreign);
  EXPECT_TRUE(pool.LockedAt(0));
  EXPECT_NE(pool.LockBitmapBySize(10, 10), a);
  EXPECT_EQ(pool.Count(), 2);
}

TEST(BitmapPoolTest, FullPoolResizesItsLastFreeEntry) {
  TBitmapPool pool;
  std::vector<TCanvasBitmap*> bitmaps;
  // Each new entry goes to the front, so the first one, 1 x 1, ends up at index 15.
  for (int32_t i = 1; i <= 16; ++i) bitmaps.push_back(pool.LockBitmapBySize(i, i));
  for (TCanvasBitmap* b : bitmaps) pool.UnlockBitmap(b);
  TCanvasBitmap* last = pool.BitmapAt(15);
  EXPECT_EQ(last, bitmaps.front());
  // No free entry has this size and the pool is full, so the one unused longest is resized and
  // moved to the front instead of a 17th being added.
  TCanvasBitmap* resized = pool.LockBitmapBySize(100, 50);
  EXPECT_EQ(resized, last);
  EXPECT_EQ(resized->Width(), 100);
  EXPECT_EQ(resized->Height(), 50);
  EXPECT_EQ(pool.BitmapAt(0), resized);
  EXPECT_EQ(pool.Count(), 16);
}

TEST(BitmapPoolTest, SeventeenthEntryWhileAllAreLockedThenTrimmedTo16) {
  TBitmapPool pool;
  std::vector<TCanvasBitmap*> bitmaps;
  // Nothing is unlocked in between, so equal sizes cannot be reused and every request adds an
  // entry.
  for (int32_t i = 0; i < 16; ++i) bitmaps.push_back(pool.LockBitmapBySize(8, 8));
  bitmaps.push_back(pool.LockBitmapBySize(8, 8));
  EXPECT_EQ(pool.Count(), 17);
  for (TCanvasBitmap* b : bitmaps) pool.UnlockBitmap(b);
  // All 17 are free now but none is 9 x 9: two are trimmed, leaving 15, and the new one makes 16.
  TCanvasBitmap* fresh = pool.LockBitmapBySize(9, 9);
  EXPECT_EQ(pool.Count(), 16);
  // A new entry: none of the 15 that stay (the two removed ones are freed,
  // so their addresses may come back).
  EXPECT_EQ(std::find(bitmaps.begin() + 2, bitmaps.end(), fresh), bitmaps.end());
  EXPECT_EQ(pool.BitmapAt(0), fresh);
  EXPECT_EQ(fresh->Width(), 9);
  // The trim removed from the end: the two oldest entries went.
  for (int32_t i = 1; i < 16; ++i) EXPECT_EQ(pool.BitmapAt(i), bitmaps[static_cast<size_t>(17 - i)]);
}

TEST(BitmapPoolTest, FlushedEntriesAreDroppedOnceUnlocked) {
  TBitmapPool pool;
  TCanvasBitmap* a = pool.LockBitmapBySize(5, 5);
  // The mark does not take the bitmap from its holder; the entry is gone once it has been unlocked
  // and the next request is made.
  pool.SetFlushAt(0, true);
  pool.UnlockBitmap(a);
  TCanvasBitmap* b = pool.LockBitmapBySize(6, 6);
  EXPECT_EQ(pool.Count(), 1);
  EXPECT_EQ(pool.BitmapAt(0), b);
}

// The same glyphs drawn by four threads through the process pool.
TEST(BitmapPoolTest, FourThreadsDrawTheSameBitmapsAsOne) {
  TOutlineElements elements(nullptr);
  testing::AddTestContour(elements, {{0, 0}, {0, 700}, {300, 700, false}, {500, 400}, {500, 0}});
  testing::AddTestContour(elements, {{100, 100}, {400, 100}, {250, 500, false}});
  // The result is copied out of the bitmap before the lock ends, because afterwards another thread
  // may draw into the same memory. At size 20 the scale is 0.025, so the 700 units of height take
  // 17.5 of the 20 rows.
  auto draw = [&](int32_t aSize) {
    TOutlinePositionScaleTransformData transform;
    transform.Scale = aSize / 800.0;
    transform.Origin = {2, static_cast<float>(aSize) - 2};
    TPoolBitmapLock lock(GlobalBitmapPool(), aSize, aSize);
    DrawOutlineElements(lock.Bitmap().Canvas(), elements, testing::FillOptions(gomFMX_Alternate), transform);
    return testing::AlphaOf(lock.Bitmap());
  };
  constexpr int32_t kSizes = 24;
  std::vector<std::vector<uint8_t>> expected;
  for (int32_t i = 0; i < kSizes; ++i) expected.push_back(draw(20 + 7 * i));
  // Each thread appends only to its own list, so the results need no lock.
  std::vector<std::vector<std::vector<uint8_t>>> results(4);
  std::vector<std::thread> threads;
  for (int32_t t = 0; t < 4; ++t)
    threads.emplace_back([&, t] {
      // Thread t starts 5 * t sizes further on, so the threads mix different sizes in the pool.
      // Result k of a thread therefore belongs to size (k + 5 * t) % 24, which the comparison
      // below works out again.
      for (int32_t round = 0; round < 3; ++round)
        for (int32_t i = 0; i < kSizes; ++i) results[size_t(t)].push_back(draw(20 + 7 * ((i + t * 5) % kSizes)));
    });
  for (auto& thread : threads) thread.join();
  for (int32_t t = 0; t < 4; ++t)
    for (size_t k = 0; k < results[size_t(t)].size(); ++k)
      EXPECT_EQ(results[size_t(t)][k], expected[(k % kSizes + size_t(t) * 5) % kSizes]) << t << " " << k;
}

}  // namespace
}  // namespace glyphtide
