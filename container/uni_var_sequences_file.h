// The text file of a font's Unicode variation sequences.
#pragma once

#include <filesystem>

#include "container/uni_var_sequences.h"

namespace glyphtide {

// The sequences' lines as UTF-8 with a byte-order mark.
void SaveUniVarSequencesToFile(const TUniVarSequences& aSequences, const std::filesystem::path& aFileName);
// Replaces the sequences by the file's valid lines. Raises EFOpenError for
// what is not a regular file and EReadError for a file too large.
void LoadUniVarSequencesFromFile(TUniVarSequences& aSequences, const std::filesystem::path& aFileName);

}  // namespace glyphtide
