// Fixed-size memory slots for small objects made by the hundred thousand
// (outline points): a depot owns blocks of slots and keeps the spare ones;
// each thread takes slots from its own pool, a free list refilled from the
// depot a block at a time, and closes it when it ends.
#pragma once

#include <cstddef>
#include <mutex>
#include <vector>

namespace glyphtide {

class TSlotDepot {
 public:
  // aSlotSize is rounded up to a multiple of the pointer size.
  TSlotDepot(std::size_t aSlotSize, std::size_t aSlotsPerBlock);
  // Frees every block: no slot of this depot may be in use any more.
  ~TSlotDepot();
  TSlotDepot(const TSlotDepot&) = delete;
  TSlotDepot& operator=(const TSlotDepot&) = delete;

  std::size_t SlotSize() const { return fSlotSize; }
  std::size_t BlockCount() const;
  // The spare chain when there is one, else a new block's slots chained.
  void* TakeChain();
  // One spare slot (a new block's others become the spare chain).
  void* TakeOne();
  // Takes a chain of slots linked through their first word.
  void GiveChain(void* aFirst, void* aLast);

 private:
  const std::size_t fSlotSize;
  const std::size_t fSlotsPerBlock;
  mutable std::mutex fLock;
  std::vector<void*> fBlocks;
  void* fSpare = nullptr;
};

// One thread's free list on a depot; not shared between threads. It has no
// destructor of its own: a thread-local pool stays usable while the other
// objects of its ending thread are destroyed, whatever their order.
class TSlotPool {
 public:
  explicit TSlotPool(TSlotDepot& aDepot) : fDepot(aDepot) {}
  TSlotPool(const TSlotPool&) = delete;
  TSlotPool& operator=(const TSlotPool&) = delete;

  void* Allocate();
  void Free(void* aSlot) noexcept;
  // Hands the free slots back to the depot; from then on every slot is
  // taken from and freed to the depot itself. For the end of the thread.
  void Close() noexcept;

 private:
  struct TFreeSlot {
    TFreeSlot* Next;
  };
  void ReturnFreeSlots() noexcept;

  TSlotDepot& fDepot;
  TFreeSlot* fFree = nullptr;
  bool fClosed = false;
};

}  // namespace glyphtide
