// Entry point of the Qt test programs: the per-user folders of the plain
// test main, and a QApplication on the platform CTest names (offscreen);
// the shell's tests run under the shell's application object.
#include <stdlib.h>

#include <filesystem>

#include <QApplication>
#include <gtest/gtest.h>

#include "testing/test_support.h"

#ifdef GLYPHTIDE_SHELL_APPLICATION
#include "shell/shell_application.h"
using TTestApplication = glyphtide::TShellApplication;
#else
using TTestApplication = QApplication;
#endif

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  glyphtide::testing::TempDir home;
  for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"}) {
    const std::filesystem::path folder = home.path() / name;
    std::filesystem::create_directories(folder);
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
    setenv(name, folder.c_str(), 1);
  }
  TTestApplication application(argc, argv);
  return RUN_ALL_TESTS();
}
