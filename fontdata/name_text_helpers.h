// Small text helpers of name handling: suffixes and prefixes, unique-name
// number suffixes, tokens and XML entities.
#pragma once

#include <cstdint>

#include "foundation/text.h"
#include "foundation/xml_escape.h"  // EscapeXmlEntities, once declared here

namespace glyphtide {

// Cuts aSuffix off the end of aText when it ends with it (case-sensitive);
// an empty suffix always matches.
bool TryRemoveSuffix(TText& aText, TTextView aSuffix);
// aText without aPrefix when it starts with it, ignoring case.
TText RemovePrefixIgnoreCase(TTextView aText, TTextView aPrefix);
// For names like "A.001": at least four characters, "." fourth from the
// end and three decimal digits above 0 after it; aBase is the rest.
bool TrySplitNumberSuffix(TTextView aName, TText& aBase, int32_t& aNumber);

// The text before the first aSeparator, removed from aSource together with
// the separator; without one (or with an empty separator) all of aSource,
// which is left empty.
TText CutToken(TText& aSource, TTextView aSeparator);
// The same, for the character-database parsers.
TText CutField(TText& aSource, TTextView aSeparator);
// The parts before and after the first aSeparator; false and both empty without one.
bool TrySplitAtSeparator(TTextView aText, TTextView aSeparator, TText& aLeft, TText& aRight);

}  // namespace glyphtide
