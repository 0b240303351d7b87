// The monitoring registry of threads and objects. Its records are meant
// for an outside monitor and go nowhere in this program; only the object
// ids it hands out are observable.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

#include "foundation/initializer.h"
#include "foundation/singleton.h"
#include "foundation/thread_list.h"

namespace glyphtide {

// One monitoring record; texts are 8-bit and cut to 255 characters.
struct TThreadMonitorRecord {
  enum class TKind : uint8_t { mkThread, mkObject, mkWaitState };
  TKind Kind = TKind::mkThread;
  uint32_t ObjectId = 0;
  const void* Object = nullptr;
  uint32_t ThreadId = 0;
  TThreadExWaitState State = wsInitializing;
  bool Active = false;
  int32_t RefCount = 0;
  std::string Name;
  std::string ClassName;
};

class TThreadExManagerInstance : public TObjectEx {
 public:
  TThreadExManagerInstance();

  // Returns a new object id; ids start at 1.
  uint32_t RegisterObject(const void* aObject, TTextView aName);
  // Registers a thread object under the name "VCL Thread".
  void RegisterThread(const void* aThread);
  void RegisterThread(TTextView aName);
  void RegisterThreadEx(const void* aThread, TTextView aName, TTextView aClassName);
  void SetWaitState(uint32_t aObjectId, TThreadExWaitState aThreadState, const void* aObject, bool aActive,
                    TTextView aState, int32_t aRefCount);

  bool Running() const { return fRunning; }

 private:
  // The monitor is not part of this program: records are dropped.
  void Send(const TThreadMonitorRecord&) {}

  int32_t fSessionid;
  std::atomic<int32_t> fLastObjectId{0};
  std::mutex fCriticalSection;
  bool fRunning = true;
};

class TThreadManager : public TSingleton<TThreadExManagerInstance> {
 public:
  static constexpr int32_t kInitializerPriority = 1;

  static uint32_t RegisterObject(const void* aObject, TTextView aName) {
    return Instance().RegisterObject(aObject, aName);
  }
  static void RegisterThread(TTextView aName) { Instance().RegisterThread(aName); }

  // Nothing to start (the instance is created on first use); frees it on
  // ieFinalize.
  static void InitializerProc(TInitializerEvent aEvent);
};

}  // namespace glyphtide
