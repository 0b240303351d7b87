/*
 * Runs a python3 child over two pipes and turns what it prints into lines, numbers or one block of
 * text. Script and File build the argument vector and the constructor spawns the child. From then
 * on output goes through FillBuffer into fBuffer, from which ReadLine cuts single lines. ReadAll
 * ends the conversation: it closes the child's input, drains its output and checks its exit
 * status. ReadLines and ReadNumbers build on ReadAll, so Ask has to come before them.
 */
#include "bench/python_peer.h"

#include <cerrno>
#include <stdexcept>
#include <utility>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace glyphtide::bench {
namespace {

constexpr char kPython[] = "/usr/bin/python3";

std::vector<std::string> PythonArgv(std::vector<std::string> aFirst, const std::vector<std::string>& aArguments) {
  aFirst.insert(aFirst.begin(), kPython);
  aFirst.insert(aFirst.end(), aArguments.begin(), aArguments.end());
  return aFirst;
}

void CloseIfOpen(int& aDescriptor) {
  if (aDescriptor >= 0) close(aDescriptor);
  aDescriptor = -1;
}

}  // namespace

TPythonPeer TPythonPeer::Script(std::string_view aScript, const std::vector<std::string>& aArguments) {
  return TPythonPeer(PythonArgv({"-c", std::string(aScript)}, aArguments));
}

TPythonPeer TPythonPeer::File(const std::string& aPath, const std::vector<std::string>& aArguments) {
  return TPythonPeer(PythonArgv({aPath}, aArguments));
}

TPythonPeer::TPythonPeer(std::vector<std::string> aArgv) {
  int input[2], output[2];
  if (pipe(input) != 0) throw std::runtime_error("no pipe for python3");
  if (pipe(output) != 0) {
    close(input[0]);
    close(input[1]);
    throw std::runtime_error("no pipe for python3");
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
  // The child drops these four pipe ends once two of them are copied to its standard input and
  // output. If it kept input[1], it would hold its own input open and not see the end of file.
  for (int descriptor : {input[0], input[1], output[0], output[1]})
    posix_spawn_file_actions_addclose(&actions, descriptor);
  std::vector<char*> argv;
  for (std::string& argument : aArgv) argv.push_back(argument.data());
  argv.push_back(nullptr);
  const int failed = posix_spawn(&fPid, kPython, &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The child's ends must be closed here too: while output[1] stays open in this process, read
  // does not report the end of the child's output.
  close(input[0]);
  close(output[1]);
  fToPeer = input[1];
  fFromPeer = output[0];
  if (failed != 0) {
    // A constructor that throws gets no destructor call, so the descriptors are closed by hand.
    fPid = -1;
    CloseIfOpen(fToPeer);
    CloseIfOpen(fFromPeer);
    throw std::runtime_error("python3 did not start");
  }
}

// The source is left with -1 everywhere, so its destructor neither closes the descriptors nor
// waits for the child that now belong to the new object.
TPythonPeer::TPythonPeer(TPythonPeer&& aOther) noexcept
    : fPid(std::exchange(aOther.fPid, -1)),
      fToPeer(std::exchange(aOther.fToPeer, -1)),
      fFromPeer(std::exchange(aOther.fFromPeer, -1)),
      fBuffer(std::move(aOther.fBuffer)) {}

// The pipes close before the wait, so a child blocked on reading or writing them can go on and
// end. The exit status is dropped.
TPythonPeer::~TPythonPeer() {
  CloseIfOpen(fToPeer);
  CloseIfOpen(fFromPeer);
  if (fPid > 0) Wait();
}

bool TPythonPeer::FillBuffer() {
  char chunk[4096];
  for (;;) {
    const ssize_t got = read(fFromPeer, chunk, sizeof chunk);
    if (got > 0) {
      fBuffer.append(chunk, static_cast<size_t>(got));
      return true;
    }
    // End of output and a read error both give false; an interrupted read is tried again.
    if (got == 0 || errno != EINTR) return false;
  }
}

std::string TPythonPeer::ReadLine() {
  for (;;) {
    const size_t end = fBuffer.find('\n');
    if (end != std::string::npos) {
      std::string line = fBuffer.substr(0, end);
      fBuffer.erase(0, end + 1);
      return line;
    }
    if (fFromPeer < 0 || !FillBuffer()) throw std::runtime_error("the Python peer ended without an answer");
  }
}

std::string TPythonPeer::Ask(std::string_view aRequest) {
  std::string line(aRequest);
  line += '\n';
  size_t sent = 0;
  while (sent < line.size()) {
    const ssize_t wrote = write(fToPeer, line.data() + sent, line.size() - sent);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) throw std::runtime_error("the Python peer does not take requests");
    sent += static_cast<size_t>(wrote);
  }
  return ReadLine();
}

std::string TPythonPeer::ReadAll() {
  CloseIfOpen(fToPeer);
  while (fFromPeer >= 0 && FillBuffer()) {
  }
  Finish();
  return std::exchange(fBuffer, {});
}

std::vector<std::string> TPythonPeer::ReadLines() {
  const std::string output = ReadAll();
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < output.size()) {
    size_t end = output.find('\n', start);
    // A last line without a newline still counts, and a final newline adds no empty line.
    if (end == std::string::npos) end = output.size();
    lines.push_back(output.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

std::vector<double> TPythonPeer::ReadNumbers() {
  std::vector<double> numbers;
  for (const std::string& line : ReadLines())
    if (!line.empty()) numbers.push_back(std::stod(line));
  if (numbers.empty()) throw std::runtime_error("the Python peer printed no figures");
  return numbers;
}

void TPythonPeer::Finish() {
  CloseIfOpen(fToPeer);
  CloseIfOpen(fFromPeer);
  if (fPid > 0 && Wait() != 0) throw std::runtime_error("the Python peer failed (python3-fonttools installed?)");
}

int TPythonPeer::Wait() {
  int status = 0;
  while (waitpid(fPid, &status, 0) < 0 && errno == EINTR) {
  }
  fPid = -1;
  // A child ended by a signal has no exit code; -1 makes Finish treat it as failed.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace glyphtide::bench
