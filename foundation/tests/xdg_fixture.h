// A test fixture whose XDG folders (and home) all lie in a temporary folder.
#pragma once

#include <filesystem>
#include <memory>

#include "foundation/file_streams.h"
#include "foundation/streams.h"
#include "testing/test_support.h"

namespace glyphtide {

// Base for tests that read or write user folders. The variables point at paths below a fresh root,
// but the constructor creates none of those folders, so a test starts with them missing until Put
// makes them.
class XdgFixture : public ::testing::Test {
 protected:
  XdgFixture()
      : fHome("HOME", (fRoot.path() / "home").string()),
        fConfig("XDG_CONFIG_HOME", (fRoot.path() / "config").string()),
        fData("XDG_DATA_HOME", (fRoot.path() / "data").string()),
        fConfigDirs("XDG_CONFIG_DIRS", (fRoot.path() / "etc").string()),
        fDataDirs("XDG_DATA_DIRS", (fRoot.path() / "share1").string() + ":" + (fRoot.path() / "share2").string()) {}

  const std::filesystem::path& Root() const { return fRoot.path(); }

  // Writes a file, creating its folders.
  static void Put(const std::filesystem::path& aFile, const std::string& aText) {
    // Succeeds as well when the folders already exist, so several files can go into one folder.
    std::filesystem::create_directories(aFile.parent_path());
    WriteFileBytes(aFile, std::vector<uint8_t>(aText.begin(), aText.end()));
  }
  static std::string Get(const std::filesystem::path& aFile) {
    const std::vector<uint8_t> bytes = ReadFileBytes(aFile);
    return std::string(bytes.begin(), bytes.end());
  }

 private:
  // Must stay the first member: the variables below are built from its path, and being destroyed
  // in reverse order they go before the folder does.
  testing::TempDir fRoot;
  testing::ScopedEnv fHome, fConfig, fData, fConfigDirs, fDataDirs;
};

}  // namespace glyphtide
