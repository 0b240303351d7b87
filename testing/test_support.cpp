/*
 * Gives tests temporary folders, scoped environment variables, Python scripts run as child
 * processes and a gauge of the largest heap allocation. The Python runner that takes arguments
 * puts a prologue before the script and hands it to the plain runner, which reads standard output
 * through a pipe. Probe objects hold no state of their own: they share two process-wide atomics
 * with the allocation hook, so a second probe resets the first one's figure, and destroying either
 * stops the recording.
 */
#include "testing/test_support.h"

#include <stdlib.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <stdexcept>

// The sanitizer runtimes' allocation hook; absent without a sanitizer.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*aMalloc)(const volatile void*, size_t),
                                                         void (*aFree)(const volatile void*)) __attribute__((weak));

namespace glyphtide::testing {

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "glyphtide-test-XXXXXX").string();
  // mkdtemp replaces the X's in place, so it needs a writable buffer, which afterwards holds the
  // folder's real name.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  fPath = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  std::filesystem::remove_all(fPath, ignored);
}

ScopedEnv::ScopedEnv(const char* aName, const std::string& aValue) : fName(aName) {
  const char* old = getenv(aName);
  // Kept apart from the value, because a variable set to an empty text must be restored, not
  // unset.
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
  // The unnamed stream closes at the end of this statement, so the script is on disk before Python
  // opens it.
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

namespace {

// A Python string literal of any bytes: every byte as an escape.
std::string PythonBytesLiteral(const std::string& aText) {
  std::string literal = "b'";
  // Room for the backslash, the x, two digits and the terminator: "A" becomes \x41.
  char escape[5];
  for (const unsigned char c : aText) {
    std::snprintf(escape, sizeof escape, "\\x%02x", c);
    literal += escape;
  }
  return literal + "'";
}

}  // namespace

int RunPython(const std::string& aScript, const std::vector<std::string>& aArguments, std::string& aOutput) {
  std::string prologue = "import os, sys\nsys.argv = [''";
  for (const std::string& argument : aArguments) prologue += ", os.fsdecode(" + PythonBytesLiteral(argument) + ")";
  return RunPython(prologue + "]\n" + aScript, aOutput);
}

std::string ReadText(const std::filesystem::path& aFile) {
  std::ifstream in(aFile, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

namespace {

std::atomic<size_t> gLargestAllocation{0};
std::atomic<bool> gProbing{false};

void NoteAllocation(const volatile void*, size_t aSize) {
  if (!gProbing.load(std::memory_order_relaxed)) return;
  size_t largest = gLargestAllocation.load(std::memory_order_relaxed);
  // A failed exchange reloads largest, so the loop ends once another thread has stored a size at
  // least as big.
  while (aSize > largest && !gLargestAllocation.compare_exchange_weak(largest, aSize)) {
  }
}
void NoteFree(const volatile void*) {}

bool InstallHooks() {
  return __sanitizer_install_malloc_and_free_hooks && __sanitizer_install_malloc_and_free_hooks(NoteAllocation, NoteFree);
}

}  // namespace

bool TAllocationProbe::Available() {
  // The static makes the hooks go in once per process; between probes gProbing turns them into
  // no-ops.
  static const bool installed = InstallHooks();
  return installed;
}

TAllocationProbe::TAllocationProbe() {
  Available();
  gLargestAllocation = 0;
  gProbing = true;
}

TAllocationProbe::~TAllocationProbe() { gProbing = false; }

size_t TAllocationProbe::Largest() const { return gLargestAllocation; }

}  // namespace glyphtide::testing
