/*
 * Builds the version record from plain texts and derives the combined product name, the short
 * version and the build number from them. The running program's record goes through the same path
 * once, on first use, and is shared by reference afterwards.
 */
#include "foundation/file_version_info.h"

#include <vector>

#include "foundation/system_utils.h"

namespace glyphtide {

namespace {

// Splits at ".", keeping at most four parts; text after a fourth "." is dropped.
std::vector<TText> VersionParts(TTextView aVersion) {
  // Starting with one part means parts[0] exists even when the text holds no ".".
  std::vector<TText> parts(1);
  for (const char16_t c : aVersion) {
    if (c == u'.') {
      if (parts.size() == 4) break;
      parts.emplace_back();
    } else {
      parts.back() += c;
    }
  }
  return parts;
}

}  // namespace

TFileVersionInfo TFileVersionInfo::FromStrings(TText aCompanyName, TText aProductName, TText aFileVersion,
                                               TText aVersion, TText aCopyright, TText aComments) {
  TFileVersionInfo info;
  info.CompanyName = std::move(aCompanyName);
  info.ProductName = std::move(aProductName);
  info.FileVersion = std::move(aFileVersion);
  info.Version = std::move(aVersion);
  info.Copyright = std::move(aCopyright);
  info.Comments = std::move(aComments);
  // Reads the members, since the parameters have been moved from by now.
  info.FullProductName = info.ProductName + u" " + info.Version;
  if (!info.FileVersion.empty()) {
    const std::vector<TText> parts = VersionParts(info.FileVersion);
    info.FileVersionWithoutBuild = parts[0] + u"." + (parts.size() > 1 ? parts[1] : TText());
    if (parts.size() > 2 && parts[2] != u"0") info.FileVersionWithoutBuild += u"." + parts[2];
    if (parts.size() > 3) info.FileBuildVersion = parts[3];
  }
  return info;
}

const TFileVersionInfo& ApplicationVersionInfo() {
  static const TFileVersionInfo info = [] {
    // An exception leaving the initializer would reach the caller and make the next call try
    // again; catching it settles on an empty record.
    try {
      return TFileVersionInfo::FromStrings(u"Quorvane", TSystemUtils::AppName(), TSystemUtils::AppVersion(),
                                           FromUtf8(GLYPHTIDE_VERSION), {}, {});
    } catch (...) {
      return TFileVersionInfo{};
    }
  }();
  return info;
}

}  // namespace glyphtide
