// MD5 digests (RFC 1321) of byte blocks and files.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "foundation/text.h"

namespace glyphtide {

class TMD5 {
 public:
  using TDigest = std::array<uint8_t, 16>;

  TMD5();
  void Update(const void* aData, size_t aSize);
  // Ends the digest; the object is then spent.
  TDigest Finish();

  static TDigest Of(const void* aData, size_t aSize);
  // Lower-case hexadecimal, 32 characters.
  static TText ToHex(const TDigest& aDigest);
  // The digest of a file's bytes; false when the file cannot be read.
  static bool OfFile(const std::filesystem::path& aFileName, TDigest& aDigest);

 private:
  void Transform(const uint8_t* aBlock);

  uint32_t fState[4];
  uint64_t fLength = 0;
  uint8_t fBuffer[64];
  size_t fBuffered = 0;
};

}  // namespace glyphtide
