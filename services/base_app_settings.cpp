/*
 * Loads the listed members from the settings file and saves them, taking care not to overwrite a
 * file it could not fully read before a copy of it exists. ReadMembers grades the file, and
 * LoadFromFile uses the grade to decide on SetAsideBadFile and AfterLoad. fKeepFile carries the
 * outcome to SaveToFile, which refuses to write while it is set.
 */
#include "services/base_app_settings.h"

#include <fstream>
#include <iterator>

#include "foundation/system_utils.h"
#include "foundation/text_paths.h"
#include "services/settings_json.h"

namespace glyphtide {

namespace {

// The whole file, or false when it cannot be read or is above the cap.
bool ReadSettingsBytes(const std::filesystem::path& aFileName, std::string& aBytes) {
  std::error_code error;
  const uintmax_t size = std::filesystem::file_size(aFileName, error);
  if (error || size > static_cast<uintmax_t>(TBaseAppSettings::kMaxSettingsFileSize)) return false;
  std::ifstream file(aFileName, std::ios::binary);
  if (!file) return false;
  aBytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  // The size is tested again because the file may have grown since it was measured.
  return !file.bad() && aBytes.size() <= static_cast<size_t>(TBaseAppSettings::kMaxSettingsFileSize);
}

}  // namespace

TBaseAppSettings::TBaseAppSettings(TPath aSettingsFolder)
    : fSettingsFolder(aSettingsFolder.empty() ? TSystemUtils::GetSettingsFolder() : std::move(aSettingsFolder)) {}

void TBaseAppSettings::ListMembers(TSettingsMembers& aMembers) {
  aMembers.push_back({"UpdateCheckInterval", &UpdateCheckInterval});
  aMembers.push_back({"FactoryDefaults", &FactoryDefaults});
}

void TBaseAppSettings::LoadFromFile() {
  try {
    fKeepFile = false;
    fBadFileCopy.clear();
    const TReadResult result = ReadMembers();
    if (result == TReadResult::rrUnusable || result == TReadResult::rrReadWithBadValues) SetAsideBadFile();
    if (result != TReadResult::rrUnusable) AfterLoad();
  } catch (...) {
    // Loading keeps the defaults whatever happens.
  }
}

TBaseAppSettings::TReadResult TBaseAppSettings::ReadMembers() {
  const TPath fileName = SettingsFileName();
  std::error_code error;
  const bool exists = std::filesystem::exists(fileName, error);
  // Only a definite absence counts as missing. If the query itself fails, a file may be there, so
  // it is graded unusable.
  if (!exists && !error) return TReadResult::rrMissing;

  std::string bytes, text;
  TSettingsObject object;
  if (error || !ReadSettingsBytes(fileName, bytes) || !DecodeSettingsBytes(bytes, text) ||
      !ParseSettingsObject(text, object)) {
    return TReadResult::rrUnusable;
  }

  bool badValues = false;
  for (const TSettingsMember& member : Members()) {
    const std::string key(member.Key);
    if (object.Structured.contains(key)) {
      // A bad entry leaves its own member unchanged, and the remaining members are still read.
      badValues = true;
      continue;
    }
    const auto found = object.Values.find(key);
    if (found != object.Values.end() && !AssignSettingsMember(member, found->second)) badValues = true;
  }
  return badValues ? TReadResult::rrReadWithBadValues : TReadResult::rrRead;
}

void TBaseAppSettings::SetAsideBadFile() {
  // Set before the copy is tried and cleared only on success, so an exception in between also
  // leaves the file protected.
  fKeepFile = true;
  TPath copy = SettingsFileName();
  copy += kBadFileExtension;
  // A unique name keeps copies from earlier bad loads.
  copy = TSystemUtils::ForceUniqueFileName(copy);
  std::error_code error;
  if (std::filesystem::copy_file(SettingsFileName(), copy, std::filesystem::copy_options::none, error) && !error) {
    fBadFileCopy = copy;
    fKeepFile = false;
  }
}

bool TBaseAppSettings::SaveToFile() {
  try {
    // Comes before Members() is turned into bytes, so that the file stores false.
    FactoryDefaults = false;
    if (fKeepFile) return false;
    BeforeSave();
    // Creates the settings folder when it is missing.
    TSystemUtils::WriteFileSafely(SettingsFileName(), BuildSettingsBytes(Members()));
    return true;
  } catch (...) {
    return false;
  }
}

void TBaseAppSettings::EnsureFolderDefault(TText& aMember, const TPath& aDefault) {
  if (!aMember.empty()) return;
  aMember = FromPath(aDefault);
  std::error_code error;
  std::filesystem::create_directories(aDefault, error);
  // A folder that already exists is no error; a failed creation takes the default back out.
  if (error || aDefault.empty()) aMember.clear();
}

}  // namespace glyphtide
