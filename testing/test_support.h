// Helpers shared by the test programs.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/text.h"

namespace glyphtide::testing {

// Prints UTF-16 texts readably in assertion messages.
inline std::string Show(TTextView aText) { return ToUtf8(aText); }

// A temporary folder removed when the object goes.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return fPath; }

 private:
  std::filesystem::path fPath;
};

// Sets an environment variable for the object's lifetime.
class ScopedEnv {
 public:
  ScopedEnv(const char* aName, const std::string& aValue);
  ~ScopedEnv();
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string fName;
  bool fHadValue;
  std::string fOldValue;
};

// Runs Debian's python3 with a script; returns its exit code and fills
// aOutput with what it printed on standard output.
int RunPython(const std::string& aScript, std::string& aOutput);
// The same with sys.argv[1:] set to aArguments, each passed whole as a
// Python string whatever characters it holds.
int RunPython(const std::string& aScript, const std::vector<std::string>& aArguments, std::string& aOutput);
// The text of a file (a script of the test data); empty when it cannot be read.
std::string ReadText(const std::filesystem::path& aFile);

// The largest single heap allocation made while the probe lives, seen
// through the sanitizers' allocation hook. Without a sanitizer runtime the
// probe is not Available and Largest stays 0.
class TAllocationProbe {
 public:
  TAllocationProbe();
  ~TAllocationProbe();
  static bool Available();
  size_t Largest() const;
};

}  // namespace glyphtide::testing
