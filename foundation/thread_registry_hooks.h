// Temporary: forwards of the worker threads to the thread registry and the
// error handler.
#pragma once

#include <cstdint>

#include "foundation/text.h"

namespace glyphtide::ThreadRegistry {

inline void StoreInfo(const TText&, const TText&) {}
// Writes an error report for a handled exception.
inline void ReportHandledException(const TText&, const TText&) {}

}  // namespace glyphtide::ThreadRegistry
