// The process-wide pool of drawing bitmaps, so that drawing the same size
// again does not make a bitmap each time. At most 16 entries while bitmaps
// come back, the most recently handed out first; an exact size is reused
// first, a full pool resizes its least recently used free bitmap.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "foundation/exceptions.h"
#include "outline/drawing/canvas_bitmap.h"

namespace glyphtide {

class TBitmapPoolObject : public TObjectEx {
 public:
  TBitmapPoolObject(int32_t aWidth, int32_t aHeight);

  bool Locked() const { return fLocked; }
  bool Flush() const { return fFlush; }
  void SetFlush(bool aFlush) { fFlush = aFlush; }
  bool Available() const { return !fLocked && !fFlush; }
  TCanvasBitmap* Bitmap() const { return fBitmap.get(); }

  TCanvasBitmap* LockBitmap();
  // True only when aBitmap is this entry's bitmap; then it is unlocked.
  bool UnlockBitmap(const TCanvasBitmap* aBitmap);
  bool HasSize(int32_t aWidth, int32_t aHeight) const;
  void SetSize(int32_t aWidth, int32_t aHeight);

 private:
  bool fLocked = false;
  bool fFlush = false;
  std::unique_ptr<TCanvasBitmap> fBitmap;
};

using TBitmapPoolObjects = std::vector<std::unique_ptr<TBitmapPoolObject>>;

class TBitmapPool : public TObjectEx {
 public:
  static constexpr int32_t kMaxPoolSize = 16;

  // A bitmap of that size for the caller alone, until UnlockBitmap. Its
  // pixels are those of its previous use.
  TCanvasBitmap* LockBitmapBySize(int32_t aWidth, int32_t aHeight);
  // A bitmap that is not the pool's is ignored.
  void UnlockBitmap(const TCanvasBitmap* aBitmap);

  // For inspection: the entries, front first.
  int32_t Count();
  TCanvasBitmap* BitmapAt(int32_t aIndex);
  bool LockedAt(int32_t aIndex);
  void SetFlushAt(int32_t aIndex, bool aFlush);

 private:
  TCanvasBitmap* Search(int32_t aWidth, int32_t aHeight);
  TCanvasBitmap* MoveToFrontLocked(size_t aIndex);

  std::mutex fLock;
  TBitmapPoolObjects fList;
  int32_t fMaxPoolSize = kMaxPoolSize;
};

// The one pool of the process.
TBitmapPool& GlobalBitmapPool();

// Locks a pool bitmap and gives it back when leaving the block.
class TPoolBitmapLock {
 public:
  TPoolBitmapLock(TBitmapPool& aPool, int32_t aWidth, int32_t aHeight)
      : fPool(aPool), fBitmap(aPool.LockBitmapBySize(aWidth, aHeight)) {}
  ~TPoolBitmapLock() { fPool.UnlockBitmap(fBitmap); }
  TPoolBitmapLock(const TPoolBitmapLock&) = delete;
  TPoolBitmapLock& operator=(const TPoolBitmapLock&) = delete;
  TCanvasBitmap& Bitmap() const { return *fBitmap; }

 private:
  TBitmapPool& fPool;
  TCanvasBitmap* fBitmap;
};

}  // namespace glyphtide
