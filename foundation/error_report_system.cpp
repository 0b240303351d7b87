// The computer section of the error reports: disks, up time, languages and
// monitors, and whether a debugger is attached.
#include <langinfo.h>
#include <locale.h>
#include <sys/statvfs.h>
#include <time.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "foundation/byte_size_format.h"
#include "foundation/error_report.h"
#include "foundation/mount_points.h"
#include "foundation/text_paths.h"

namespace glyphtide {

namespace {

// The user's language: the locale that the messages of programs follow.
std::string UserLocaleName() {
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    if (const char* value = std::getenv(variable); value && *value) return value;
  }
  return "C";
}

// The system's default language from the system locale settings.
std::string SystemLocaleName() {
  for (const char* file : {"/etc/default/locale", "/etc/locale.conf"}) {
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
      if (!line.starts_with("LANG=")) continue;
      std::string value = line.substr(5);
      if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
      if (!value.empty()) return value;
    }
  }
  return "C";
}

// "de_DE.UTF-8 - German": the locale name and the English name of its language.
TText LanguageText(const std::string& aLocale) {
  std::string name;
  if (locale_t locale = newlocale(LC_ALL_MASK, aLocale.c_str(), static_cast<locale_t>(nullptr))) {
    if (const char* language = nl_langinfo_l(_NL_IDENTIFICATION_LANGUAGE, locale)) name = language;
    freelocale(locale);
  }
  return FromUtf8(aLocale) + u" - " + FromUtf8(name.empty() ? "unknown" : name);
}

// newlocale takes the C library's locale lock, which a thread cancelled
// inside a library call (as SANE cancels its readers) can leave held: the
// texts are worked out once, at load time, so a report written later on a
// worker never waits for that lock.
const TText& CachedLanguageText(const std::string& aLocale) {
  static std::mutex mutex;
  static std::map<std::string, TText> texts;
  const std::lock_guard<std::mutex> lock(mutex);
  auto found = texts.find(aLocale);
  if (found == texts.end()) found = texts.emplace(aLocale, LanguageText(aLocale)).first;
  return found->second;
}

// Fills the cache while the program loads.
const bool kLanguageTextsCached = [] {
  CachedLanguageText(SystemLocaleName());
  CachedLanguageText(UserLocaleName());
  return true;
}();

// The folders whose file systems a report names, with their names there.
std::vector<std::pair<std::filesystem::path, TText>> ReportedFolders() {
  const char* temporary = std::getenv("TMPDIR");
  const char* home = std::getenv("HOME");
  return {{temporary && *temporary ? temporary : "/tmp", u"temporary files"},
          {home && *home ? home : "/", u"home folder"}};
}

}  // namespace

void AddDiskLines(TStringList& aLines) {
  // One entry per file system: its mount point, what of ours lies there,
  // its size and the space free to this user.
  std::vector<std::pair<std::filesystem::path, TText>> mounts;
  for (const auto& [folder, name] : ReportedFolders()) {
    const std::filesystem::path mount = MountPointOf(folder);
    auto known = std::find_if(mounts.begin(), mounts.end(), [&](const auto& aMount) { return aMount.first == mount; });
    if (known == mounts.end()) {
      mounts.emplace_back(mount, name);
    } else {
      known->second += u", " + name;
    }
  }
  for (const auto& [mount, names] : mounts) {
    struct statvfs disk {};
    uint64_t total = 0, free = 0;
    if (statvfs(mount.c_str(), &disk) == 0) {
      total = static_cast<uint64_t>(disk.f_blocks) * disk.f_frsize;
      free = static_cast<uint64_t>(disk.f_bavail) * disk.f_frsize;
    }
    aLines.Add(u"Disk         : " + FromPath(mount) + u" (" + names + u")");
    aLines.Add(u"Disk Size    : " + FormatByteSizeRounded(total));
    aLines.Add(u"Disk Free    : " + FormatByteSizeRounded(free));
  }
}

bool IsDebuggerAttached() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.starts_with("TracerPid:")) return std::strtol(line.c_str() + 10, nullptr, 10) != 0;
  }
  return false;
}

void AddComputerSection(TStringList& aLines, const TErrorReportShellInfo& aShell) {
  AddDiskLines(aLines);
  timespec boot{};
  clock_gettime(CLOCK_BOOTTIME, &boot);
  aLines.Add(u"Up Time      : " + IntToText(static_cast<long long>(boot.tv_sec)) + u" seconds");
  const std::string system = SystemLocaleName(), user = UserLocaleName();
  if (system == user) {
    aLines.Add(u"Language     : " + CachedLanguageText(user));
  } else {
    aLines.Add(u"Language Sys : " + CachedLanguageText(system));
    aLines.Add(u"Language User: " + CachedLanguageText(user));
  }
  aLines.Add(u"Monitors     : " + IntToText(aShell.MonitorCount ? aShell.MonitorCount() : 0));
  if (aShell.MonitorLines) {
    for (const TText& line : aShell.MonitorLines()) aLines.Add(line);
  }
}

}  // namespace glyphtide
