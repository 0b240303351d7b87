// Deferred freeing: objects handed over with Collect are freed soon after
// by a background thread, in the order they were handed over.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "foundation/initializer.h"
#include "foundation/singleton.h"
#include "foundation/thread_ex.h"

namespace glyphtide {

// Where a collected object may be freed.
enum class TCollectMode {
  cmAnyThread,    // on the collector thread
  cmOwnerThread,  // at once, on the caller's thread: the object points back into data of its owner's thread
};
using enum TCollectMode;

class TGarbageCollectorInstance : public TThreadEx {
 public:
  // Frees one object; may raise.
  using TRelease = std::function<void()>;

  TGarbageCollectorInstance();
  ~TGarbageCollectorInstance() override;

  static uint32_t LogTag() { return 0; }

  void Collect(TRelease aRelease);
  void CollectList(std::vector<TRelease> aList);
  void FreeAll();
  bool Active() const { return fActive.load(); }
  void SetActive(bool aActive);
  bool IsBusy();
  void LogResults();

  uint32_t Total() const { return fTotal.load(); }
  int64_t Max() const { return fMax.load(); }

 protected:
  void Execute() override;

 private:
  static void FreeOne(const TRelease& aRelease);

  std::atomic<uint32_t> fTotal{0};
  std::atomic<int64_t> fMax{0};
  std::vector<TRelease> fGarbage;
  std::mutex fCriticalSection;
  std::unique_ptr<TEvent> fEventObject;
  std::atomic<bool> fActive{true};
  int32_t fWorkLoad = 0;
};

class TGarbageCollector : public TSingleton<TGarbageCollectorInstance> {
 public:
  static constexpr int32_t kInitializerPriority = 4;

  // Takes ownership of aObject and frees it later (or at once, see TCollectMode).
  template <class T>
  static void Collect(std::unique_ptr<T> aObject, TCollectMode aMode = cmAnyThread) {
    if (!aObject) {
      Instance().Collect(nullptr);
      return;
    }
    if (aMode == cmOwnerThread) {
      aObject.reset();
      return;
    }
    Instance().Collect(MakeRelease(std::move(aObject)));
  }

  template <class T>
  static void CollectList(std::vector<std::unique_ptr<T>> aList) {
    std::vector<TGarbageCollectorInstance::TRelease> releases;
    releases.reserve(aList.size());
    for (auto& object : aList) releases.push_back(object ? MakeRelease(std::move(object)) : nullptr);
    Instance().CollectList(std::move(releases));
  }

  static void LogResults() { Instance().LogResults(); }
  static void InitializerProc(TInitializerEvent aEvent);

 private:
  // The release deletes through a plain pointer, so that a destructor that
  // raises reaches the collector's handler.
  template <class T>
  static TGarbageCollectorInstance::TRelease MakeRelease(std::unique_ptr<T> aObject) {
    return [object = aObject.release()] { delete object; };
  }
};

}  // namespace glyphtide
