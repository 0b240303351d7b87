// Runs an outside tool of the tests and gives what it printed.
#pragma once

#include <array>
#include <cstdio>
#include <string>

#include <sys/wait.h>

namespace glyphtide::testing {

// The standard output of aCommand (run by the shell); aStatus gets its exit
// code, -1 when it could not be run or did not exit.
inline std::string CommandOutput(const std::string& aCommand, int& aStatus) {
  std::string output;
  FILE* pipe = popen(aCommand.c_str(), "r");
  if (!pipe) {
    aStatus = -1;
    return output;
  }
  std::array<char, 4096> buffer;
  size_t n;
  while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) output.append(buffer.data(), n);
  const int status = pclose(pipe);
  aStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return output;
}

// aPath in single quotes for the shell.
inline std::string ShellQuoted(const std::string& aPath) {
  std::string quoted = "'";
  for (char c : aPath) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

}  // namespace glyphtide::testing
