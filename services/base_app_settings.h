// The generic part of the program's settings object: the file
// "settings.json" in the settings folder, the JSON mapping of the members a
// subclass lists, and the hooks around loading and saving.
//
// Loading and saving never raise. A file that exists but cannot be used is
// first copied aside to "settings.json.bad" (or a unique variant of that
// name), so the save at exit cannot destroy what the user had; when that
// copy fails, saving leaves the file alone.
#pragma once

#include <cstdint>
#include <filesystem>

#include "foundation/exceptions.h"
#include "services/settings_member.h"

namespace glyphtide {

class TBaseAppSettings {
 public:
  using TPath = std::filesystem::path;

  static constexpr char kSettingsFileName[] = "settings.json";
  static constexpr char kBadFileExtension[] = ".bad";
  // Larger files are not read.
  static constexpr int64_t kMaxSettingsFileSize = 64 * 1024 * 1024;

  // An empty folder stands for TSystemUtils::GetSettingsFolder().
  explicit TBaseAppSettings(TPath aSettingsFolder = {});
  virtual ~TBaseAppSettings() = default;
  TBaseAppSettings(const TBaseAppSettings&) = delete;
  TBaseAppSettings& operator=(const TBaseAppSettings&) = delete;

  int32_t UpdateCheckInterval = 7;
  bool FactoryDefaults = false;

  const TPath& SettingsFolder() const { return fSettingsFolder; }
  TPath SettingsFileName() const { return fSettingsFolder / kSettingsFileName; }

  void LoadFromFile();
  // True when the file was written.
  bool SaveToFile();

  // Every member with its key, in file order.
  TSettingsMembers Members() {
    TSettingsMembers members;
    ListMembers(members);
    return members;
  }

  // The copy of the last unusable file; empty when there was none.
  const TPath& BadFileCopy() const { return fBadFileCopy; }

 protected:
  virtual void AfterLoad() {}
  virtual void BeforeSave() {}
  // Appends every member with its key; subclasses append theirs after the
  // base class's.
  virtual void ListMembers(TSettingsMembers& aMembers);

  // When aMember is empty: aMember := aDefault and that folder is created
  // with its parents; when creating fails, aMember is cleared again.
  static void EnsureFolderDefault(TText& aMember, const TPath& aDefault);

 private:
  enum class TReadResult { rrMissing, rrRead, rrReadWithBadValues, rrUnusable };

  TReadResult ReadMembers();
  // Copies the file aside; on failure the file is kept from the next save.
  void SetAsideBadFile();

  TPath fSettingsFolder;
  TPath fBadFileCopy;
  bool fKeepFile = false;
};

}  // namespace glyphtide
