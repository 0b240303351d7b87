/*
 * Runs a console program from a worker thread. Execute builds the pipes, spawns the child and then
 * waits for its end, a stop request or a completed read; afterwards it drains the remaining output
 * and works out the exit code and error text. Output is also kept as a short text tail, which
 * becomes the error text when the program fails without a better one. Other threads may ask for a
 * stop at any time, so the process object, its state and the killed flag are shared under
 * fProcessLock.
 */
#include "foundation/console_app_runner.h"

#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <filesystem>

#include "foundation/random.h"
#include "foundation/text_paths.h"

extern char** environ;

namespace glyphtide {

namespace {

constexpr uint32_t kReadSize = 2048;
constexpr size_t kMessageLimit = 1024;
constexpr uint32_t kTerminateTimeoutMs = 5000;
// After the program has ended, its output is read to the end of the pipe,
// unless a descendant keeps the pipe open and silent this long.
constexpr uint32_t kDrainIdleMs = 2000;
constexpr auto kDrainLimit = std::chrono::seconds(10);

// The length of the part of aBytes that does not end inside a UTF-8 sequence.
size_t CompleteUtf8Length(std::string_view aBytes) {
  const size_t n = aBytes.size();
  // Steps back to the last lead byte and compares the length it announces with the bytes present.
  // For a tail of E2 82, back reaches 2 while the lead byte announces 3, so both bytes are held
  // back; once AC follows, 3 bytes are there and the whole text counts.
  for (size_t back = 1; back <= 4 && back <= n; ++back) {
    const auto byte = static_cast<unsigned char>(aBytes[n - back]);
    if ((byte & 0xC0) == 0x80) continue;  // continuation byte
    const size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
    return length > back ? n - back : n;
  }
  // Reached for empty input or a run of four continuation bytes. Such a run is malformed, and
  // passing it on keeps it from waiting for a lead byte that cannot come.
  return n;
}

// Keeps the last kMessageLimit characters, from the start of a line when
// the kept part holds a line break before its end.
void KeepTail(TText& aText) {
  if (aText.size() <= kMessageLimit) return;
  aText.erase(0, aText.size() - kMessageLimit);
  const size_t lineEnd = aText.find(u'\n');
  // Cutting after a line break that is the very last character would leave nothing, so the partial
  // line is kept then.
  if (lineEnd != TText::npos && lineEnd + 1 < aText.size()) aText.erase(0, lineEnd + 1);
}

bool NeedsQuotes(TTextView aItem) { return aItem.empty() || aItem.find_first_of(u" \"") != TTextView::npos; }

// Owns the two posix_spawn settings objects from init to destroy. Copying is disabled because two
// copies would destroy the same objects.
class TSpawnSettings {
 public:
  TSpawnSettings() {
    posix_spawn_file_actions_init(&fActions);
    posix_spawnattr_init(&fAttributes);
  }
  ~TSpawnSettings() {
    posix_spawn_file_actions_destroy(&fActions);
    posix_spawnattr_destroy(&fAttributes);
  }
  TSpawnSettings(const TSpawnSettings&) = delete;
  TSpawnSettings& operator=(const TSpawnSettings&) = delete;

  // Standard handles, the working folder, no other descriptor; a process
  // group of its own, default signal handling and an empty signal mask.
  int Prepare(int aInput, int aOutput, const std::filesystem::path& aFolder) {
    // The first error stops the chain and is returned; 0 means success. The child carries out the
    // file actions in the order they are added, so the pipe ends must be duplicated to 0, 1 and 2
    // before everything from 3 up is closed.
    int error = posix_spawn_file_actions_adddup2(&fActions, aInput, 0);
    if (!error) error = posix_spawn_file_actions_adddup2(&fActions, aOutput, 1);
    if (!error) error = posix_spawn_file_actions_adddup2(&fActions, aOutput, 2);
    if (!error) error = posix_spawn_file_actions_addchdir_np(&fActions, aFolder.c_str());
    if (!error) error = posix_spawn_file_actions_addclosefrom_np(&fActions, 3);
    sigset_t none;
    sigset_t all;
    sigemptyset(&none);
    sigfillset(&all);
    // A spawned program inherits the signal mask of the calling thread, and ignored signals stay
    // ignored across exec; both are reset here.
    if (!error) error = posix_spawnattr_setsigmask(&fAttributes, &none);
    if (!error) error = posix_spawnattr_setsigdefault(&fAttributes, &all);
    // Group 0 makes the child's process id its group id, which is what lets a kill of the negative
    // id reach its descendants as well.
    if (!error) error = posix_spawnattr_setpgroup(&fAttributes, 0);
    if (!error) {
      error = posix_spawnattr_setflags(&fAttributes,
                                       POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);
    }
    return error;
  }

