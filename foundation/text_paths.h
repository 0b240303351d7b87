// File paths <-> the model's texts: a path holds the text's UTF-8 bytes.
#pragma once

#include <filesystem>

#include "foundation/text.h"

namespace glyphtide {

std::filesystem::path ToPath(TTextView aText);
TText FromPath(const std::filesystem::path& aPath);

}  // namespace glyphtide
