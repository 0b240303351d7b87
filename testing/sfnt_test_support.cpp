/*
 * Helpers with which tests take one table out of a font file and compare bytes or program output
 * as text. The table lookup reports a damaged file as a non-fatal test failure and still returns,
 * so the calling test runs on.
 */
#include "testing/sfnt_test_support.h"

#include <gtest/gtest.h>

#include <sstream>

#include "fontdata/font_reader.h"
#include "foundation/file_streams.h"

namespace glyphtide::testing {

std::vector<uint8_t> ReadSfntTable(const std::filesystem::path& aFont, const char (&aTag)[5]) {
  const std::vector<uint8_t> font = ReadFileBytes(aFont);
  TFontReader file(font);
  file.Skip(4);  // sfnt version
  const uint16_t numTables = file.ReadUInt16();
  file.Skip(6);  // binary search values
  // A record takes 16 bytes: tag, checksum, offset and length of 4 each.
  if (!file.CheckRecords(numTables, 16)) {
    ADD_FAILURE() << aFont << ": the table directory is cut off";
    return {};
  }
  for (uint16_t i = 0; i < numTables; ++i) {
    const TTag tag = file.ReadTag();
    file.Skip(4);  // checksum
    const uint32_t offset = file.ReadUInt32();
    const uint32_t length = file.ReadUInt32();
    // Skipping only after all four fields are read leaves the reader at the next record.
    if (tag != TTag(aTag)) continue;
    const TFontReader table = file.SubReader(offset, length);
    if (!table.Ok()) ADD_FAILURE() << aFont << ": table " << aTag << " lies outside the file";
    return std::vector<uint8_t>(table.Bytes().begin(), table.Bytes().end());
  }
  // A missing table gives an empty result without a test failure, just as a table of length 0
  // does.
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
  // Digits are taken in pairs and an odd last one is dropped: "4f0" gives the single byte 0x4f.
  for (size_t i = 0; i + 1 < aHex.size(); i += 2)
    bytes.push_back(static_cast<uint8_t>(std::stoi(aHex.substr(i, 2), nullptr, 16)));
  return bytes;
}

std::vector<std::string> SplitLines(const std::string& aText) {
  std::vector<std::string> lines;
  std::istringstream in(aText);
  // A final newline adds no empty line, but blank lines between others are kept.
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

}  // namespace glyphtide::testing
