/*
 * Runs a smoke test's body between the start and the finish of the registered services, with fresh
 * user folders made before them and removed last.
 */
#include "testing/smoke_main.h"

#include <cstdio>
#include <system_error>

#include "foundation/initializer.h"
#include "services/service_registration.h"
#include "testing/screenshot_check.h"

namespace glyphtide::testing {

int RunSmokeTest(int& aArgc, char** aArgv, const char* aName, const TSmokeRun& aRun) {
  if (aArgc != 2) {
    std::fprintf(stderr, "usage: %s <png file>\n", aName);
    return 2;
  }
  const std::filesystem::path home = UseFreshUserFolders();
  if (home.empty()) {
    std::fprintf(stderr, "no temporary folder\n");
    return 1;
  }
  RegisterServices();
  TUnitInitializer::Process().Initialize();
  const int result = aRun(aArgc, aArgv, home);
  // Finalize comes before the removal, so the units finish while their folders still exist.
  TUnitInitializer::Process().Finalize();
  std::error_code ignored;
  std::filesystem::remove_all(home, ignored);
  return result;
}

}  // namespace glyphtide::testing
