#include "foundation/slot_pool.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <vector>

namespace glyphtide {
namespace {

TEST(SlotPool, SlotsAreDistinctAlignedAndWritable) {
  TSlotDepot depot(20, 8);  // rounds up to 24 bytes
  EXPECT_EQ(depot.SlotSize(), 24u);
  TSlotPool pool(depot);
  std::vector<void*> slots;
  for (int i = 0; i < 30; ++i) {
    void* slot = pool.Allocate();
    ASSERT_EQ(reinterpret_cast<std::uintptr_t>(slot) % alignof(void*), 0u);
    std::memset(slot, i, depot.SlotSize());
    slots.push_back(slot);
  }
  EXPECT_EQ(depot.BlockCount(), 4u);  // 30 slots of 8 per block
  for (int i = 0; i < 30; ++i) {
    const auto* bytes = static_cast<const unsigned char*>(slots[i]);
    for (std::size_t b = 0; b < depot.SlotSize(); ++b) ASSERT_EQ(bytes[b], i) << i;
  }
  EXPECT_EQ(std::set<void*>(slots.begin(), slots.end()).size(), slots.size());
  for (void* slot : slots) pool.Free(slot);
}

TEST(SlotPool, FreedSlotsAreReusedBeforeNewBlocks) {
  TSlotDepot depot(24, 4);
  TSlotPool pool(depot);
  std::vector<void*> first;
  for (int i = 0; i < 4; ++i) first.push_back(pool.Allocate());
  for (void* slot : first) pool.Free(slot);
  std::set<void*> again;
  for (int i = 0; i < 4; ++i) again.insert(pool.Allocate());
  EXPECT_EQ(again, std::set<void*>(first.begin(), first.end()));
  EXPECT_EQ(depot.BlockCount(), 1u);
  for (void* slot : again) pool.Free(slot);
}

TEST(SlotPool, AClosedPoolHandsItsSlotsToTheNextOne) {
  TSlotDepot depot(16, 4);
  std::set<void*> freed;
  TSlotPool pool(depot);
  for (int i = 0; i < 6; ++i) freed.insert(pool.Allocate());
  for (void* slot : freed) pool.Free(slot);
  pool.Close();
  EXPECT_EQ(depot.BlockCount(), 2u);
  TSlotPool next(depot);
  std::set<void*> taken;
  for (int i = 0; i < 8; ++i) taken.insert(next.Allocate());  // 6 handed back, 2 left in the block
  EXPECT_EQ(depot.BlockCount(), 2u);
  for (void* slot : freed) EXPECT_EQ(taken.count(slot), 1u);
  for (void* slot : taken) next.Free(slot);
}

// Many slots at once come and go as that many single calls would: the same
// slots in the same order, across block boundaries, open or closed.
TEST(SlotPool, ManyAtOnceMatchSingleCalls) {
  for (const bool closed : {false, true}) {
    for (const std::size_t count : {std::size_t{1}, std::size_t{3}, std::size_t{4}, std::size_t{9}}) {
      TSlotDepot depot(16, 4);
      TSlotPool pool(depot);
      void* kept = pool.Allocate();
      pool.Free(pool.Allocate());
      if (closed) pool.Close();
      std::vector<void*> singles;
      for (std::size_t i = 0; i < count; ++i) singles.push_back(pool.Allocate());
      for (std::size_t i = count; i > 0;) pool.Free(singles[--i]);
      std::vector<void*> many(count);
      pool.AllocateMany(many.data(), count);
      EXPECT_EQ(many, singles) << closed << " " << count;
      pool.FreeMany(many.data(), count);
      std::vector<void*> again;
      for (std::size_t i = 0; i < count; ++i) again.push_back(pool.Allocate());
      EXPECT_EQ(again, singles) << closed << " " << count;
      EXPECT_EQ(std::set<void*>(again.begin(), again.end()).size(), count);
      EXPECT_EQ(depot.BlockCount(), (count + 4) / 4) << closed << " " << count;
      for (void* slot : again) pool.Free(slot);
      pool.Free(kept);
    }
  }
}

// After Close (objects of an ending thread destroyed after its pool was
// closed) slots come from and go to the depot, never to the closed list.
TEST(SlotPool, AClosedPoolWorksThroughTheDepot) {
  TSlotDepot depot(16, 4);
  TSlotPool pool(depot);
  void* a = pool.Allocate();
  void* b = pool.Allocate();
  pool.Close();
  pool.Free(a);
  void* c = pool.Allocate();  // one slot at a time, from the depot's spare chain
  EXPECT_EQ(c, a);
  pool.Free(b);
  pool.Free(c);
  TSlotPool next(depot);
  std::set<void*> taken;
  for (int i = 0; i < 4; ++i) taken.insert(next.Allocate());
  EXPECT_EQ(taken.size(), 4u);
  EXPECT_EQ(taken.count(a), 1u);
  EXPECT_EQ(taken.count(b), 1u);
  EXPECT_EQ(depot.BlockCount(), 1u);
  void* fresh = pool.Allocate();  // the spare chain is empty: a new block, its other slots spare
  EXPECT_EQ(depot.BlockCount(), 2u);
  EXPECT_EQ(taken.count(fresh), 0u);
  pool.Free(fresh);
  for (void* slot : taken) next.Free(slot);
}

}  // namespace
}  // namespace glyphtide
