// The call stack of the calling thread as text, through the C library's
// backtrace facility: one frame a line, separated by CR LF.
#pragma once

#include "foundation/text.h"

namespace glyphtide {

// aSkip frames above the caller are left out (0: the caller is first).
TText GetCallStackText(int aSkip = 0);

}  // namespace glyphtide
