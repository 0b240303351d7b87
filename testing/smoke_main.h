// The main of the shell's smoke tests: one PNG file argument, the services
// started in fresh per-user folders, and those folders removed afterwards.
#pragma once

#include <filesystem>
#include <functional>

namespace glyphtide::testing {

using TSmokeRun = std::function<int(int& aArgc, char** aArgv, const std::filesystem::path& aHome)>;

// Checks that argv names the PNG file (else prints the usage of aName and
// returns 2), runs aRun between the services' start and end and returns
// its result; 1 when no temporary folder can be made.
int RunSmokeTest(int& aArgc, char** aArgv, const char* aName, const TSmokeRun& aRun);

}  // namespace glyphtide::testing
