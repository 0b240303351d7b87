// Helpers of the table tests: tables to and from bytes, a builder of small
// big-endian fixtures, sfnt files taken apart and put together, and
// fontTools' decoding of table bytes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "fontdata/font_table.h"

namespace glyphtide::testing {

using Bytes = std::vector<uint8_t>;

Bytes SaveTable(const TFontTable& aTable);
// LoadFromStream over exactly aBytes.
void LoadTable(TFontTable& aTable, const Bytes& aBytes);

// Big-endian fixture bytes.
class TBytesBuilder {
 public:
  TBytesBuilder& U8(uint32_t aValue);
  TBytesBuilder& U16(uint32_t aValue);
  TBytesBuilder& U32(uint32_t aValue);
  TBytesBuilder& I64(int64_t aValue);
  TBytesBuilder& Text(const std::string& aText);
  TBytesBuilder& Pascal(const std::string& aText);
  TBytesBuilder& Zeros(size_t aCount);
  const Bytes& Get() const { return fBytes; }

 private:
  Bytes fBytes;
};

uint32_t BigEndianAt(const Bytes& aBytes, size_t aAt, int aSize);

// The tables of an sfnt file by tag, in directory order.
struct TSfntFile {
  uint32_t SfntVersion = 0;
  std::vector<std::pair<std::string, Bytes>> Tables;

  const Bytes& Table(const std::string& aTag) const;
  void Replace(const std::string& aTag, Bytes aBytes);
};
TSfntFile ReadSfntFile(const std::filesystem::path& aFont);
// Directory, data padded to 4 bytes and table checksums (checkSumAdjustment left as held).
void WriteSfntFile(const TSfntFile& aFont, const std::filesystem::path& aPath);

// The counts fontTools needs to decode hmtx, vmtx and loca.
struct TDecodeCounts {
  int NumGlyphs = 0;
  int NumberOfHMetrics = 0;
  int NumberOfVMetrics = 0;
  int IndexToLocFormat = 0;
};

// fontTools' newTable(tag).decompile of the bytes, as "key=value" fields:
// the attributes of the table, one "i=advance,bearing" per hmtx/vmtx
// record, one "i=offset" per loca entry, one "i=name" per post name.
std::map<std::string, std::string> DecodeWithFontTools(const std::string& aTag, const Bytes& aBytes,
                                                       const TDecodeCounts& aCounts = {});

}  // namespace glyphtide::testing
