// The language-system registry and the names of language tags.
#pragma once

#include <span>

#include "fontdata/ot_tag.h"
#include "foundation/text.h"

namespace glyphtide {

// One row of the language-system registry: the registry's friendly name
// without its parenthesised parts, and the tag.
struct TOpenTypeLanguageDesc {
  TTextView Name;
  TOpenTypeLanguageTag Language;
};

// The 634 rows in registry order ('DIV ' stands twice); no row for the
// default language system.
std::span<const TOpenTypeLanguageDesc> LanguageRegistry();

// "Default" for the default language system, "Unknown" for another tag
// without a row.
TText LanguageTagToName(TOpenTypeLanguageTag aLanguageTag);
// The trimmed text form; the default language system gives "DFLT".
TText LanguageTagToTrimmedString(TOpenTypeLanguageTag aLanguageTag);
// False for the default language system.
bool IsRegisteredLanguageTag(TOpenTypeLanguageTag aLanguageTag);

// Sets aCorrected to the tag with its letters a to z in upper case, and
// answers true when that changed the tag and the result is a registered tag.
bool CorrectLanguageTagCase(TOpenTypeLanguageTag aLanguageTag, TOpenTypeLanguageTag& aCorrected);

}  // namespace glyphtide
