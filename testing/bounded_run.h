// Runs a piece of work in a child process under a limit of processor time
// and measures the memory it adds, for inputs whose cost must stay bounded.
// Processor time, not wall time, so that a loaded machine does not fail the
// test; a wall-time alarm of twenty times the limit ends a child that waits.
// The child starts from a copy of the test process: the work may use
// anything the test has set up, and nothing it changes comes back.
#pragma once

#include <signal.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>

namespace glyphtide::testing {

// What an input that once made the work explode may cost, in processor
// seconds and added megabytes, under the sanitizers (ASan and UBSan; the
// optimised build takes about a ninth of the time): linear work on a file
// of a few hundred kilobytes fits well within it.
inline constexpr unsigned kBoundedSeconds = 2;
inline constexpr int64_t kBoundedMegabytes = 512;

struct TBoundedRun {
  bool Finished = false;       // the work returned within the time limit
  double Seconds = 0;          // its processor time (user and system)
  int64_t AddedMegabytes = 0;  // peak resident size above the size at its start
  std::string Answer;          // what the work returned (its first 4 KB)
};

namespace bounded_run_detail {

// A field of /proc/self/status in kB ("VmRSS", "VmHWM"); -1 when absent.
inline int64_t StatusKilobytes(const std::string& aField) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(aField + ":", 0) == 0) return std::stoll(line.substr(aField.size() + 1));
  }
  return -1;
}

inline void WriteAll(int aFd, const void* aData, size_t aSize) {
  const char* at = static_cast<const char*>(aData);
  while (aSize > 0) {
    const ssize_t written = write(aFd, at, aSize);
    if (written <= 0) return;
    at += written;
    aSize -= static_cast<size_t>(written);
  }
}

}  // namespace bounded_run_detail

// aWork runs in a forked child that is killed after aSeconds of processor
// time. Its answer (an exception's text, a count) comes back for the test
// to check.
inline TBoundedRun RunBounded(const std::function<std::string()>& aWork, unsigned aSeconds) {
  using namespace bounded_run_detail;
  TBoundedRun result;
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return result;
  const pid_t child = fork();
  if (child == 0) {
    close(pipeFds[0]);
    const auto cpuSeconds = [] {
      rusage usage{};
      getrusage(RUSAGE_SELF, &usage);
      return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
             static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    };
    // The peak resident size restarts from the present one.
    { std::ofstream("/proc/self/clear_refs") << "5"; }
    const int64_t startKb = StatusKilobytes("VmRSS");
    const double startCpu = cpuSeconds();
    const rlim_t limit = static_cast<rlim_t>(startCpu) + aSeconds + 1;
    const rlimit cpu{limit, limit + 1};
    setrlimit(RLIMIT_CPU, &cpu);
    // Whole seconds count: the limit is checked against the time since the
    // child's start, so the work gets aSeconds plus what is left of one.
    alarm(20 * aSeconds);
    std::string answer;
    try {
      answer = aWork();
    } catch (const std::exception& e) {
      answer = std::string("exception: ") + e.what();
    } catch (...) {
      answer = "exception";
    }
    const double seconds = cpuSeconds() - startCpu;
    if (seconds > aSeconds) _exit(1);
    const int64_t addedMb = (StatusKilobytes("VmHWM") - startKb) / 1024;
    answer.resize(std::min<size_t>(answer.size(), 4096));
    const uint32_t length = static_cast<uint32_t>(answer.size());
    WriteAll(pipeFds[1], &seconds, sizeof seconds);
    WriteAll(pipeFds[1], &addedMb, sizeof addedMb);
    WriteAll(pipeFds[1], &length, sizeof length);
    WriteAll(pipeFds[1], answer.data(), answer.size());
    close(pipeFds[1]);
    _exit(0);
  }
  close(pipeFds[1]);
  if (child < 0) {
    close(pipeFds[0]);
    return result;
  }
  FILE* from = fdopen(pipeFds[0], "rb");
  uint32_t length = 0;
  const bool read = std::fread(&result.Seconds, sizeof result.Seconds, 1, from) == 1 &&
                    std::fread(&result.AddedMegabytes, sizeof result.AddedMegabytes, 1, from) == 1 &&
                    std::fread(&length, sizeof length, 1, from) == 1;
  if (read) {
    result.Answer.resize(length);
    if (length > 0 && std::fread(result.Answer.data(), 1, length, from) != length) result.Answer.clear();
  }
  std::fclose(from);
  int status = 0;
  waitpid(child, &status, 0);
  result.Finished = read && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  if (result.Finished)
    std::fprintf(stderr, "bounded run: %.3f processor seconds, %lld MB added\n", result.Seconds,
                 static_cast<long long>(result.AddedMegabytes));
  else
    std::fprintf(stderr, "bounded run: not finished within %u processor seconds\n", aSeconds);
  return result;
}

}  // namespace glyphtide::testing
