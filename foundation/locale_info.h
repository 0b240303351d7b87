// The user's language as a short code ("en", "sr"), from the locale names
// of the environment.
#pragma once

#include "foundation/text.h"

namespace glyphtide {

// The language part of a locale name: the text before its first "-", "_",
// "." or "@" ("sr_RS.UTF-8" and "sr-Latn-RS" give "sr"). The names "C" and
// "POSIX" name no language and give the empty text, as does a name of 85
// characters or more.
TText LanguageCodeFromLocaleName(TTextView aLocaleName);

// The language of the user's messages locale: the first non-empty of
// LC_ALL, LC_MESSAGES and LANG; empty when none is set.
TText GetUserLanguageCode();

}  // namespace glyphtide
