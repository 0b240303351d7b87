// A growing block of big-endian values for the table writers: values are
// appended, placeholders patched later, and the block is written to the
// stream once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "foundation/streams.h"

namespace glyphtide {

// Wider values are split into bytes, high byte first, by both the appending and the patching
// methods. Bits above the width are dropped without an error: U16(0x12345) stores 23 45.
class TBigEndianBytes {
 public:
  size_t Size() const { return fBytes.size(); }
  const std::vector<uint8_t>& Bytes() const { return fBytes; }
  void Reserve(size_t aSize) { fBytes.reserve(aSize); }

  void U8(uint32_t aValue) { fBytes.push_back(static_cast<uint8_t>(aValue)); }
  void U16(uint32_t aValue) {
    U8(aValue >> 8);
    U8(aValue);
  }
  void U24(uint32_t aValue) {
    U8(aValue >> 16);
    U16(aValue);
  }
  void U32(uint32_t aValue) {
    U16(aValue >> 16);
    U16(aValue);
  }
  void Zeros(size_t aCount) { fBytes.insert(fBytes.end(), aCount, 0); }
  void Append(const std::vector<uint8_t>& aBytes) { fBytes.insert(fBytes.end(), aBytes.begin(), aBytes.end()); }
  void Append(const char* aData, size_t aSize) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(aData);
    fBytes.insert(fBytes.end(), bytes, bytes + aSize);
  }

  // Patching overwrites bytes already appended and never grows the block. The placeholder must
  // therefore exist in full; at() throws std::out_of_range past the end.
  void PatchU16(size_t aAt, uint32_t aValue) {
    fBytes.at(aAt) = static_cast<uint8_t>(aValue >> 8);
    fBytes.at(aAt + 1) = static_cast<uint8_t>(aValue);
  }
  void PatchU24(size_t aAt, uint32_t aValue) {
    fBytes.at(aAt) = static_cast<uint8_t>(aValue >> 16);
    PatchU16(aAt + 1, aValue);
  }
  void PatchU32(size_t aAt, uint32_t aValue) {
    PatchU16(aAt, aValue >> 16);
    PatchU16(aAt + 2, aValue);
  }

  // The block is kept after writing, so a second call writes it again. An empty block is skipped
  // because data() may then be null.
  void WriteTo(TStream& aStream) const {
    if (!fBytes.empty()) aStream.WriteBuffer(fBytes.data(), static_cast<int64_t>(fBytes.size()));
  }

 private:
  std::vector<uint8_t> fBytes;
};

}  // namespace glyphtide
