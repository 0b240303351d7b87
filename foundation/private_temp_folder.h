// A folder of the run's own under the system's temporary folder, readable
// by its owner only, removed with everything in it when the object goes.
#pragma once

#include <filesystem>

namespace glyphtide {

class TPrivateTempFolder {
 public:
  // Creates "glyphtide-XXXXXX" (mkdtemp, mode 0700); raises EFOpenError.
  TPrivateTempFolder();
  ~TPrivateTempFolder();
  TPrivateTempFolder(const TPrivateTempFolder&) = delete;
  TPrivateTempFolder& operator=(const TPrivateTempFolder&) = delete;

  const std::filesystem::path& Path() const { return fPath; }

 private:
  std::filesystem::path fPath;
};

}  // namespace glyphtide
