/*
 * Converts between UTF-16 texts and file paths by way of UTF-8 bytes.
 */
#include "foundation/text_paths.h"

namespace glyphtide {

std::filesystem::path ToPath(TTextView aText) { return std::filesystem::path(ToUtf8(aText)); }

TText FromPath(const std::filesystem::path& aPath) { return FromUtf8(aPath.string()); }

}  // namespace glyphtide
