// Installing a font file for the user who runs the program. The font
// installer is an object behind one operation: it copies the file into
// the user's fonts folder under the font's file-safe full name, never over
// another file and never as a partly written file, and has fontconfig's
// cache of that folder brought up to date. Replacing takes the place of a
// font file of that folder only. No elevation is needed or asked for.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>

#include "foundation/text.h"

namespace glyphtide {

class IMyFontInstallerObject {
 public:
  virtual ~IMyFontInstallerObject() = default;
  // Installs aFileName as the font aFontName; 0 when installed. Failures
  // raise Exception with their reason. aSecondName and the flags select
  // nothing here.
  virtual int32_t InstallFont(const std::filesystem::path& aFileName, TTextView aSecondName, TTextView aFontName,
                              int32_t aFlag1, int32_t aFlag2) = 0;
};

class CoMyFontInstallerObject {
 public:
  static constexpr uint32_t kCacheTimeoutMs = 60000;

  // The installer of this user's fonts.
  static std::unique_ptr<IMyFontInstallerObject> Create();
  // Other machines are not served: raises "not supported".
  static std::unique_ptr<IMyFontInstallerObject> CreateRemote(TTextView aMachineName);
};

// True when the process runs as root.
bool IsProcessElevated();
// The installer; the same object whether elevated or not, as a per-user
// installation needs no rights of its own.
std::unique_ptr<IMyFontInstallerObject> CreateElevatedComObject();

// Installs aFileName as the font aFontName; false with the failure's
// message in aReason.
bool InstallFontFile(const std::filesystem::path& aFileName, TTextView aSecondName, TTextView aFontName, int32_t aFlag,
                     TText& aReason);

// Whether aFile lies in the user's fonts folder, the only installed fonts
// the program replaces.
bool IsInUserFontsFolder(const std::filesystem::path& aFile);

// Installs aFileName as the font aFontName in place of aInstalled, a font
// file of the user's fonts folder; false with the failure's message in
// aReason. A new file that fontconfig cannot list leaves the old one.
bool ReplaceInstalledFontFile(const std::filesystem::path& aFileName, const std::filesystem::path& aInstalled,
                              TTextView aFontName, TText& aReason);

}  // namespace glyphtide
