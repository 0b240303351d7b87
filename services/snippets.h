// Texts of the program's code that translations replace: snippets (one
// text) and number snippets (a text per plural form).
#pragma once

#include "foundation/format.h"
#include "foundation/text.h"

namespace glyphtide {

struct TSnippetRec {
  TText Name;  // unique, by convention starting with "Global"
  TText Text;  // the English default
};

struct TNumberSnippetRec {
  TText Name;
  TText Text0;  // English singular, for a count of 1
  TText Text1;  // English plural, for every other count
};

// The snippet in the current language of the global LanguageManager.
TText TranslateSnippet(const TSnippetRec& aSnippet);
// The translated snippet as a format: when it does not fit aArgs the
// default is formatted instead, and "FormatError" when that fails too.
TText TranslateSnippetFmt(const TSnippetRec& aSnippet, const TFormatArgs& aArgs);
// Hands the record to the translation collector while collecting is on.
void RegisterSnippet(const TSnippetRec& aSnippet);
void RegisterNumberSnippet(const TNumberSnippetRec& aSnippet);

}  // namespace glyphtide
