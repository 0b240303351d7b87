/*
 * Gathers font file paths from fontconfig and answers whether a file is among them. Entries and
 * queries both go through CanonicalPath, so two spellings of one file, such as a link and its
 * target, compare equal. ReadAll must run before the lookups, and its list is a snapshot that
 * later font installations do not change.
 */
#include "fontio/active_font_files.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>

#include "foundation/text_paths.h"

namespace glyphtide {

namespace {

void AddFilesOfSet(const FcFontSet* aSet, std::vector<std::filesystem::path>& aFiles) {
  if (!aSet) return;
  for (int i = 0; i < aSet->nfont; ++i) {
    FcChar8* file = nullptr;
    // A font without a file name is skipped. The string belongs to the pattern, so it is copied
    // into a path and not freed here.
    if (FcPatternGetString(aSet->fonts[i], FC_FILE, 0, &file) != FcResultMatch || !file) continue;
    aFiles.push_back(TActiveFontFiles::CanonicalPath(reinterpret_cast<const char*>(file)));
  }
}

void AddFilesOfConfig(FcConfig* aConfig, std::vector<std::filesystem::path>& aFiles) {
  AddFilesOfSet(FcConfigGetFonts(aConfig, FcSetSystem), aFiles);
  AddFilesOfSet(FcConfigGetFonts(aConfig, FcSetApplication), aFiles);
}

}  // namespace

std::unique_ptr<TFontConfiguration> TFontConfiguration::FromFile(const std::filesystem::path& aConfigFile) {
  FcConfig* config = FcConfigCreate();
  if (!config) throw Exception(u"Can't create a font configuration");
  // The owner is made before parsing so that the throw below also releases the configuration.
  std::unique_ptr<TFontConfiguration> result(new TFontConfiguration(config));
  if (!FcConfigParseAndLoad(config, reinterpret_cast<const FcChar8*>(aConfigFile.c_str()), FcTrue) ||
      !FcConfigBuildFonts(config)) {
    throw Exception(u"Can't read the font configuration \"" + FromPath(aConfigFile) + u"\"");
  }
  return result;
}

TFontConfiguration::~TFontConfiguration() { FcConfigDestroy(fConfig); }

void TActiveFontFiles::ReadAll(const TFontConfiguration* aConfiguration) {
  fFiles.clear();
  if (aConfiguration) {
    AddFilesOfConfig(aConfiguration->Config(), fFiles);
  } else if (FcInitBringUptoDate()) {
    // A reference keeps the configuration alive should another thread replace it.
    if (FcConfig* current = FcConfigReference(nullptr)) {
      AddFilesOfConfig(current, fFiles);
      FcConfigDestroy(current);
    }
  }
  // A file with several faces is listed once per face. Sorting brings the equal paths together for
  // unique, and Contains relies on the same order for its binary search.
  std::sort(fFiles.begin(), fFiles.end());
  fFiles.erase(std::unique(fFiles.begin(), fFiles.end()), fFiles.end());
}

bool TActiveFontFiles::Contains(const std::filesystem::path& aFileName) const {
  return std::binary_search(fFiles.begin(), fFiles.end(), CanonicalPath(aFileName));
}

bool TActiveFontFiles::ContainsIgnoringCase(const std::filesystem::path& aFileName) const {
  const TText wanted = FromPath(CanonicalPath(aFileName));
  // A linear scan, because the list is sorted with case taken into account and a binary search
  // could miss an entry that differs only in case.
  return std::any_of(fFiles.begin(), fFiles.end(),
                     [&](const std::filesystem::path& aFile) { return SameText(FromPath(aFile), wanted); });
}

std::filesystem::path TActiveFontFiles::CanonicalPath(const std::filesystem::path& aFileName) {
  std::error_code error;
  // The error_code overload reports a missing or unreadable file through error instead of
  // throwing, so the fallback below can run.
  std::filesystem::path result = std::filesystem::canonical(aFileName, error);
  if (!error) return result;
  result = std::filesystem::absolute(aFileName, error);
  return (error ? aFileName : result).lexically_normal();
}

}  // namespace glyphtide
