// A monotonic millisecond clock that time limits read; tests hand in their
// own.
#pragma once

#include <cstdint>
#include <functional>

namespace glyphtide {

using TMillisecondClock = std::function<uint64_t()>;

// The steady system clock in milliseconds.
uint64_t SteadyClockMilliseconds();

}  // namespace glyphtide
