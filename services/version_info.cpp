/*
 * Builds version information for the running program and reads it out as if it came from a
 * resource in the file. GetVersionInfo chains two steps: ReadVersionResource makes a
 * TVersionResource from the build's data, and FillVersionInfo turns that into a TVersionInfo,
 * numbers first and strings over them. ModuleInfo runs the chain once for the running module and
 * keeps the result. Both the building and the reading side take their string paths from
 * VersionStringTablePath, so the keys match.
 */
#include "services/version_info.h"

#include <array>

#include "foundation/file_version_info.h"
#include "foundation/format.h"
#include "foundation/system_utils.h"
#include "foundation/text_paths.h"

namespace glyphtide {

namespace {

constexpr TVersionTranslation kUsEnglish1252{0x0409, 0x04E4};
constexpr uint32_t kFileTypeApplication = 1;
// Covers the kVersionFlag bits, which together make 0x2F; HasFlag ignores a bit outside the mask.
constexpr uint32_t kAllVersionFlags = 0x3F;
constexpr char16_t kProgramCopyright[] = u"Copyright \u00A9 Quorvane. All Rights Reserved.";

struct TStringMember {
  const char16_t* Name;
  TText TVersionInfo::*Member;
};

// Pairs a string's name in the resource with the member that receives it. The count must equal the
// number of entries: a spare one would have a null Name, which FillVersionInfo appends to a path.
constexpr std::array<TStringMember, 12> kStringMembers = {{
    {u"Comments", &TVersionInfo::Comments},
    {u"CompanyName", &TVersionInfo::CompanyName},
    {u"FileDescription", &TVersionInfo::FileDescription},
    {u"FileVersion", &TVersionInfo::FileVersion},
    {u"InternalName", &TVersionInfo::InternalName},
    {u"LegalCopyright", &TVersionInfo::LegalCopyright},
    {u"LegalTrademarks", &TVersionInfo::LegalTrademakrs},
    {u"OriginalFilename", &TVersionInfo::OriginalFilename},
    {u"PrivateBuild", &TVersionInfo::PrivateBuild},
    {u"ProductName", &TVersionInfo::ProductName},
    {u"ProductVersion", &TVersionInfo::ProductVersion},
    {u"SpecialBuild", &TVersionInfo::SpecialBuild},
}};

TText SignedVersionText(const TVersionRec& aVersion) {
  return Format(u"%d.%d.%d.%d", {aVersion.Major, aVersion.Minor, aVersion.Release, aVersion.Build});
}

// A flag counts only when the mask declares it valid: FileFlags 0x01 with mask 0x3F is a debug
// build, with mask 0 it is not.
bool HasFlag(const TFixedFileInfo& aFixed, uint32_t aFlag) {
  return (aFixed.FileFlags & aFixed.FileFlagsMask & aFlag) != 0;
}

void FillFixedValues(const TFixedFileInfo& aFixed, TVersionInfo& aInfo) {
  aInfo.FileVersionEx = TVersionRec::FromWords(aFixed.FileVersionMS, aFixed.FileVersionLS);
  aInfo.FileVersion = SignedVersionText(aInfo.FileVersionEx);
  aInfo.ProductVersionEx = TVersionRec::FromWords(aFixed.ProductVersionMS, aFixed.ProductVersionLS);
  aInfo.ProductVersion = SignedVersionText(aInfo.ProductVersionEx);
  aInfo.FileFlagsMask = aFixed.FileFlagsMask;
  aInfo.FileFlags = aFixed.FileFlags;
  // Filled by position in the order of TFileFlagsEx, where Patched precedes PreRelease although
  // its bit is the higher one.
  aInfo.FileFlagsEx = {HasFlag(aFixed, kVersionFlagDebug), HasFlag(aFixed, kVersionFlagPatched),
                       HasFlag(aFixed, kVersionFlagPreRelease), HasFlag(aFixed, kVersionFlagPrivateBuild),
                       HasFlag(aFixed, kVersionFlagSpecialBuild)};
  aInfo.FileOS = aFixed.FileOS;
  aInfo.FileType = aFixed.FileType;
  aInfo.FileSubType = aFixed.FileSubType;
}

// The running program's resource: the build's version and names.
TVersionResource ProgramVersionResource(int aMajor, int aMinor, int aRelease, int aBuild, TText aOriginalFilename) {
  // Packs two parts into one word, the first in the upper half: 3 and 7 give 0x00030007. Parts are
  // cut to 16 bits, so 65536 becomes 0.
  const auto word = [](int aHigh, int aLow) {
    return static_cast<uint32_t>(aHigh & 0xFFFF) << 16 | static_cast<uint32_t>(aLow & 0xFFFF);
  };
  TFixedFileInfo fixed;
  fixed.FileVersionMS = fixed.ProductVersionMS = word(aMajor, aMinor);
  fixed.FileVersionLS = fixed.ProductVersionLS = word(aRelease, aBuild);
  fixed.FileFlagsMask = kAllVersionFlags;
#ifndef NDEBUG
  fixed.FileFlags = kVersionFlagDebug;
#endif
  fixed.FileType = kFileTypeApplication;

  const TFileVersionInfo& build = ApplicationVersionInfo();
  const TText table = VersionStringTablePath(kUsEnglish1252) + u"\\";
  TVersionResource resource;
  resource.FixedInfo = fixed;
  resource.Translations = {kUsEnglish1252};
  resource.Strings = {
      {table + u"CompanyName", build.CompanyName},    {table + u"FileDescription", build.ProductName},
      {table + u"FileVersion", build.FileVersion},    {table + u"InternalName", build.ProductName},
      {table + u"LegalCopyright", kProgramCopyright}, {table + u"OriginalFilename", std::move(aOriginalFilename)},
      {table + u"ProductName", build.ProductName},    {table + u"ProductVersion", build.Version}};
  return resource;
}

}  // namespace

// Undoes the packing: 0x00030007 gives 3 from the shift and 7 from the cast, which drops the upper
// half.
TVersionRec TVersionRec::FromWords(uint32_t aMostSignificant, uint32_t aLeastSignificant) {
  return {static_cast<uint16_t>(aMostSignificant >> 16), static_cast<uint16_t>(aMostSignificant),
          static_cast<uint16_t>(aLeastSignificant >> 16), static_cast<uint16_t>(aLeastSignificant)};
}

TText TVersionRec::ToString() const {
  return Format(u"%u.%u.%u.%u", {unsigned{Major}, unsigned{Minor}, unsigned{Release}, unsigned{Build}});
}

bool ReadVersionResource(const std::filesystem::path& aFileName, TVersionResource& aResource) {
  int major, minor, release, build;
  // On false the four numbers are not used and aResource stays as it was.
  if (!TSystemUtils::GetFileVersionEx(aFileName, major, minor, release, build)) return false;
  aResource = ProgramVersionResource(major, minor, release, build, FromPath(aFileName.filename()));
  return true;
}

std::optional<TVersionTranslation> ChooseVersionTranslation(const std::vector<TVersionTranslation>& aTable) {
  if (aTable.empty()) return std::nullopt;
  if (aTable.size() >= 2) {
    for (const TVersionTranslation& entry : aTable) {
      if (entry.Language == kUsEnglish1252.Language && entry.CodePage == kUsEnglish1252.CodePage) return entry;
    }
  }
  return aTable.front();
}

TText VersionStringTablePath(TVersionTranslation aTranslation) {
  return Format(u"\\StringFileInfo\\%.4x%.4x", {unsigned{aTranslation.Language}, unsigned{aTranslation.CodePage}});
}

bool FillVersionInfo(const TVersionResource& aResource, TVersionInfo& aInfo) {
  if (!aResource.FixedInfo) return false;
  // Must precede the strings: FileVersion and ProductVersion start as text made from the numbers
  // and are then replaced by non-empty strings, while the Ex records keep the numbers.
  FillFixedValues(*aResource.FixedInfo, aInfo);
  const std::optional<TVersionTranslation> translation = ChooseVersionTranslation(aResource.Translations);
  if (!translation) return false;
  const TText table = VersionStringTablePath(*translation) + u"\\";
  for (const TStringMember& entry : kStringMembers) {
    const auto found = aResource.Strings.find(table + entry.Name);
    // A missing or empty string leaves the member alone, so pass a fresh TVersionInfo or old
    // values remain; the running program's resource has no Comments, for instance.
    if (found != aResource.Strings.end() && !found->second.empty()) aInfo.*entry.Member = found->second;
  }
  return true;
}

bool GetVersionInfo(const std::filesystem::path& aFileName, TVersionInfo& aInfo) {
  TVersionResource resource;
  return ReadVersionResource(aFileName, resource) && FillVersionInfo(resource, aInfo);
}

const TModuleInfo& ModuleInfo() {
  // Runs once while other threads wait for it, so nothing called here may call ModuleInfo again.
  static const TModuleInfo info = [] {
    TModuleInfo module;
    module.FullFileName = TSystemUtils::ModuleFileName();
    module.Folder = module.FullFileName.parent_path();
    module.FileName = FromPath(module.FullFileName.filename());
    const TText extension = FromPath(module.FullFileName.extension());
    // extension() includes the dot: "tool.bin" loses 4 of its 8 characters and gives "tool";
    // without an extension nothing is cut.
    module.FileNameWithoutExtension = module.FileName.substr(0, module.FileName.size() - extension.size());
    // The result is ignored: when no resource is read, VersionInfo keeps its zeros and empty
    // texts.
    GetVersionInfo(module.FullFileName, module.VersionInfo);
    module.MD5 = TSystemUtils::ModuleHash();
    return module;
  }();
  return info;
}

}  // namespace glyphtide
