/*
 * Makes a uniquely named temporary folder on construction and deletes it with its contents on
 * destruction.
 */
#include "foundation/private_temp_folder.h"

#include <stdlib.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "foundation/streams.h"
#include "foundation/text_paths.h"

namespace glyphtide {

TPrivateTempFolder::TPrivateTempFolder() {
  std::error_code error;
  std::filesystem::path base = std::filesystem::temp_directory_path(error);
  if (error) base = "/tmp";
  std::string pattern = (base / "glyphtide-XXXXXX").string();
  if (!mkdtemp(pattern.data())) {
    throw EFOpenError(u"Cannot create a temporary folder in " + FromPath(base) + u": " + FromUtf8(std::strerror(errno)));
  }
  // mkdtemp has replaced the X's inside pattern, so only after the call does it hold the folder's
  // real name.
  fPath = pattern;
}

// The error_code overload keeps a failed removal from throwing out of the destructor.
TPrivateTempFolder::~TPrivateTempFolder() {
  std::error_code error;
  std::filesystem::remove_all(fPath, error);
}

}  // namespace glyphtide