  int Spawn(pid_t& aPid, const std::string& aFile, const std::vector<std::string>& aArguments) {
    std::vector<char*> argv;
    // The pointers borrow from aArguments, which must stay unchanged until posix_spawn returns.
    for (const std::string& argument : aArguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    return posix_spawn(&aPid, aFile.c_str(), &fActions, &fAttributes, argv.data(), environ);
  }

 private:
  posix_spawn_file_actions_t fActions;
  posix_spawnattr_t fAttributes;
};

}  // namespace

TThreadedConsoleAppRunner::TThreadedConsoleAppRunner() : TThreadEx(u"TThreadedConsoleAppRunner", true, false) {
  fTermEvent = CreateObjectKernelEvent(*this, u"fTermEvent");
  // A random name keeps runners that work at the same time from meeting on one pipe.
  TGUID guid;
  CreateRandomGuid(guid);
  fPipeName = GUIDToString(guid);
  fWritePipe = std::make_unique<TNamedPipeClientSocket>();
}

TThreadedConsoleAppRunner::~TThreadedConsoleAppRunner() {
  // The worker uses the pipes and the event, so it must have ended before they are released.
  Terminate();
  WaitFor(INFINITE);
  if (fWritePipe->Connected()) fWritePipe->Disconnect();
  ClosePipes();
}

TText TThreadedConsoleAppRunner::ParametersText() const {
  TText text;
  for (const TText& item : fParameters) {
    if (!text.empty()) text += u' ';
    if (!NeedsQuotes(item)) {
      text += item;
      continue;
    }
    text += u'"';
    for (char16_t c : item) text += c == u'"' ? TText(u"\"\"") : TText(1, c);
    text += u'"';
  }
  return text;
}

void TThreadedConsoleAppRunner::Write(std::string_view aText) {
  const int pipe = fReadPipeTx;
  if (pipe < 0) return;
  size_t written = 0;
  while (written < aText.size()) {
    // send may take only part of the text, so the loop goes on from what was written. MSG_NOSIGNAL
    // turns a closed standard input into an error return instead of a SIGPIPE.
    const ssize_t n = ::send(pipe, aText.data() + written, aText.size() - written, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    written += static_cast<size_t>(n);
  }
}

TConsoleAppState TThreadedConsoleAppRunner::AppState() const {
  std::lock_guard guard(fProcessLock);
  return fAppState;
}

void TThreadedConsoleAppRunner::SetAppState(TConsoleAppState aState) {
  std::lock_guard guard(fProcessLock);
  fAppState = aState;
}

void TThreadedConsoleAppRunner::SetLastErrorFmt(TTextView aFormat, const TFormatArgs& aArgs) {
  SetLastErrorText(SafeFormat(aFormat, aArgs));
}

void TThreadedConsoleAppRunner::DoTerminate() {
  TThreadEx::DoTerminate();
  // This is entry 1 of fEventList and wakes a worker that is blocked in RunLoop.
  fTermEvent->SetEvent();
  std::lock_guard guard(fProcessLock);
  if (fAppState == casRunning && fProcess) {
    fKilled = true;
    fProcess->Kill();
  }
}

void TThreadedConsoleAppRunner::StopProcess() {
  std::lock_guard guard(fProcessLock);
  // A program that has already ended is not marked as killed, so its own result stands.
  if (!fProcess || fProcess->Ended()) return;
  fKilled = true;
  fProcess->Kill();
}

void TThreadedConsoleAppRunner::ClosePipes() {
  // Execute calls this at its end and the destructor calls it again; the -1 left behind keeps a
  // number from being closed twice, when it may already belong to another file.
  for (int* fd : {&fReadPipeRx, &fReadPipeTx, &fWritePipeTx}) {
    if (*fd >= 0) ::close(*fd);
    *fd = -1;
  }
}

void TThreadedConsoleAppRunner::CreatePipes() {
  // The names take the program's side: fWritePipe and fWritePipeTx carry what it writes,
  // fReadPipeRx and fReadPipeTx what it reads.
  TNamedPipeServer server(fPipeName, pmByte);
  TNamedPipeConfig& config = fWritePipe->Config();
  config.fAccess = kPipeAccessRead | kPipeAccessWrite;
  config.fReadMode = pmByte;
  config.fBlockMode = pbmNonBlocking;
  if (!fWritePipe->Connect(fPipeName)) RaiseError(fWritePipe->SocketError());
  fWritePipeTx = server.Accept(kTerminateTimeoutMs);
  if (fWritePipeTx < 0) RaiseError(SystemErrorMessage(errno));
  // The program's standard input: the child reads, we write.
  int ends[2];
  // A socket pair instead of a pipe, since Write uses send, which works on sockets only. The two
  // shutdown calls make it one-way.
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) RaiseError(SystemErrorMessage(errno));
  fReadPipeRx = ends[0];
  fReadPipeTx = ends[1];
  ::shutdown(fReadPipeRx, SHUT_WR);
  ::shutdown(fReadPipeTx, SHUT_RD);
}

bool TThreadedConsoleAppRunner::StartProcess() {
  std::error_code ignored;
  // The child changes to the file's folder before exec, where a relative path would no longer lead
  // to the file.
  const std::filesystem::path file = std::filesystem::absolute(ToPath(fFileName), ignored);
  const TText name = FromPath(file.filename());
  std::vector<std::string> arguments{file.string()};
  for (const TText& parameter : fParameters) arguments.push_back(ToUtf8(parameter));

  TSpawnSettings settings;
  pid_t pid = 0;
  int error = settings.Prepare(fReadPipeRx, fWritePipeTx, file.parent_path());
  if (!error) error = settings.Spawn(pid, file.string(), arguments);
  // Only the child keeps its ends: the output pipe then ends with the program.
  ::close(fReadPipeRx);
  ::close(fWritePipeTx);
  fReadPipeRx = fWritePipeTx = -1;
  if (error == ENOENT || error == ENOTDIR) {
    SetLastErrorFmt(u"%s not found", {name});
  } else if (error == ENOEXEC) {
    SetLastErrorFmt(u"%s", {name + u": " + SystemErrorMessage(error)});
  } else if (error) {
    SetLastErrorFmt(u"(%d) %s", {error, SystemErrorMessage(error)});
  }
  if (error) return false;

  std::unique_ptr<TExtProcess> process;
  // Without a process object the child could not be watched, so it is killed with its group and
  // reaped here.
  try {
    process = std::make_unique<TExtProcess>(pid);
  } catch (const Exception& e) {
    ::kill(-pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    SetLastErrorText(e.Message());
    return false;
  }
  std::lock_guard guard(fProcessLock);
  fProcess = std::move(process);
  fAppState = casRunning;
  // A stop request that came before the program ran stops it now.
  if (Terminated()) {
    fKilled = true;
    fProcess->Kill();
  }
  return true;
}

void TThreadedConsoleAppRunner::Received(const char* aBytes, size_t aCount) {
  const std::string chunk(aBytes, aCount);
  fPendingBytes += chunk;
  const size_t complete = CompleteUtf8Length(fPendingBytes);
  fMessage += FromUtf8(std::string_view(fPendingBytes).substr(0, complete));
  fPendingBytes.erase(0, complete);
  KeepTail(fMessage);
  // The descendant gets the raw chunk, which may begin or end inside a UTF-8 sequence, unlike
  // fMessage.
  DataReceived(chunk);
}

// Collects a completed read; true when it brought data and the next read started.
bool TThreadedConsoleAppRunner::CollectRead() {
  fWritePipe->UpdateReadResult();
  TNamedPipeRWStatus& status = fWritePipe->ReadStatus();
  // No new read is started after a failed one, which is also how DrainOutput learns to stop.
  if (!status.fResult) return false;
  Received(static_cast<const char*>(status.fBuffer), status.fBytesTransferred);
  fWritePipe->ReadNP(kReadSize);
  return true;
}

void TThreadedConsoleAppRunner::RunLoop() {
  while (!CheckTerminated()) {
    // The result is an index into fEventList as Execute fills it: 0 process end, 1 stop request, 2
    // completed read.
    const int signalled = WaitForMultipleObjects(fEventList, INFINITE);
    if (signalled < 0 || signalled == 0) break;
    if (signalled == 1) {
      StopProcess();
      if (WaitForProcessEnd(kTerminateTimeoutMs)) break;
      RaiseError(u"Failed to terminate process (timeout)");
    }
    CollectRead();
  }
}

bool TThreadedConsoleAppRunner::WaitForProcessEnd(uint32_t aTimeoutMs) {
  // Reaping and killing go under the lock, so a kill never meets a reaped id.
  TWaitHandle* process = fProcess.get();
  WaitForMultipleObjects({&process, 1}, aTimeoutMs);
  std::lock_guard guard(fProcessLock);
  // Ended decides, not the result of the wait, so a program that ends just as the time runs out
  // still counts as ended.
  return fProcess->Ended();
}

void TThreadedConsoleAppRunner::DrainOutput() {
  const auto deadline = std::chrono::steady_clock::now() + kDrainLimit;
  TNamedPipeRWStatus& status = fWritePipe->ReadStatus();
  // Two limits apply: 2 seconds of silence, and 10 seconds in all for a descendant that keeps
  // printing, say, once a second.
  while (status.fStatus == ssBusy && std::chrono::steady_clock::now() < deadline) {
    if (status.fOpCompleted->WaitFor(kDrainIdleMs) != wrSignaled) break;
    if (!CollectRead()) break;
  }
}

void TThreadedConsoleAppRunner::ComposeResult() {
  const TText name = FromPath(ToPath(fFileName).filename());
  const int status = fProcess->Status();
  bool killed;
  {
    std::lock_guard guard(fProcessLock);
    // Both conditions are needed: a program may exit by itself just before the kill reaches it,
    // and then its own exit code counts.
    killed = fKilled && WIFSIGNALED(status);
  }
  if (WIFEXITED(status)) {
    fExitCode = static_cast<uint32_t>(WEXITSTATUS(status));
  } else if (killed) {
    fExitCode = kKilledExitCode;
  } else {
    // Follows the shell convention: signal 11 gives 139.
    fExitCode = 128 + static_cast<uint32_t>(WTERMSIG(status));
  }
  // An error text that is already set takes precedence over those below.
  if (fExitCode == 0 || !fLastError.empty()) return;
  if (killed) {
    SetLastErrorFmt(u"%s was stopped before it had finished", {name});
  } else if (!fMessage.empty()) {
    SetLastErrorText(fMessage);
  } else if (WIFSIGNALED(status)) {
    SetLastErrorFmt(u"%s was ended by signal %d", {name, WTERMSIG(status)});
  } else {
    SetLastErrorFmt(u"ttfautohint.exe terminated with errorcode %d", {fExitCode});
  }
}

void TThreadedConsoleAppRunner::Execute() {
  try {
    bool started = false;
    try {
      CreatePipes();
      // Failed is the state until StartProcess has a running process, so its early returns need
      // not set it.
      SetAppState(casFailed);
      started = StartProcess();
    } catch (const Exception& e) {
      SetAppState(casFailed);
      SetLastErrorText(e.Message());
    }
    if (!started) {
      Terminate();
      DoAppTerminated(kNoExitCode, fLastError);
    } else {
      // RunLoop depends on this order.
      fEventList = {fProcess.get(), fTermEvent.get(), fWritePipe->ReadStatus().fOpCompleted.get()};
      // The first read must be under way before the loop, as later ones are started only when a
      // read completes.
      fWritePipe->ReadNP(kReadSize);
      RunLoop();
      SetAppState(casEnded);
      // The loop can also end through its CheckTerminated test, with the program still running.
      if (Terminated()) StopProcess();
      if (!WaitForProcessEnd(kTerminateTimeoutMs)) RaiseError(u"Failed to terminate process (timeout)");
      DrainOutput();
      ComposeResult();
      {
        // Under the lock, a stop request from another thread finds either a live process object or
        // none.
        std::lock_guard guard(fProcessLock);
        fProcess.reset();
      }
      DoAppTerminated(fExitCode, fLastError);
    }
  } catch (...) {
    // Kills and reaps what still runs and releases the pipes before the exception travels on.
    StopProcess();
    if (fProcess) WaitForProcessEnd(kTerminateTimeoutMs);
    Terminate();
    if (fWritePipe->Connected()) fWritePipe->Disconnect();
    ClosePipes();
    throw;
  }
  Terminate();
  if (fWritePipe->Connected()) fWritePipe->Disconnect();
  ClosePipes();
}

}  // namespace glyphtide
