/*
 * Moves whole files between disk and a string list through a byte buffer in memory, leaving
 * decoding, splitting and joining to the list.
 */
#include "foundation/string_list_files.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/file_streams.h"

namespace glyphtide {

void LoadStringListFromFile(TStringList& aList, const std::filesystem::path& aFileName) {
  const std::vector<uint8_t> bytes = ReadFileBytes(aFileName);
  aList.LoadFromBytes(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

void SaveStringListToFile(const TStringList& aList, const std::filesystem::path& aFileName,
                          TTextEncoding aEncoding) {
  // The bytes are complete before the file is touched, so an exception while encoding leaves it as
  // it was.
  const std::string bytes = aList.SaveToBytes(aEncoding);
  WriteFileBytes(aFileName, std::vector<uint8_t>(bytes.begin(), bytes.end()));
}

void SaveToFileUTF8(TStringList& aList, const std::filesystem::path& aFileName) {
  aList.WriteBOM = false;
  aList.TrailingLineBreak = false;
  SaveStringListToFile(aList, aFileName, teUTF8);
}

void LoadFromFileUTF8(TStringList& aList, const std::filesystem::path& aFileName) {
  // Must be set before loading and stays set afterwards; a UTF-16 mark in the file still takes
  // precedence.
  aList.DefaultEncoding = teUTF8;
  LoadStringListFromFile(aList, aFileName);
}

}  // namespace glyphtide
