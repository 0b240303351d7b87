/*
 * Lets font tests look at raw bytes: one table is cut out of an sfnt file on disk, and bytes go to
 * hex and back so that expectations can be written as text. The table reader takes its big-endian
 * numbers through one bounds-checked helper.
 */
#include "fontdata/tests/sfnt_test_support.h"

#include <sstream>

namespace glyphtide::testing {

namespace {

uint32_t BigEndian(const std::vector<uint8_t>& aBytes, size_t aAt, int aSize) {
  uint32_t value = 0;
  for (int i = 0; i < aSize; ++i) value = (value << 8) | aBytes.at(aAt + i);
  return value;
}

}  // namespace

std::vector<uint8_t> ReadSfntTable(const std::filesystem::path& aFont, const char (&aTag)[5]) {
  const std::vector<uint8_t> font = ReadFileBytes(aFont);
  const uint32_t numTables = BigEndian(font, 4, 2);
  for (uint32_t i = 0; i < numTables; ++i) {
    // Directory records of 16 bytes follow a 12-byte header, so record 2 starts at 44; tag, offset
    // and length sit at 0, 8 and 12 in it.
    const size_t record = 12 + 16 * i;
    if (std::string(font.begin() + record, font.begin() + record + 4) != aTag) continue;
    const uint32_t offset = BigEndian(font, record + 8, 4);
    const uint32_t length = BigEndian(font, record + 12, 4);
    return std::vector<uint8_t>(font.begin() + offset, font.begin() + offset + length);
  }
  // A missing table and one of length 0 look the same to the caller.
  return {};
}

std::string ToHex(const std::vector<uint8_t>& aBytes) {
  static const char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (uint8_t b : aBytes) {
    hex += kDigits[b >> 4];
    hex += kDigits[b & 15];
  }
  return hex;
}

std::vector<uint8_t> FromHex(const std::string& aHex) {
  std::vector<uint8_t> bytes;
  // An unpaired last digit is dropped: "abc" gives the single byte 0xAB.
  for (size_t i = 0; i + 1 < aHex.size(); i += 2)
    bytes.push_back(static_cast<uint8_t>(std::stoi(aHex.substr(i, 2), nullptr, 16)));
  return bytes;
}

std::vector<std::string> SplitLines(const std::string& aText) {
  std::vector<std::string> lines;
  std::istringstream in(aText);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

}  // namespace glyphtide::testing
