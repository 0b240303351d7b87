// The main function of a command-line tool: what escapes the run is
// printed with the program's name and gives exit code 1.
#pragma once

#include <cstdio>
#include <exception>

namespace glyphtide::tools {

template <class TRun>
int GuardedMain(const char* aProgram, TRun&& aRun) {
  try {
    return aRun();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: %s\n", aProgram, e.what());
    return 1;
  }
}

}  // namespace glyphtide::tools
