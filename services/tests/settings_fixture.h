// A settings object in a temporary folder with a fixed clock, and helpers
// that read members and files as plain text.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>

#include "foundation/date_time.h"
#include "services/app_settings.h"
#include "services/settings_json.h"
#include "testing/test_support.h"

namespace glyphtide::testing {

// Every member's JSON text, by key.
inline std::map<std::string, std::string> MemberTexts(TAppSettings& aSettings) {
  // Sorted by key, so two snapshots compare equal whatever order Members() gives. If a key came
  // twice, its last text would stay.
  std::map<std::string, std::string> texts;
  for (const TSettingsMember& member : aSettings.Members()) {
    texts[std::string(member.Key)] = SettingsMemberToJson(member).dump();
  }
  return texts;
}

// Binary mode keeps line ends and byte order marks exactly as they are on disk. A file that cannot
// be opened yields an empty string, so a test that cares must check for existence itself.
inline std::string ReadBytes(const std::filesystem::path& aFile) {
  std::ifstream file(aFile, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// An output stream creates no folders, so they are made first. The temporary stream replaces old
// content and is closed when its statement ends, so the bytes can be read back right after the
// call.
inline void WriteBytes(const std::filesystem::path& aFile, const std::string& aBytes) {
  std::filesystem::create_directories(aFile.parent_path());
  std::ofstream(aFile, std::ios::binary) << aBytes;
}

constexpr const char* kFolderKeys[] = {"OpenDialogInitialDirNamingField", "LastKnownFolderSaveTemplateEmpty",
                                       "LastKnownFolderSaveTemplateCompleted", "LastKnownFolderSaveFont",
                                       "LastKnownFolderTemplateEditor"};

class SettingsTest : public ::testing::Test {
 protected:
  // 2024-05-06 13:00 local time.
  static TDateTime Afternoon() { return EncodeDateTime(2024, 5, 6, 13, 0, 0, 0); }

  // The clock captures aNow by value, so it stays valid after this method returns and gives the
  // same moment on every call. The two folders that follow are both paths: swapping them would
  // still compile.
  TAppSettingsOptions Options(TDateTime aNow = Afternoon()) const {
    return {[aNow] { return aNow; }, SettingsFolder(), DefaultFolder()};
  }
  std::unique_ptr<TAppSettings> Create(TDateTime aNow = Afternoon()) const {
    return std::make_unique<TAppSettings>(Options(aNow));
  }
  std::filesystem::path SettingsFolder() const { return fDir.path() / "config" / "Glyphtide"; }
  std::filesystem::path DefaultFolder() const { return fDir.path() / "Documents" / "Fonts"; }
  std::filesystem::path SettingsFile() const { return SettingsFolder() / "settings.json"; }
  std::filesystem::path BadCopy() const { return SettingsFolder() / "settings.json.bad"; }

  // A settings object loaded from a file holding aBytes.
  std::unique_ptr<TAppSettings> LoadFrom(const std::string& aBytes) const {
    WriteBytes(SettingsFile(), aBytes);
    auto settings = Create();
    settings->LoadFromFile();
    return settings;
  }

  TempDir fDir;
};

}  // namespace glyphtide::testing
