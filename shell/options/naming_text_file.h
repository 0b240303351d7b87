// The text files of the naming field editor and its line breaks. A file is
// read whole when it is a regular file of at most 1 MiB: a byte-order mark
// names UTF-8 or UTF-16 (either order), else valid UTF-8 is taken as such,
// else the bytes are Windows-1252. Lines end at CR, LF or CR LF. A text is
// saved as UTF-8 with a byte-order mark, every line ended by CR LF, through
// a file beside the target renamed over it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/text.h"

namespace glyphtide {

inline constexpr uint64_t kMaxNamingTextFileSize = uint64_t(1) << 20;

// The text of the bytes; raises EReadError for UTF-16 of an odd length.
TText DecodeNamingText(std::string_view aBytes);
// The lines of a text, split at CR, LF and CR LF; a final break ends the
// last line rather than starting an empty one.
std::vector<TText> SplitTextLines(TTextView aText);
// Raises EFOpenError when the file cannot be read, EReadError when it is not
// a regular file, is larger than kMaxNamingTextFileSize or cannot be decoded.
std::vector<TText> LoadNamingTextFile(const std::filesystem::path& aFileName);
// The bytes of a save: EF BB BF, then each line in UTF-8 followed by CR LF.
std::string EncodeNamingText(const std::vector<TText>& aLines);
// Raises EFOpenError or EWriteError; the target then keeps its bytes.
void SaveNamingTextFile(const std::filesystem::path& aFileName, const std::vector<TText>& aLines);

// Every CR, LF and CR LF of the text as CR LF.
TText FixLineBreaks(TTextView aText);
bool LineBreaksNeedFix(TTextView aText);

}  // namespace glyphtide
