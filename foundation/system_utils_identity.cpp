// Program identity: name, version, executable and link time.
#include <dlfcn.h>
#include <sys/stat.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "foundation/format.h"
#include "foundation/md5.h"
#include "foundation/system_utils.h"

namespace glyphtide {

namespace {

// The build's version as four numbers; missing or bad parts are 0.
std::array<int, 4> BuildVersion() {
  std::array<int, 4> parts{};
  const std::string version = GLYPHTIDE_VERSION;
  size_t part = 0;
  for (const char c : version) {
    if (c == '.') {
      // Stops at a fourth dot, before part could index past the array. "8.1.2" gives 8, 1, 2 and
      // 0.
      if (++part == parts.size()) break;
    } else if (c >= '0' && c <= '9' && parts[part] < 65535) {
      parts[part] = parts[part] * 10 + (c - '0');
    }
  }
  return parts;
}

}  // namespace

EInOutError::EInOutError(TText aMessage, std::filesystem::path aPath)
    : Exception(std::move(aMessage)), fPath(std::move(aPath)) {}

TText TSystemUtils::AppName() { return u"Glyphtide"; }

TSystemUtils::TPath TSystemUtils::AppFileName() {
  std::error_code error;
  // The kernel's link to the running executable does not depend on the working folder or on how
  // the program was started.
  const TPath path = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? TPath() : path;
}

TSystemUtils::TPath TSystemUtils::AppPath() {
  const TPath folder = AppFileName().parent_path();
  return folder.empty() ? folder : folder / "";
}

TSystemUtils::TPath TSystemUtils::ModuleFileName() {
  Dl_info info{};
  // dladdr finds the loaded file that contains this very function, which is the shared library if
  // the code is built into one. When that path cannot be resolved, the executable is used.
  if (dladdr(reinterpret_cast<void*>(&TSystemUtils::ModuleFileName), &info) != 0 && info.dli_fname && *info.dli_fname) {
    std::error_code error;
    const TPath path = std::filesystem::canonical(info.dli_fname, error);
    if (!error) return path;
  }
  return AppFileName();
}

TText TSystemUtils::AppVersion() {
  const std::array<int, 4> v = BuildVersion();
  return Format(u"%d.%d.%d.%d", {v[0], v[1], v[2], v[3]});
}

void TSystemUtils::AppVersion(int& aMajor, int& aMinor, int& aBuild) {
  const std::array<int, 4> v = BuildVersion();
  aMajor = v[0];
  aMinor = v[1];
  aBuild = v[3];
}

TText TSystemUtils::AppNameVersion() {
  int major, minor, build;
  AppVersion(major, minor, build);
  if (minor != 0) return Format(u"%s %d.%d", {AppName(), major, minor});
  return Format(u"%s %d", {AppName(), major});
}

bool TSystemUtils::GetFileVersionEx(const TPath& aFileName, int& aMajor, int& aMinor, int& aRelease, int& aBuild) {
  std::error_code error;
  // equivalent compares the files themselves, so a link to the executable matches as well. On
  // false the output numbers are left unchanged.
  if (!std::filesystem::equivalent(aFileName, AppFileName(), error) || error) return false;
  const std::array<int, 4> v = BuildVersion();
  aMajor = v[0];
  aMinor = v[1];
  aRelease = v[2];
  aBuild = v[3];
  return true;
}

// The running program's file does not change under it: hashed once per
// process (every error report asks, and the file can be large).
TText TSystemUtils::ModuleHash() {
  // The first caller computes the hash, and the language makes other threads wait for it. An empty
  // result from a failed read is kept too.
  static const TText kHash = [] {
    TMD5::TDigest digest;
    if (!TMD5::OfFile(ModuleFileName(), digest)) return TText();
    return TMD5::ToHex(digest);
  }();
  return kHash;
}

TDateTime TSystemUtils::LinkerTimestamp() {
  struct stat info {};
  // If the executable cannot be examined the current time is returned, so callers cannot tell this
  // case apart.
  if (stat(AppFileName().c_str(), &info) != 0) return NowUTC();
  return UnixToDateTime(info.st_mtim.tv_sec);
}

std::vector<TText> TSystemUtils::CommandLineParameters() {
  std::ifstream file("/proc/self/cmdline", std::ios::binary);
  const std::string all((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  std::vector<TText> arguments;
  size_t start = 0;
  while (start < all.size()) {
    // Arguments are separated by zero bytes: "app", 0, "-x", 0 gives "app" and "-x". Two zero
    // bytes in a row give an empty argument, which is kept.
    size_t end = all.find('\0', start);
    if (end == std::string::npos) end = all.size();
    arguments.push_back(FromUtf8(std::string_view(all).substr(start, end - start)));
    start = end + 1;
  }
  // The first entry is the program's own name; the test covers a file that could not be read.
  if (!arguments.empty()) arguments.erase(arguments.begin());
  return arguments;
}

}  // namespace glyphtide
