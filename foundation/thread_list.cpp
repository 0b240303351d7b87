/*
 * Keeps a list of threads and their states behind a single lock, for listing in error reports.
 * Workers add themselves through AddThread; later updates find their entry by system thread id,
 * taking the newest match. As entries stay in the list for good, it also serves as a history of
 * ended threads.
 */
#include "foundation/thread_list.h"

#include <cstdio>
#include <mutex>
#include <vector>

#include "foundation/thread_ids.h"

namespace glyphtide {

namespace {

struct TThreadRegistry {
  std::mutex fSection;
  std::vector<TThreadObject> fThreads;

  // Searches from the back because the system may reuse the id of an ended thread, whose old entry
  // is still listed. The pointer holds only while fSection is held, as a later push_back can move
  // the entries.
  TThreadObject* Newest(uint32_t aThreadId) {
    for (auto it = fThreads.rbegin(); it != fThreads.rend(); ++it) {
      if (it->ThreadId == aThreadId) return &*it;
    }
    return nullptr;
  }
};

// Created while the program starts (on the main thread) and never freed, so
// threads that end late still find it.
TThreadRegistry& Registry() {
  static TThreadRegistry* registry = [] {
    auto* created = new TThreadRegistry;
    // Takes the calling thread's id as the main thread's, so the first call to Registry has to
    // come from the main thread.
    created->fThreads.push_back({nullptr, GetCurrentThreadId(), u"MainVCL", Now(), 0, wsInitializing, {}, false, {}});
    return created;
  }();
  return *registry;
}

// Forces that first call during static initialisation, before a worker could make it.
[[maybe_unused]] const bool kRegistryCreated = (Registry(), true);

TText Hex8(uint32_t aValue) {
  char buffer[16];
  // Eight digits and the terminator fit the buffer; 4660 becomes "00001234".
  std::snprintf(buffer, sizeof buffer, "%08X", aValue);
  return FromUtf8(buffer);
}

// In this format nn stands for minutes and zzz for milliseconds.
TText TimeText(TDateTime aValue) { return FormatDateTime(u"yyyy-mm-dd hh:nn:ss:zzz", aValue); }

}  // namespace

TText ThreadStateDisplayName(TThreadExWaitState aState) {
  switch (aState) {
    case wsInitializing:
      return u"Initializing";
    case wsTerminating:
      return u"Terminating";
    case wsTerminated:
      return u"Terminated";
    case wsBlocked:
      return u"Blocked";
    case wsRunning:
      return u"Running";
    case wsSleeping:
      return u"Sleeping";
    case wsFinished:
      return u"Finished";
  }
  return {};
}

void TThreadList::AddThread(const void* aThread, uint32_t aThreadId, TTextView aThreadName) {
  TThreadRegistry& registry = Registry();
  std::lock_guard guard(registry.fSection);
  for (const TThreadObject& entry : registry.fThreads) {
    // A new thread object can get the address of a destroyed one. The old entry is then
    // wsTerminated and does not stop the new object from being added.
    if (entry.Thread == aThread && entry.ThreadState != wsTerminated) return;
  }
  registry.fThreads.push_back({aThread, aThreadId, TText(aThreadName), Now(), 0, wsInitializing, {}, false, {}});
}

void TThreadList::SetThreadState(uint32_t aThreadId, TThreadExWaitState aThreadState, TTextView aInfo) {
  TThreadRegistry& registry = Registry();
  std::lock_guard guard(registry.fSection);
  if (TThreadObject* entry = registry.Newest(aThreadId)) {
    entry->ThreadState = aThreadState;
    entry->ThreadStateInfo = TText(aInfo);
    entry->LastStateChange = Now();
  }
}

void TThreadList::SetThreadWaitState(bool aBlocked, TTextView aInfo) {
  TThreadRegistry& registry = Registry();
  std::lock_guard guard(registry.fSection);
  if (TThreadObject* entry = registry.Newest(GetCurrentThreadId())) {
    entry->ThreadBlocked = aBlocked;
    entry->ThreadBlockedInfo = TText(aInfo);
    entry->LastBlockedChange = Now();
  }
}

std::optional<TThreadObject> TThreadList::GetCurrentThreadObject() {
  TThreadRegistry& registry = Registry();
  std::lock_guard guard(registry.fSection);
  // Copied before the guard releases the lock, so the caller's data cannot change under it.
  if (const TThreadObject* entry = registry.Newest(GetCurrentThreadId())) return *entry;
  return std::nullopt;
}

void TThreadList::Output(TStringList& aStringList) {
  TThreadRegistry& registry = Registry();
  // Held for the whole listing, so all lines show the same moment.
  std::lock_guard guard(registry.fSection);
  for (const TThreadObject& entry : registry.fThreads) {
    TText line = Hex8(entry.ThreadId) + u" : " + entry.ThreadName + u" - " + ThreadStateDisplayName(entry.ThreadState) +
                 u" (since " + TimeText(entry.LastStateChange) + u") : " + entry.ThreadStateInfo;
    if (entry.ThreadBlocked) {
      line += u" - Blocked (since " + TimeText(entry.LastBlockedChange) + u") : " + entry.ThreadBlockedInfo;
    }
    aStringList.Add(std::move(line));
  }
}

}  // namespace glyphtide
