// System thread ids of the platform layer: the kernel's id of a thread, as
// the thread registry and the error reports print it.
#pragma once

#include <cstdint>

namespace glyphtide {

uint32_t GetCurrentThreadId();
// The id of the process's main thread (the thread that started the program).
uint32_t MainThreadId();
bool IsMainThread();

}  // namespace glyphtide
