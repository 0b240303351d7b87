// The files of the installed fonts as fontconfig lists them: every file of
// a configuration's system and application font sets, as a canonical
// path, each file once, sorted.
#pragma once

#include <filesystem>
#include <memory>
#include <vector>

#include "foundation/exceptions.h"
#include "foundation/text.h"

typedef struct _FcConfig FcConfig;

namespace glyphtide {

// A fontconfig configuration of its own, read from a configuration file
// (tests and tools); the process's configuration is used without one.
class TFontConfiguration {
 public:
  // Parses aConfigFile and builds its font sets; raises Exception when
  // fontconfig cannot.
  static std::unique_ptr<TFontConfiguration> FromFile(const std::filesystem::path& aConfigFile);
  ~TFontConfiguration();
  TFontConfiguration(const TFontConfiguration&) = delete;
  TFontConfiguration& operator=(const TFontConfiguration&) = delete;

  FcConfig* Config() const { return fConfig; }

 private:
  explicit TFontConfiguration(FcConfig* aConfig) : fConfig(aConfig) {}
  FcConfig* fConfig;
};

class TActiveFontFiles {
 public:
  // Fills the list from aConfiguration's font sets, or from the process's
  // after bringing them up to date (nullptr). A fontconfig that cannot
  // start leaves the list empty.
  void ReadAll(const TFontConfiguration* aConfiguration = nullptr);

  size_t Count() const { return fFiles.size(); }
  const std::filesystem::path& operator[](size_t aIndex) const { return fFiles[aIndex]; }
  const std::vector<std::filesystem::path>& Files() const { return fFiles; }
  // Exact comparison of canonical paths.
  bool Contains(const std::filesystem::path& aFileName) const;
  // The canonical form of aFileName equals an entry in any letter case.
  bool ContainsIgnoringCase(const std::filesystem::path& aFileName) const;

  // The canonical path of a file; the lexically normal absolute path when
  // it cannot be resolved.
  static std::filesystem::path CanonicalPath(const std::filesystem::path& aFileName);

 private:
  std::vector<std::filesystem::path> fFiles;
};

}  // namespace glyphtide
