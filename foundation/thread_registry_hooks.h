// Temporary: forwards of the worker threads to the thread registry and the
// error handler.
#pragma once

#include <cstdint>

#include "foundation/text.h"

namespace glyphtide::ThreadRegistry {

enum TState { wsInitializing, wsTerminating, wsTerminated, wsBlocked, wsRunning, wsSleeping, wsFinished };

inline void AddThread(const void*, uint32_t, const TText&) {}
inline void SetState(uint32_t, TState, const TText&) {}
inline void SetWaitState(bool, const TText&) {}
inline void StoreInfo(const TText&, const TText&) {}
// Writes an error report for a handled exception.
inline void ReportHandledException(const TText&, const TText&) {}

}  // namespace glyphtide::ThreadRegistry
