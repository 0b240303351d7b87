#include "testing/test_support.h"

#include <stdlib.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <stdexcept>

namespace glyphtide::testing {

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "glyphtide-test-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  fPath = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  std::filesystem::remove_all(fPath, ignored);
}

ScopedEnv::ScopedEnv(const char* aName, const std::string& aValue) : fName(aName) {
  const char* old = getenv(aName);
  fHadValue = old != nullptr;
  if (old) fOldValue = old;
  setenv(aName, aValue.c_str(), 1);
}

ScopedEnv::~ScopedEnv() {
  if (fHadValue) {
    setenv(fName.c_str(), fOldValue.c_str(), 1);
  } else {
    unsetenv(fName.c_str());
  }
}

int RunPython(const std::string& aScript, std::string& aOutput) {
  TempDir dir;
  const auto script = dir.path() / "script.py";
  std::ofstream(script) << aScript;
  const std::string command = "/usr/bin/python3 '" + script.string() + "'";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return -1;
  std::array<char, 4096> buffer;
  aOutput.clear();
  size_t n;
  while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) aOutput.append(buffer.data(), n);
  const int status = pclose(pipe);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace glyphtide::testing
