// Tuning of the program's allocator, set before main runs.
#ifdef GLYPHTIDE_MIMALLOC

#include <mimalloc.h>

namespace {

// Freed pages stay committed this long before they go back to the system:
// a font's import and the export that follows a moment later reuse them
// instead of faulting fresh pages in.
constexpr long kDecommitDelayMs = 10'000;

}  // namespace

// Named so that every program's link pulls this file out of the engine
// library (see CMakeLists.txt).
extern "C" void glyphtide_allocator_options() {}

[[gnu::constructor]] static void SetAllocatorOptions() {
  mi_option_set(mi_option_decommit_delay, kDecommitDelayMs);
}

#endif
