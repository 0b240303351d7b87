#include "foundation/thread_ids.h"

#include <unistd.h>

namespace glyphtide {

uint32_t GetCurrentThreadId() { return static_cast<uint32_t>(gettid()); }

// The main thread's id equals the process id.
uint32_t MainThreadId() { return static_cast<uint32_t>(getpid()); }

bool IsMainThread() { return GetCurrentThreadId() == MainThreadId(); }

}  // namespace glyphtide
