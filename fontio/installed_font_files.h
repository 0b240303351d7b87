// The fonts installed on this system, as fontconfig lists them: the file
// of an installed font by its full name, and whether a file is one of the
// installed fonts. Each query first brings fontconfig's view up to date.
#pragma once

#include <filesystem>

#include "foundation/text.h"

namespace glyphtide {

// The message of a fontconfig that cannot be started.
extern const char16_t* const kInstalledFontsUnreadable;

// The file of the installed font whose full name (any language's) equals
// aFullFontName in any letter case; false with aFileName empty when none
// is. A fontconfig that cannot start raises kInstalledFontsUnreadable.
bool GetInstalledFontFileName(TTextView aFullFontName, std::filesystem::path& aFileName);

// Whether aFileName is the file of an installed font; false when
// fontconfig cannot tell.
bool IsInstalledFontFile(const std::filesystem::path& aFileName);

// Rereads fontconfig's configuration and font folders at once, as after a
// font was installed.
void RescanInstalledFonts();

}  // namespace glyphtide
