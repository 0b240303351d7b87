// The platform's registry: per-user values live in a small store file of
// ours under the user's config folder, machine-wide values (read only) in
// the same kind of file under the system's config folders. Keys are the
// registry's key paths ("Software\Quorvane\Glyphtide\Updates"), compared
// without regard to case and to leading or trailing backslashes; values
// are raw bytes.
//
// File format (UTF-8 text, one entry a line):
//   [key path]
//   value name=hex digits of the bytes
// "%", "=", "[", "]", CR and LF in key paths and names are written as "%"
// and two hexadecimal digits. Lines that do not parse are skipped.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "foundation/text.h"

namespace glyphtide {

enum class TRegistryRoot { rrCurrentUser, rrLocalMachine };
using enum TRegistryRoot;

class TRegistryStore {
 public:
  explicit TRegistryStore(std::filesystem::path aFileName) : fFileName(std::move(aFileName)) {}

  // The store file of a root: "Quorvane/registry.dat" under the user's
  // config folder, or under the first system config folder that has one.
  static std::filesystem::path FileOf(TRegistryRoot aRoot);

  // False when the file, the key or the value does not exist.
  bool ReadValue(TTextView aKey, TTextView aName, std::vector<uint8_t>& aValue) const;
  // Rewrites the store beside itself and renames it into place, creating
  // folders as needed; raises EInOutError when that fails.
  void WriteValue(TTextView aKey, TTextView aName, const std::vector<uint8_t>& aValue) const;

  const std::filesystem::path& FileName() const { return fFileName; }

 private:
  std::filesystem::path fFileName;
};

}  // namespace glyphtide
