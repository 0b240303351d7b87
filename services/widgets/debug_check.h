// Debug checks of the windows: a failed check goes to a replaceable handler,
// which stops a debug build and does nothing in a release build.
#pragma once

#include <functional>

namespace glyphtide {

using TDebugCheckHandler = std::function<void(const char* aMessage)>;

// Returns the previous handler; an empty one restores the default.
TDebugCheckHandler SetDebugCheckHandler(TDebugCheckHandler aHandler);
void DebugCheck(bool aCondition, const char* aMessage);

}  // namespace glyphtide
