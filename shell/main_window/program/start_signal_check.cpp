// The program's start ended by a real SIGTERM: the program is started
// with fresh XDG folders and signalled the moment it first opens its user
// registry file, which it reads for a pending update before it makes its
// main window. It must close as Exit does: exit status 0 and its settings
// written (the run counted in settings.json).
//   start_signal_check <glyphtide program>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

int Fail(const std::string& aWhy) {
  std::fprintf(stderr, "start_signal_check: %s\n", aWhy.c_str());
  return 1;
}

// The exit status, or -1 with the process killed when it does not end in time.
int WaitForEnd(pid_t aPid, std::chrono::seconds aLimit) {
  const auto deadline = std::chrono::steady_clock::now() + aLimit;
  int status = 0;
  while (waitpid(aPid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(aPid, SIGKILL);
      waitpid(aPid, &status, 0);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return status;
}

struct TTempFolder {
  TTempFolder() {
    std::string pattern = (fs::temp_directory_path() / "glyphtide-signal-XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr) Path = pattern;
  }
  ~TTempFolder() {
    std::error_code error;
    if (!Path.empty()) fs::remove_all(Path, error);
  }
  fs::path Path;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return Fail("usage: start_signal_check <glyphtide program>");
  const TTempFolder home;
  if (home.Path.empty()) return Fail("no temporary folder");
  const fs::path config = home.Path / "config";
  fs::create_directories(config / "Quorvane");
  fs::create_directories(home.Path / "data");
  fs::create_directories(home.Path / "cache");
  // Present, so the program's first look at it is an open the test sees.
  const fs::path registry = config / "Quorvane" / "registry.dat";
  std::ofstream(registry).flush();

  const int watch = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
  if (watch < 0 || inotify_add_watch(watch, registry.c_str(), IN_OPEN) < 0) return Fail("inotify is not available");

  std::vector<std::string> variables;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string variable = *entry;
    if (variable.starts_with("XDG_CONFIG_HOME=") || variable.starts_with("XDG_DATA_HOME=") ||
        variable.starts_with("XDG_CACHE_HOME="))
      continue;
    variables.push_back(variable);
  }
  variables.push_back("XDG_CONFIG_HOME=" + config.string());
  variables.push_back("XDG_DATA_HOME=" + (home.Path / "data").string());
  variables.push_back("XDG_CACHE_HOME=" + (home.Path / "cache").string());
  std::vector<char*> childEnvironment;
  for (std::string& variable : variables) childEnvironment.push_back(variable.data());
  childEnvironment.push_back(nullptr);
  std::string program = argv[1];
  char* childArguments[] = {program.data(), nullptr};
  pid_t pid = 0;
  if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, childArguments, childEnvironment.data()) != 0)
    return Fail("the program could not be started: " + program);

  pollfd event{watch, POLLIN, 0};
  if (poll(&event, 1, 60000) != 1) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return Fail("the program did not read its registry within 60 s");
  }
  // Before its main window: the update check at start reads the registry.
  kill(pid, SIGTERM);
  const int status = WaitForEnd(pid, std::chrono::seconds(60));
  close(watch);
  if (status == -1) return Fail("the program did not end within 60 s of SIGTERM");
  if (WIFSIGNALED(status)) return Fail("the program was ended by signal " + std::to_string(WTERMSIG(status)));
  if (WEXITSTATUS(status) != 0) return Fail("the program ended with " + std::to_string(WEXITSTATUS(status)));

  const fs::path settings = config / "Quorvane" / "Glyphtide" / "8.0" / "settings.json";
  std::ifstream file(settings);
  const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  if (text.empty()) return Fail("no settings were written: " + settings.string());
  if (!std::regex_search(text, std::regex(R"re("RunCounter"\s*:\s*1\b)re")))
    return Fail("the settings do not count the run: " + text.substr(0, 400));
  std::printf("SIGTERM during the start: the program closed with 0 and wrote its settings\n");
  return 0;
}
