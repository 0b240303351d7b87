// Helpers of the web font tests: WOFF 1.0 and WOFF 2.0 files read back
// (WOFF 2.0 with its Brotli stream decoded), sfnt fonts with tables added
// or changed, and the test font exported as sfnt bytes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace glyphtide {
class TFontContainer;
}

namespace glyphtide::testing {

using Bytes = std::vector<uint8_t>;

struct TWoffRecord {
  std::string Tag;
  uint32_t Offset = 0;
  uint32_t CompLength = 0;
  uint32_t OrigLength = 0;
  uint32_t CheckSum = 0;
};

struct TWoffFile {
  uint32_t Signature = 0, Flavor = 0, Length = 0;
  uint16_t NumTables = 0;
  uint32_t TotalSfntSize = 0;
  uint32_t TotalCompressedSize = 0;  // WOFF 2.0
  uint16_t MajorVersion = 0, MinorVersion = 0;
  std::vector<TWoffRecord> Records;  // WOFF 1.0
};

struct TWoff2Entry {
  uint8_t Flags = 0;
  std::string Tag;
  uint32_t OrigLength = 0;
  std::optional<uint32_t> TransformLength;
};

struct TWoff2File : TWoffFile {
  std::vector<TWoff2Entry> Entries;
  size_t DirectoryEnd = 0;
  Bytes Data;  // the decoded Brotli stream
};

// Fail the test on a cut file.
TWoffFile ReadWoff(const Bytes& aFile);
TWoff2File ReadWoff2(const Bytes& aFile);
Bytes Inflate(const Bytes& aCompressed, size_t aSize);
Bytes BrotliDecode(const Bytes& aCompressed);

// The font with its tables in tag order (also physically) after aAdded
// replaced or joined them; empty bytes remove the table.
Bytes WithTables(const Bytes& aFont, const std::vector<std::pair<std::string, Bytes>>& aAdded);
// The bytes of the table of that tag; empty when absent.
Bytes TableOf(const Bytes& aFont, const std::string& aTag);

// The font exported as sfnt bytes with the default options.
Bytes ExportedFont(const TFontContainer& aFont);

}  // namespace glyphtide::testing
