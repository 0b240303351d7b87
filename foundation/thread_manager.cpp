/*
 * Builds monitoring records about threads and objects and passes them to Send one at a time under
 * fCriticalSection. Each record carries the id of the calling thread, so a call has to come from
 * the thread it describes. Object ids come from an atomic counter.
 */
#include "foundation/thread_manager.h"

#include <unistd.h>

#include "foundation/thread_ids.h"

namespace glyphtide {

namespace {

// Cuts before converting, so the limit counts UTF-16 code units; shorter and empty texts pass
// whole.
std::string Short8Bit(TTextView aText) { return ToLatin1(aText.substr(0, 255)); }

}  // namespace

TThreadExManagerInstance::TThreadExManagerInstance() : fSessionid(static_cast<int32_t>(getpid())) {}

uint32_t TThreadExManagerInstance::RegisterObject(const void* aObject, TTextView aName) {
  // fetch_add returns the value before the increment, so the first id is 0 + 1 = 1. Being atomic,
  // it gives concurrent callers different ids without the lock.
  const auto id = static_cast<uint32_t>(fLastObjectId.fetch_add(1) + 1);
  TThreadMonitorRecord record;
  record.Kind = TThreadMonitorRecord::TKind::mkObject;
  record.ObjectId = id;
  record.Object = aObject;
  record.ThreadId = GetCurrentThreadId();
  record.Name = Short8Bit(aName);
  std::lock_guard guard(fCriticalSection);
  Send(record);
  return id;
}

void TThreadExManagerInstance::RegisterThread(const void* aThread) { RegisterThreadEx(aThread, u"VCL Thread", {}); }

void TThreadExManagerInstance::RegisterThread(TTextView aName) { RegisterThreadEx(nullptr, aName, {}); }

void TThreadExManagerInstance::RegisterThreadEx(const void* aThread, TTextView aName, TTextView aClassName) {
  // Kind keeps its default, mkThread.
  TThreadMonitorRecord record;
  record.Object = aThread;
  record.ThreadId = GetCurrentThreadId();
  record.Name = Short8Bit(aName);
  record.ClassName = Short8Bit(aClassName);
  std::lock_guard guard(fCriticalSection);
  Send(record);
}

void TThreadExManagerInstance::SetWaitState(uint32_t aObjectId, TThreadExWaitState aThreadState, const void* aObject,
                                            bool aActive, TTextView aState, int32_t aRefCount) {
  TThreadMonitorRecord record;
  record.Kind = TThreadMonitorRecord::TKind::mkWaitState;
  record.ObjectId = aObjectId;
  record.Object = aObject;
  record.ThreadId = GetCurrentThreadId();
  record.State = aThreadState;
  record.Active = aActive;
  record.RefCount = aRefCount;
  // The state's text travels in the Name field.
  record.Name = Short8Bit(aState);
  std::lock_guard guard(fCriticalSection);
  Send(record);
}

void TThreadManager::InitializerProc(TInitializerEvent aEvent) { SingletonServiceProc<TThreadManager>(aEvent); }

}  // namespace glyphtide
