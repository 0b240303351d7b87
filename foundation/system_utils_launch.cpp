// Starting files and programs, and locating the maker's other programs.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <thread>

#include "foundation/error_message.h"
#include "foundation/format.h"
#include "foundation/system_utils.h"
#include "foundation/text_paths.h"
#include "foundation/wait_handles.h"

// Starts other programs through posix_spawnp in two ways. Spawn returns at once and leaves a
// detached thread to collect the exit status, while SpawnQuiet serves ExecuteAndWait, which stays
// until the child has ended or its time is up. The paths come from the caller, from "Path" values
// in the registry store or from a search of PATH. Failures surface differently by layer: the
// launch methods return false, ExecuteAndWait throws, and LaunchExternal shows a message.
extern char** environ;

namespace glyphtide {

namespace {

using TPath = std::filesystem::path;

// Folders usually carry the execute bit too, so the regular-file test is what keeps them out. stat
// follows symbolic links, so a link to a program counts as one.
bool IsExecutableFile(const TPath& aPath) {
  struct stat info {};
  return stat(aPath.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(aPath.c_str(), X_OK) == 0;
}

// Starts aProgram (looked up in PATH when it has no folder) with aArguments
// and reaps it in the background. No shell is involved.
bool Spawn(const std::string& aProgram, const std::vector<std::string>& aArguments) {
  // argv holds bare pointers into the local copies below, so these must stay unchanged until
  // posix_spawnp has returned.
  std::vector<char*> argv;
  std::string program = aProgram;
  argv.push_back(program.data());
  std::vector<std::string> arguments = aArguments;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  // The error comes back as the return value, not through errno.
  if (posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return false;
  // Without a waitpid the ended child would stay as a zombie. The pid is captured by value because
  // Spawn returns before the thread is done, and the exit code is dropped: true means started, not
  // succeeded.
  std::thread([pid] {
    int status = 0;
    waitpid(pid, &status, 0);
  }).detach();
  return true;
}

// Starts aProgram in a process group of its own, its standard output and
// error on /dev/null; the system's error number, 0 when it started.
int SpawnQuiet(pid_t& aPid, const std::string& aProgram, const std::vector<std::string>& aArguments) {
  // All strings must be in place before the pointers are taken, since growing the vector could
  // move them.
  std::vector<std::string> arguments{aProgram};
  arguments.insert(arguments.end(), aArguments.begin(), aArguments.end());
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  posix_spawn_file_actions_init(&actions);
  posix_spawnattr_init(&attributes);
  // The child carries these actions out in order: descriptor 1 is opened first, then 2 becomes a
  // copy of it. Each step runs only while error is 0, so the first failure is returned and both
  // destroy calls are still reached.
  int error = posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  if (!error) error = posix_spawn_file_actions_adddup2(&actions, 1, 2);
  if (!error) error = posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
  // Group 0 means that the child's own pid becomes the group id, which is why ExecuteAndWait can
  // signal -pid.
  if (!error) error = posix_spawnattr_setpgroup(&attributes, 0);
  if (!error) error = posix_spawnp(&aPid, aProgram.c_str(), &actions, &attributes, argv.data(), environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  return error;
}

// The first non-empty "Path" value of the keys, with the executable appended.
TPath FindProgram(std::initializer_list<const char16_t*> aKeys, const char* aExecutable) {
  const TRegistryStore store(TRegistryStore::FileOf(rrLocalMachine));
  if (store.FileName().empty()) return {};
  for (const char16_t* key : aKeys) {
    std::vector<uint8_t> value;
    if (!store.ReadValue(key, u"Path", value) || value.empty()) continue;
    // A relative value is resolved against the current folder. "/opt/a/../bin" with "typeloom"
    // gives "/opt/bin/typeloom"; whether that file exists is left to LaunchExternal.
    const TPath folder = std::filesystem::absolute(TPath(std::string(value.begin(), value.end())));
    return (folder / aExecutable).lexically_normal();
  }
  return {};
}

// The first of the character-map programs found in PATH.
TPath FindCharMap() {
  const char* path = std::getenv("PATH");
  const std::string list = path ? path : "/usr/bin:/bin";
  // Programs form the outer loop, so an earlier name wins even when a later one sits in an earlier
  // folder.
  for (const char* program : {"gucharmap", "gnome-characters", "kcharselect"}) {
    size_t start = 0;
    // For "/usr/bin:/bin", 13 characters long, the parts start at 0 and 9; start then becomes 14
    // and the loop ends.
    while (start <= list.size()) {
      size_t end = list.find(':', start);
      if (end == std::string::npos) end = list.size();
      const TPath candidate = TPath(list.substr(start, end - start)) / program;
      if (end > start && IsExecutableFile(candidate)) return candidate;
      start = end + 1;
    }
  }
  // Nothing was found. LaunchExternal looks for this bare name in the current folder and otherwise
  // shows it in its message.
  return "gucharmap";
}

}  // namespace

// Runs an executable file directly and hands anything else to xdg-open. In the second case true
// only says that xdg-open started, not that the file was opened.
bool TSystemUtils::LaunchFile(const TPath& aFilePath) {
  if (aFilePath.empty()) return false;
  if (IsExecutableFile(aFilePath)) return Spawn(aFilePath.string(), {});
  return Spawn("xdg-open", {aFilePath.string()});
}

// Only a call without parameters can open a document; with parameters the file must be executable
// itself.
bool TSystemUtils::ExecuteApplication(const TPath& aFilePath, const std::vector<TText>& aParams) {
  if (aParams.empty()) return LaunchFile(aFilePath);
  if (!IsExecutableFile(aFilePath)) return false;
  std::vector<std::string> arguments;
  for (const TText& param : aParams) arguments.push_back(ToUtf8(param));
  return Spawn(aFilePath.string(), arguments);
}

int TSystemUtils::ExecuteAndWait(const TPath& aProgram, const std::vector<TText>& aParams, uint32_t aTimeoutMs) {
  const TText name = FromPath(aProgram.filename());
  std::vector<std::string> arguments;
  for (const TText& param : aParams) arguments.push_back(ToUtf8(param));
  pid_t pid = 0;
  if (const int error = SpawnQuiet(pid, aProgram.string(), arguments))
    throw Exception(SafeFormat(u"%s could not be started: %s", {name, SystemErrorMessage(error)}));
  std::unique_ptr<TExtProcess> process;
  try {
    // If this fails, no object looks after the child, so the handler kills its group and reaps it
    // before passing the error on.
    process = std::make_unique<TExtProcess>(pid);
  } catch (const Exception&) {
    ::kill(-pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    throw;
  }
  TWaitHandle* const handles[] = {process.get()};
  // 0 is the index of the only handle; any other result counts as running out of time.
  const bool ended = WaitForMultipleObjects(handles, aTimeoutMs) == 0;
  // The status is read only once Ended holds, so the loop goes on after a Kill as well. A child
  // that ends just after the limit is still reported as too late, because ended is not set again.
  if (!ended) process->Kill();
  while (!process->Ended()) WaitForMultipleObjects(handles, 100);
  if (!ended) {
    // 30000 is shown as "30 seconds", 1500 as "1500 ms".
    const TText limit = aTimeoutMs % 1000 == 0 ? SafeFormat(u"%d seconds", {int(aTimeoutMs / 1000)})
                                               : SafeFormat(u"%d ms", {int(aTimeoutMs)});
    throw Exception(SafeFormat(u"%s did not end within %s", {name, limit}));
  }
  const int status = process->Status();
  // Must come before WEXITSTATUS, which has a meaning only for a child that exited by itself.
  if (WIFSIGNALED(status)) throw Exception(SafeFormat(u"%s was ended by signal %d", {name, int(WTERMSIG(status))}));
  return WEXITSTATUS(status);
}

void TSystemUtils::LaunchExternal(const TPath& aFileName, TTextView aTitle) {
  const TText title = aTitle.empty() ? TText(u"external application") : TText(aTitle);
  // With an error code, exists returns false instead of throwing, so a path that cannot be
  // examined is reported as not found.
  std::error_code error;
  if (aFileName.empty() || !std::filesystem::exists(aFileName, error)) {
    ShowErrorMessage(Format(u"Can not open %s. File not found. %s", {title, FromPath(aFileName)}));
  } else if (!LaunchFile(aFileName)) {
    ShowErrorMessage(Format(u"Can not open %s.", {title}));
  }
}

void TSystemUtils::LaunchCharMap() { LaunchExternal(FindCharMap()); }

// The program's own key is asked before its Settings key; the path is empty when neither has a
// value.
TPath TSystemUtils::GetTypeloomExeFileName() {
  return FindProgram({u"SOFTWARE\\Quorvane\\Typeloom", u"SOFTWARE\\Quorvane\\Typeloom\\Settings"}, "typeloom");
}

TPath TSystemUtils::GetRackmereExeFileName() {
  return FindProgram({u"SOFTWARE\\Quorvane\\Rackmere", u"SOFTWARE\\Quorvane\\Rackmere\\Settings"}, "rackmere");
}

void TSystemUtils::LaunchRackmere() { LaunchExternal(GetRackmereExeFileName()); }

bool TSystemUtils::GetRegValue(TRegistryRoot aRootKey, TTextView aBaseRegKey, TTextView aRegName,
                               TMemoryStream& aRegValue) {
  // Cleared before anything can fail, so the stream is empty whenever false is returned.
  aRegValue.Clear();
  const TRegistryStore store(TRegistryStore::FileOf(aRootKey));
  if (store.FileName().empty()) return false;
  std::vector<uint8_t> value;
  try {
    if (!store.ReadValue(aBaseRegKey, aRegName, value)) return false;
  } catch (const Exception&) {
    return false;  // an unreadable store holds nothing
  }
  aRegValue.WriteBuffer(value.data(), static_cast<int64_t>(value.size()));
  // Back to the start, so that the caller reads the value and not the end of the stream.
  aRegValue.SetPosition(0);
  return true;
}

void TSystemUtils::SetRegValue(TRegistryRoot aRootKey, TTextView aBaseRegKey, TTextView aRegName,
                               TMemoryStream& aRegValue) {
  // Only the current user's store is written; for other roots the call returns without a sign to
  // the caller.
  if (aRootKey != rrCurrentUser) return;
  try {
    TRegistryStore(TRegistryStore::FileOf(aRootKey)).WriteValue(aBaseRegKey, aRegName, aRegValue.Bytes());
  } catch (const Exception&) {
    // As a key that cannot be opened: nothing is stored.
  }
}

}  // namespace glyphtide
