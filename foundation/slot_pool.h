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
  // aCount slots into aSlots, in the order that many Allocate calls give.
  void AllocateMany(void** aSlots, std::size_t aCount) {
    AllocateEach(aCount, [aSlots](std::size_t aIndex, void* aSlot) noexcept { aSlots[aIndex] = aSlot; });
  }
  // Frees the slots as Free would from the last to the first.
  void FreeMany(void* const* aSlots, std::size_t aCount) noexcept {
    FreeEach(aCount, [aSlots](std::size_t aIndex) noexcept { return aSlots[aIndex]; });
  }
  // aTake(aIndex, aSlot) for aCount slots in the order that many Allocate
  // calls give, without a buffer between; aTake must not throw. When taking
  // a new block fails, the slots handed out so far stay the caller's.
  template <class TTake>
  void AllocateEach(std::size_t aCount, TTake&& aTake);
  // Frees the slots aSlotAt(0) .. aSlotAt(aCount - 1) as FreeMany would.
  template <class TSlotAt>
  void FreeEach(std::size_t aCount, TSlotAt&& aSlotAt) noexcept;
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

template <class TTake>
void TSlotPool::AllocateEach(std::size_t aCount, TTake&& aTake) {
  if (fClosed) {
    for (std::size_t i = 0; i < aCount; ++i) aTake(i, fDepot.TakeOne());
    return;
  }
  TFreeSlot* free = fFree;
  for (std::size_t i = 0; i < aCount; ++i) {
    if (free == nullptr) {
      fFree = nullptr;
      free = static_cast<TFreeSlot*>(fDepot.TakeChain());
    }
    TFreeSlot* slot = free;
    free = slot->Next;
    aTake(i, static_cast<void*>(slot));
  }
  fFree = free;
}

template <class TSlotAt>
void TSlotPool::FreeEach(std::size_t aCount, TSlotAt&& aSlotAt) noexcept {
  if (aCount == 0) return;
  auto* first = static_cast<TFreeSlot*>(static_cast<void*>(aSlotAt(std::size_t{0})));
  TFreeSlot* last = first;
  for (std::size_t i = 1; i < aCount; ++i) {
    auto* slot = static_cast<TFreeSlot*>(static_cast<void*>(aSlotAt(i)));
    last->Next = slot;
    last = slot;
  }
  if (fClosed) {
    fDepot.GiveChain(first, last);
    return;
  }
  last->Next = fFree;
  fFree = first;
}

// AddressSanitizer must see every object as a heap block of its own to find
// a use after free: pooled classes use plain heap blocks under it.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kSlotPoolsActive = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kSlotPoolsActive = false;
#else
inline constexpr bool kSlotPoolsActive = true;
#endif
#else
inline constexpr bool kSlotPoolsActive = true;
#endif

// Slots of sizeof(TClass) for TClass's operator new and delete: a depot per
// class that is never destroyed (objects freed by static destructors still
// return to it) and a pool per thread, closed when the thread ends. Other
// sizes (derived classes) are plain heap blocks.
template <class TClass, std::size_t kSlotsPerBlock>
class TClassSlots {
 public:
  static void* Allocate(std::size_t aSize) {
    if (!kSlotPoolsActive || aSize != sizeof(TClass)) return ::operator new(aSize);
    return Pool().Allocate();
  }
  static void Free(void* aSlot, std::size_t aSize) noexcept {
    if (!kSlotPoolsActive || aSize != sizeof(TClass)) {
      ::operator delete(aSlot);
      return;
    }
    Pool().Free(aSlot);
  }

 private:
  struct TCloser {
    TSlotPool& Pool;
    ~TCloser() { Pool.Close(); }
  };
  static TSlotDepot& Depot() {
    static TSlotDepot* const depot = new TSlotDepot(sizeof(TClass), kSlotsPerBlock);
    return *depot;
  }
  [[gnu::noinline]] static TSlotPool& MakePool() {
    thread_local TSlotPool pool(Depot());
    thread_local TCloser closer{pool};
    fThreadPool = &closer.Pool;
    return closer.Pool;
  }
  static TSlotPool& Pool() {
    if (TSlotPool* pool = fThreadPool) return *pool;
    return MakePool();
  }
  static inline thread_local TSlotPool* fThreadPool = nullptr;
};

}  // namespace glyphtide
