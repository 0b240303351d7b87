/*
 * Keeps a list of drawing bitmaps and lends them out by size, with one mutex guarding the list and
 * its flags. A request first goes through Search, which tidies the list and looks for a free
 * entry; on a miss a new entry is made and put in front. The borrower holds a plain pointer and
 * must hand it back to UnlockBitmap. Locked entries are neither erased nor resized here, so that
 * pointer stays valid until then.
 */
#include "outline/drawing/bitmap_pool.h"

#include <algorithm>

namespace glyphtide {

TBitmapPoolObject::TBitmapPoolObject(int32_t aWidth, int32_t aHeight)
    : fBitmap(std::make_unique<TCanvasBitmap>(aWidth, aHeight)) {}

TCanvasBitmap* TBitmapPoolObject::LockBitmap() {
  fLocked = true;
  return fBitmap.get();
}

bool TBitmapPoolObject::UnlockBitmap(const TCanvasBitmap* aBitmap) {
  if (aBitmap != fBitmap.get()) return false;
  fLocked = false;
  return true;
}

bool TBitmapPoolObject::HasSize(int32_t aWidth, int32_t aHeight) const {
  return fBitmap->Width() == aWidth && fBitmap->Height() == aHeight;
}

void TBitmapPoolObject::SetSize(int32_t aWidth, int32_t aHeight) { fBitmap->SetSize(aWidth, aHeight); }

TCanvasBitmap* TBitmapPool::MoveToFrontLocked(size_t aIndex) {
  // Rotating one element keeps the others in order of use: index 2 of A B C D gives C A B D. The
  // back is therefore the least recently handed out.
  std::rotate(fList.begin(), fList.begin() + static_cast<std::ptrdiff_t>(aIndex),
              fList.begin() + static_cast<std::ptrdiff_t>(aIndex) + 1);
  return fList.front()->LockBitmap();
}

// The caller must hold fLock. A null result means that a new bitmap has to be made.
TCanvasBitmap* TBitmapPool::Search(int32_t aWidth, int32_t aHeight) {
  // Walks backwards so that an erase doesn't shift the indexes still to visit. A flushed entry in
  // use stays until it is unlocked.
  for (size_t i = fList.size(); i-- > 0;)
    if (fList[i]->Flush() && !fList[i]->Locked()) fList.erase(fList.begin() + static_cast<std::ptrdiff_t>(i));
  if (fList.size() > static_cast<size_t>(fMaxPoolSize)) {
    // Once over the limit, trims free entries from the back to one below it, leaving room for a
    // new one: 18 entries shrink to 15 if three are free.
    for (size_t i = fList.size(); i-- > 0 && fList.size() >= static_cast<size_t>(fMaxPoolSize);)
      if (!fList[i]->Locked()) fList.erase(fList.begin() + static_cast<std::ptrdiff_t>(i));
  }
  for (size_t i = 0; i < fList.size(); ++i)
    if (fList[i]->Available() && fList[i]->HasSize(aWidth, aHeight)) return MoveToFrontLocked(i);
  if (fList.size() < static_cast<size_t>(fMaxPoolSize)) return nullptr;
  for (size_t i = fList.size(); i-- > 0;)
    if (fList[i]->Available()) {
      fList[i]->SetSize(aWidth, aHeight);
      return MoveToFrontLocked(i);
    }
  // A full pool with every entry locked also misses, so the list may grow past fMaxPoolSize until
  // a later search trims it.
  return nullptr;
}

TCanvasBitmap* TBitmapPool::LockBitmapBySize(int32_t aWidth, int32_t aHeight) {
  {
    std::lock_guard guard(fLock);
    if (TCanvasBitmap* found = Search(aWidth, aHeight)) return found;
  }
  // Made outside the mutex, so other threads can lock and unlock bitmaps during the allocation.
  auto entry = std::make_unique<TBitmapPoolObject>(aWidth, aHeight);
  std::lock_guard guard(fLock);
  fList.insert(fList.begin(), std::move(entry));
  return fList.front()->LockBitmap();
}

void TBitmapPool::UnlockBitmap(const TCanvasBitmap* aBitmap) {
  std::lock_guard guard(fLock);
  for (const auto& entry : fList)
    if (entry->UnlockBitmap(aBitmap)) return;
}

int32_t TBitmapPool::Count() {
  std::lock_guard guard(fLock);
  return static_cast<int32_t>(fList.size());
}

TCanvasBitmap* TBitmapPool::BitmapAt(int32_t aIndex) {
  std::lock_guard guard(fLock);
  // at() throws on an index out of range; a negative one becomes a huge size_t and throws too.
  return fList.at(static_cast<size_t>(aIndex))->Bitmap();
}

bool TBitmapPool::LockedAt(int32_t aIndex) {
  std::lock_guard guard(fLock);
  return fList.at(static_cast<size_t>(aIndex))->Locked();
}

void TBitmapPool::SetFlushAt(int32_t aIndex, bool aFlush) {
  std::lock_guard guard(fLock);
  fList.at(static_cast<size_t>(aIndex))->SetFlush(aFlush);
}

TBitmapPool& GlobalBitmapPool() {
  static TBitmapPool pool;
  return pool;
}

}  // namespace glyphtide
