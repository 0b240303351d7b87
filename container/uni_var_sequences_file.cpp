/*
 * Saves variation sequences as UTF-8 text lines and loads them back, turning down unsuitable files
 * before any of their content is read.
 */
#include "container/uni_var_sequences_file.h"

#include <cstdint>
#include <system_error>

#include "foundation/streams.h"
#include "foundation/string_list.h"
#include "foundation/string_list_files.h"
#include "foundation/system_utils.h"
#include "foundation/text_paths.h"

namespace glyphtide {

namespace {

// A sequence file of more is no sequence file.
constexpr uintmax_t kMaxFileBytes = 64 * 1024 * 1024;

}  // namespace

void SaveUniVarSequencesToFile(const TUniVarSequences& aSequences, const std::filesystem::path& aFileName) {
  TSystemUtils::WriteFileSafely(aFileName, aSequences.SaveToLines().SaveToBytes(teUTF8));
}

void LoadUniVarSequencesFromFile(TUniVarSequences& aSequences, const std::filesystem::path& aFileName) {
  std::error_code error;
  // With the error code a failed query counts as false, so a missing file also ends in
  // EFOpenError.
  if (!std::filesystem::is_regular_file(aFileName, error))
    throw EFOpenError(u"Cannot open file \"" + FromPath(aFileName) + u"\". Not a regular file");
  // If the size can't be read, file_size returns the largest uintmax_t, which exceeds the limit
  // and raises EReadError too.
  if (std::filesystem::file_size(aFileName, error) > kMaxFileBytes)
    throw EReadError(u"\"" + FromPath(aFileName) + u"\" is too large for a sequence file");
  TStringList lines;
  LoadStringListFromFile(lines, aFileName);
  aSequences.LoadFromLines(lines);
}

}  // namespace glyphtide
