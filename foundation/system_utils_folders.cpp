// Folders: the XDG base folders, the product's settings folder, installed
// data, and the data-file lookup.
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "foundation/system_utils.h"

namespace glyphtide {

namespace {

using TPath = std::filesystem::path;

TPath HomeFolder() {
  // An unset or empty HOME falls through to the user database, and then to "/" so that callers
  // still get an absolute path.
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  passwd entry{};
  passwd* found = nullptr;
  char buffer[4096];
  if (getpwuid_r(getuid(), &entry, buffer, sizeof buffer, &found) == 0 && found && found->pw_dir) return found->pw_dir;
  return "/";
}

// An XDG folder variable: its value when it is an absolute path, else the
// default below the home folder.
TPath XdgFolder(const char* aVariable, const char* aDefault) {
  if (const char* value = std::getenv(aVariable); value && value[0] == '/') return TPath(value).lexically_normal();
  return HomeFolder() / aDefault;
}

// A colon-separated XDG folder list; relative entries are ignored.
std::vector<TPath> XdgFolderList(const char* aVariable, const char* aDefault) {
  const char* value = std::getenv(aVariable);
  const std::string list = value && *value ? value : aDefault;
  std::vector<TPath> folders;
  size_t start = 0;
  // "/a:b:/c" yields "/a" and "/c". Start moves past each colon, and after the last entry it is
  // size + 1, which ends the loop. A set variable with only relative entries gives an empty list,
  // not the default.
  while (start <= list.size()) {
    size_t end = list.find(':', start);
    if (end == std::string::npos) end = list.size();
    const std::string entry = list.substr(start, end - start);
    if (!entry.empty() && entry[0] == '/') folders.push_back(TPath(entry).lexically_normal());
    start = end + 1;
  }
  return folders;
}

// XDG_DOCUMENTS_DIR of user-dirs.dirs ("$HOME/Documents" style), or ~/Documents.
TPath DocumentsFolder() {
  std::ifstream file(TSystemUtils::GetUserAppDataFolder() / "user-dirs.dirs");
  std::string line;
  const std::string key = "XDG_DOCUMENTS_DIR=\"";
  while (std::getline(file, line)) {
    // The prefix test comes first, so back() is not called on an empty line.
    if (!line.starts_with(key) || line.back() != '"') continue;
    std::string value = line.substr(key.size(), line.size() - key.size() - 1);
    // "$HOME/Docs" leaves "/Docs" after 5 characters. relative_path drops the leading slash;
    // without that, joining an absolute path would discard the home folder.
    if (value.starts_with("$HOME")) return HomeFolder() / TPath(value.substr(5)).relative_path();
    if (!value.empty() && value[0] == '/') return value;
  }
  return HomeFolder() / "Documents";
}

bool FileExists(const TPath& aPath) {
  // The error overload makes an unreadable or missing path answer false instead of throwing.
  std::error_code error;
  return std::filesystem::is_regular_file(aPath, error);
}

bool FolderExists(const TPath& aPath) {
  std::error_code error;
  return std::filesystem::is_directory(aPath, error);
}

}  // namespace

TPath TSystemUtils::GetUserAppDataFolder() { return XdgFolder("XDG_CONFIG_HOME", ".config"); }

TPath TSystemUtils::GetUserDataFolder() { return XdgFolder("XDG_DATA_HOME", ".local/share"); }

TPath TSystemUtils::GetProductDataFolder() { return GetUserAppDataFolder() / "Quorvane" / "Glyphtide" / "8.0"; }

std::vector<TPath> TSystemUtils::GetSystemConfigFolders() { return XdgFolderList("XDG_CONFIG_DIRS", "/etc/xdg"); }

TPath TSystemUtils::PersonalFontsFolder() { return DocumentsFolder() / "Fonts"; }

TPath TSystemUtils::FontsFolderEx() { return GetUserDataFolder() / "fonts"; }

std::vector<TPath> TSystemUtils::GetProgramDataFolders() {
  std::vector<TPath> folders;
  const TPath exeFolder = AppFileName().parent_path();
  if (!exeFolder.empty()) {
    // An executable in "/usr/bin" leads to "/usr/share/glyphtide". This comes first, so a program
    // prefers the data installed with it.
    const TPath installed = (exeFolder.parent_path() / "share" / "glyphtide").lexically_normal();
    if (FolderExists(installed)) folders.push_back(installed);
  }
  for (const TPath& folder : XdgFolderList("XDG_DATA_DIRS", "/usr/local/share:/usr/share")) {
    // Keeps the order of the variable, which sets the preference among the system folders.
    if (FolderExists(folder / "glyphtide")) folders.push_back(folder / "glyphtide");
  }
  if (!exeFolder.empty()) folders.push_back(exeFolder);  // run from the build tree
  return folders;
}

bool TSystemUtils::GetAppResourceFolder(const TPath& aFolder, TPath& aPath) {
  const std::vector<TPath> folders = GetProgramDataFolders();
  for (const TPath& folder : folders) {
    if (FolderExists(folder / aFolder)) {
      aPath = folder / aFolder;
      return true;
    }
  }
  // The path is filled in on failure too, so callers can name the place that was expected. With no
  // candidate folder it is just aFolder.
  aPath = folders.empty() ? aFolder : folders.front() / aFolder;
  return false;
}

bool TSystemUtils::GetDataPath(const TPath& aFolder, const TPath& aFileName, TPath& aPath, bool aCheck) {
  const TPath folder = GetSettingsFolder() / aFolder;
  std::error_code error;
  // The per-user folder is created even when the file is only being looked up. If that fails,
  // aPath is cleared to show that there is no usable place.
  std::filesystem::create_directories(folder, error);
  if (error || !FolderExists(folder)) {
    aPath.clear();
    return false;
  }
  aPath = folder / aFileName;
  // With aCheck false the result means only that the folder is ready, which suits a file about to
  // be written; with it true the file must exist.
  return !aCheck || FileExists(aPath);
}

bool TSystemUtils::GetBestDataPath(const TPath& aFolder, const TPath& aFileName, TPath& aPath) {
  // Unlike GetDataPath, this lookup creates no folder.
  const TPath own = GetSettingsFolder() / aFolder / aFileName;
  if (FileExists(own)) {
    aPath = own;
    return true;
  }
  return GetBestSourceDataPath(aFolder, aFileName, aPath);
}

bool TSystemUtils::GetBestSourceDataPath(const TPath& aFolder, const TPath& aFileName, TPath& aPath) {
  std::vector<TPath> candidates;
  for (const TPath& folder : GetProgramDataFolders()) candidates.push_back(folder / aFolder / aFileName);
  // Added without a condition, as the last choice. It also keeps candidates from being empty,
  // which the call to back() below relies on.
  candidates.push_back(GetTypeloomExeFileName().parent_path() / aFolder / aFileName);
  for (const TPath& candidate : candidates) {
    if (FileExists(candidate)) {
      aPath = candidate;
      return true;
    }
  }
  // When nothing is found, aPath holds the last candidate, so callers must go by the result and
  // not by whether aPath is empty.
  aPath = candidates.back();
  return false;
}

}  // namespace glyphtide
