// The main function of a measuring program: what escapes the run is
// printed with the program's name and gives exit code 1.
#pragma once

#include "tools/tool_main.h"

namespace glyphtide::bench {

using tools::GuardedMain;

}  // namespace glyphtide::bench
