// Version information of executable files, and the running module's name,
// folder, version and digest. Executables carry no version resources on
// this platform: only the running program has one, built from the build's
// version.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <vector>

#include "foundation/text.h"

namespace glyphtide {

struct TVersionRec {
  uint16_t Major = 0;
  uint16_t Minor = 0;
  uint16_t Release = 0;
  uint16_t Build = 0;

  // From the more and less significant version words.
  static TVersionRec FromWords(uint32_t aMostSignificant, uint32_t aLeastSignificant);
  // "%u.%u.%u.%u"
  TText ToString() const;
};

struct TFileFlagsEx {
  bool DebugBuild = false;
  bool Patched = false;
  bool PreRelease = false;
  bool PrivateBuild = false;
  bool SpecialBuild = false;
};

struct TVersionInfo {
  uint32_t FileType = 0;
  uint32_t FileSubType = 0;
  uint32_t FileFlagsMask = 0;
  uint32_t FileFlags = 0;
  uint32_t FileOS = 0;
  TText Comments;
  TText CompanyName;
  TText FileDescription;
  TText FileVersion;
  TText InternalName;
  TText LegalCopyright;
  TText LegalTrademakrs;  // the string "LegalTrademarks"
  TText OriginalFilename;
  TText PrivateBuild;
  TText ProductName;
  TText ProductVersion;
  TText SpecialBuild;
  TFileFlagsEx FileFlagsEx;
  TVersionRec FileVersionEx;
  TVersionRec ProductVersionEx;
};

// The flag bits of the fixed information.
constexpr uint32_t kVersionFlagDebug = 0x01;
constexpr uint32_t kVersionFlagPreRelease = 0x02;
constexpr uint32_t kVersionFlagPatched = 0x04;
constexpr uint32_t kVersionFlagPrivateBuild = 0x08;
constexpr uint32_t kVersionFlagSpecialBuild = 0x20;

// The fixed part of a version resource.
struct TFixedFileInfo {
  uint32_t FileVersionMS = 0;
  uint32_t FileVersionLS = 0;
  uint32_t ProductVersionMS = 0;
  uint32_t ProductVersionLS = 0;
  uint32_t FileFlagsMask = 0;
  uint32_t FileFlags = 0;
  uint32_t FileOS = 0;
  uint32_t FileType = 0;
  uint32_t FileSubType = 0;
};

struct TVersionTranslation {
  uint16_t Language = 0;
  uint16_t CodePage = 0;
};

// A version resource: its fixed part, its translation table and its string
// values by path ("\StringFileInfo\040904E4\ProductName").
struct TVersionResource {
  std::optional<TFixedFileInfo> FixedInfo;
  std::vector<TVersionTranslation> Translations;
  std::map<TText, TText> Strings;
};

// The resource of a file: the running program's, from the build; false for
// any other file.
bool ReadVersionResource(const std::filesystem::path& aFileName, TVersionResource& aResource);
// U.S. English with code page 1252 when the table lists it among two or more
// entries, otherwise the first entry; nothing for an empty table.
std::optional<TVersionTranslation> ChooseVersionTranslation(const std::vector<TVersionTranslation>& aTable);
// "\StringFileInfo\" and the language and code page as eight hexadecimal
// digits, language first.
TText VersionStringTablePath(TVersionTranslation aTranslation);
// Fills aInfo from a resource: false without fixed information, and false
// without a translation table after the fixed values are filled.
bool FillVersionInfo(const TVersionResource& aResource, TVersionInfo& aInfo);
// True when a version resource with a translation table was read.
bool GetVersionInfo(const std::filesystem::path& aFileName, TVersionInfo& aInfo);

// The running module, gathered once.
struct TModuleInfo {
  std::filesystem::path FullFileName;
  std::filesystem::path Folder;
  TText FileName;
  TText FileNameWithoutExtension;
  TVersionInfo VersionInfo;
  TText MD5;  // lower-case hexadecimal; empty when the file cannot be read
};

const TModuleInfo& ModuleInfo();

}  // namespace glyphtide
