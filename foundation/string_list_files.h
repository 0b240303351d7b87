// Loading and saving a list of text lines from and to a file.
#pragma once

#include <filesystem>

#include "foundation/string_list.h"

namespace glyphtide {

// The encoding as for TStringList::LoadFromBytes. Raises EFOpenError or
// EReadError.
void LoadStringListFromFile(TStringList& aList, const std::filesystem::path& aFileName);
void SaveStringListToFile(const TStringList& aList, const std::filesystem::path& aFileName,
                          TTextEncoding aEncoding);

// Saves the lines as UTF-8 without byte-order mark and without a break after
// the last line (the list's output options are cleared).
void SaveToFileUTF8(TStringList& aList, const std::filesystem::path& aFileName);
// Loads with UTF-8 as the encoding of files without a byte-order mark.
void LoadFromFileUTF8(TStringList& aList, const std::filesystem::path& aFileName);

}  // namespace glyphtide
