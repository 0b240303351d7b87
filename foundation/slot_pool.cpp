/*
 * Hands out fixed-size memory slots cut from larger blocks and links the free ones into lists
 * through their own first word. The depot guards its blocks and one spare chain with a mutex,
 * while a pool serves from its private list without locking and asks the depot for a chain when
 * that list runs dry. After Close a pool keeps no list, and each call goes to the depot.
 */
#include "foundation/slot_pool.h"

#include <algorithm>
#include <new>

namespace glyphtide {

namespace {

void*& NextOf(void* aSlot) { return *static_cast<void**>(aSlot); }

}  // namespace

// A free slot must hold a pointer, so smaller sizes are raised to one first. With 8-byte pointers
// a size of 20 becomes (20 + 7) / 8 * 8 = 24, and 3 becomes 8.
TSlotDepot::TSlotDepot(std::size_t aSlotSize, std::size_t aSlotsPerBlock)
    : fSlotSize((std::max(aSlotSize, sizeof(void*)) + sizeof(void*) - 1) / sizeof(void*) * sizeof(void*)),
      fSlotsPerBlock(std::max<std::size_t>(aSlotsPerBlock, 1)) {}

TSlotDepot::~TSlotDepot() {
  for (void* block : fBlocks) ::operator delete(block);
}

std::size_t TSlotDepot::BlockCount() const {
  std::lock_guard<std::mutex> guard(fLock);
  return fBlocks.size();
}

void* TSlotDepot::TakeChain() {
  std::lock_guard<std::mutex> guard(fLock);
  if (fSpare != nullptr) {
    void* chain = fSpare;
    fSpare = nullptr;
    return chain;
  }
  // Making room first keeps push_back from throwing after the block is allocated, which would leak
  // it.
  fBlocks.reserve(fBlocks.size() + 1);
  auto* block = static_cast<char*>(::operator new(fSlotSize * fSlotsPerBlock));
  fBlocks.push_back(block);
  for (std::size_t i = 0; i + 1 < fSlotsPerBlock; ++i) NextOf(block + i * fSlotSize) = block + (i + 1) * fSlotSize;
  NextOf(block + (fSlotsPerBlock - 1) * fSlotSize) = nullptr;
  return block;
}

void TSlotDepot::GiveChain(void* aFirst, void* aLast) {
  std::lock_guard<std::mutex> guard(fLock);
  NextOf(aLast) = fSpare;
  fSpare = aFirst;
}

void* TSlotDepot::TakeOne() {
  {
    std::lock_guard<std::mutex> guard(fLock);
    if (fSpare != nullptr) {
      void* slot = fSpare;
      fSpare = NextOf(slot);
      return slot;
    }
  }
  // The lock above must be released by now, because TakeChain locks the same non-recursive mutex.
  // Another thread may have given slots back in between, so this can be a spare chain as well as a
  // new block.
  void* chain = TakeChain();
  if (void* rest = NextOf(chain); rest != nullptr) {
    void* last = rest;
    while (NextOf(last) != nullptr) last = NextOf(last);
    GiveChain(rest, last);
  }
  return chain;
}

void TSlotPool::Close() noexcept {
  ReturnFreeSlots();
  fClosed = true;
}

void* TSlotPool::Allocate() {
  if (fClosed) return fDepot.TakeOne();
  if (fFree == nullptr) fFree = static_cast<TFreeSlot*>(fDepot.TakeChain());
  TFreeSlot* slot = fFree;
  fFree = slot->Next;
  return slot;
}

void TSlotPool::Free(void* aSlot) noexcept {
  if (aSlot == nullptr) return;
  if (fClosed) {
    fDepot.GiveChain(aSlot, aSlot);
    return;
  }
  auto* slot = static_cast<TFreeSlot*>(aSlot);
  slot->Next = fFree;
  fFree = slot;
}

void TSlotPool::ReturnFreeSlots() noexcept {
  if (fFree == nullptr) return;
  TFreeSlot* last = fFree;
  while (last->Next != nullptr) last = last->Next;
  fDepot.GiveChain(fFree, last);
  fFree = nullptr;
}

}  // namespace glyphtide
