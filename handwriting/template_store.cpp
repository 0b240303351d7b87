// The template store file in the per-user folder.

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "foundation/file_streams.h"
#include "foundation/text_paths.h"
#include "handwriting/font_templates.h"

namespace glyphtide {

namespace {

constexpr const char* kStoreFileName = "templates3.dat";
constexpr const char* kOldStoreFileName = "templates.dat";

bool FileExists(const std::filesystem::path& aPath) {
  std::error_code error;
  return std::filesystem::is_regular_file(aPath, error);
}

[[noreturn]] void RaiseCreateError(const std::filesystem::path& aPath, int aError) {
  throw EFOpenError(u"Cannot create file \"" + FromPath(aPath) + u"\". " + FromUtf8(std::strerror(aError)));
}

// Writes the bytes to a new file beside aTarget, then renames it over aTarget,
// so that readers see the old store or the new one, never a part of one.
void ReplaceFile(const std::filesystem::path& aTarget, const std::vector<uint8_t>& aBytes) {
  std::string pattern = aTarget.string() + ".XXXXXX";
  const int fd = mkstemp(pattern.data());
  if (fd < 0) RaiseCreateError(aTarget, errno);
  size_t written = 0;
  int error = 0;
  while (written < aBytes.size() && error == 0) {
    const ssize_t n = write(fd, aBytes.data() + written, aBytes.size() - written);
    if (n < 0 && errno != EINTR) error = errno;
    if (n > 0) written += size_t(n);
  }
  if (error == 0 && fsync(fd) != 0) error = errno;
  if (close(fd) != 0 && error == 0) error = errno;
  if (error == 0 && std::rename(pattern.c_str(), aTarget.c_str()) != 0) error = errno;
  if (error != 0) {
    unlink(pattern.c_str());
    RaiseCreateError(aTarget, error);
  }
}

void CopyAside(const std::filesystem::path& aStore) {
  std::error_code ignored;
  std::filesystem::copy_file(aStore, aStore.string() + ".bad", std::filesystem::copy_options::overwrite_existing,
                             ignored);
}

}  // namespace

std::filesystem::path TFontTemplates::StoreFolder() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  std::filesystem::path base;
  if (config && *config && std::filesystem::path(config).is_absolute()) {
    base = config;
  } else {
    const char* home = std::getenv("HOME");
    base = std::filesystem::path(home && *home ? home : ".") / ".config";
  }
  return base / "Glyphtide";
}

void TFontTemplates::LoadFromFile() {
  const std::filesystem::path folder = StoreFolder();
  std::filesystem::path store = folder / kStoreFileName;
  if (!FileExists(store)) store = folder / kOldStoreFileName;
  Clear();
  fWarnings.clear();
  if (!FileExists(store)) {
    AddBuiltInTemplates();
    try {
      SaveToFile();
    } catch (const Exception&) {
      // The built-ins are there; the store is written again on the next save.
    }
    return;
  }
  try {
    TFileStream stream(store, fmOpenRead);
    LoadFromStream(stream);
  } catch (const Exception& e) {
    if (Count() == 0) AddBuiltInTemplates();
    LogWarning(e.Message());
    fWarnings.push_back(e.Message());
  }
  // Whatever could not be read stays in the copy when the store is saved anew.
  if (!fWarnings.empty()) CopyAside(store);
}

void TFontTemplates::SaveToFile() {
  const std::filesystem::path folder = StoreFolder();
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) RaiseCreateError(folder, error.value());
  TMemoryStream stream;
  SaveToStream(stream);
  ReplaceFile(folder / kStoreFileName, stream.Bytes());
}

}  // namespace glyphtide
