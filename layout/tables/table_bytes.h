// Internal: a big-endian byte buffer in which a table is built whole before
// it is written once.
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/streams.h"

namespace glyphtide {

class TTableBytes {
 public:
  void AddUInt16(uint32_t aValue) {
    fBytes.push_back(static_cast<uint8_t>(aValue >> 8));
    fBytes.push_back(static_cast<uint8_t>(aValue));
  }
  size_t Size() const { return fBytes.size(); }
  const std::vector<uint8_t>& Bytes() const { return fBytes; }
  void WriteTo(TStream& aStream) const { aStream.WriteBuffer(fBytes.data(), static_cast<int64_t>(fBytes.size())); }

 private:
  std::vector<uint8_t> fBytes;
};

}  // namespace glyphtide
