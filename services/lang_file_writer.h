// The canonical form of a translation file, as the translator tooling
// writes it: the meta header, an empty line, then one entry per text with
// the "Globals." elements first, each group in ordinal order.
#pragma once

#include <filesystem>
#include <vector>

#include "foundation/string_list.h"
#include "foundation/text.h"
#include "services/plural_forms.h"

namespace glyphtide {

struct TLangFileHeader {
  TText fApplication;
  TText fAuthor;
  TText fContributors;   // left out when empty
  TText fSupportEmail;   // named in the "_meta.contribute" sentence
  TText fDescription;
  TText fLocale;
  TPluralForms fPluralForms = TPluralForms::Form2a;  // left out when Form2a
};

struct TLangFileEntry {
  TText fElement;
  TText fProperty;  // "Text", "TextPrompt", "Hint", "Items[i]", "Forms[i]"
  TText fText;
};

// key = "escaped value"; with the key through NormalizeLangKey.
TText CanonicalLangLine(TTextView aKey, TTextView aValue);
TStringList CanonicalLangLines(const TLangFileHeader& aHeader, std::vector<TLangFileEntry> aEntries);
// Writes the lines as UTF-8 without byte-order mark, CR LF between lines,
// into a temporary file renamed over aFileName; raises EInOutError.
void WriteLangFile(const std::filesystem::path& aFileName, const TLangFileHeader& aHeader,
                   std::vector<TLangFileEntry> aEntries);

}  // namespace glyphtide
