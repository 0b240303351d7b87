// Entry point of every test program. Each run gets its own temporary
// per-user folders, so tests never read or write the real user's settings,
// data or error reports.
#include <stdlib.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "testing/test_support.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  glyphtide::testing::TempDir home;
  for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"}) {
    const std::filesystem::path folder = home.path() / name;
    std::filesystem::create_directories(folder);
    setenv(name, folder.c_str(), 1);
  }
  return RUN_ALL_TESTS();
}
