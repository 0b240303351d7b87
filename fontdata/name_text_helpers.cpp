/*
 * Cuts names and delimited texts apart at suffixes, prefixes, number endings and separators. The
 * functions share no state; a Try function reports a match in its result and hands the pieces back
 * through its reference parameters. Repeated CutToken calls walk through a delimited text, as each
 * call shortens its source.
 */
#include "fontdata/name_text_helpers.h"

namespace glyphtide {

bool TryRemoveSuffix(TText& aText, TTextView aSuffix) {
  if (!EndsWith(aText, aSuffix)) return false;
  aText.resize(aText.size() - aSuffix.size());
  return true;
}

TText RemovePrefixIgnoreCase(TTextView aText, TTextView aPrefix) {
  if (aPrefix.empty() || aText.size() < aPrefix.size()) return TText(aText);
  if (!SameText(aText.substr(0, aPrefix.size()), aPrefix)) return TText(aText);
  return TText(aText.substr(aPrefix.size()));
}

bool TrySplitNumberSuffix(TTextView aName, TText& aBase, int32_t& aNumber) {
  // The size test comes first because size() - 4 would wrap around for a shorter name. "A.001"
  // gives "A" and 1, ".001" gives an empty base and 1; a refused name leaves both outputs
  // untouched.
  if (aName.size() < 4 || aName[aName.size() - 4] != u'.') return false;
  int32_t number = 0;
  for (size_t i = aName.size() - 3; i < aName.size(); ++i) {
    if (aName[i] < u'0' || aName[i] > u'9') return false;
    number = number * 10 + (aName[i] - u'0');
  }
  if (number <= 0) return false;
  aBase = TText(aName.substr(0, aName.size() - 4));
  aNumber = number;
  return true;
}

TText CutToken(TText& aSource, TTextView aSeparator) {
  const size_t position = aSeparator.empty() ? TText::npos : aSource.find(aSeparator);
  TText token;
  if (position == TText::npos) {
    // The swap hands over the last token and empties aSource, so a trailing separator ("a,")
    // leaves the same empty source as no separator ("a").
    token.swap(aSource);
    return token;
  }
  token = aSource.substr(0, position);
  aSource.erase(0, position + aSeparator.size());
  return token;
}

TText CutField(TText& aSource, TTextView aSeparator) { return CutToken(aSource, aSeparator); }

bool TrySplitAtSeparator(TTextView aText, TTextView aSeparator, TText& aLeft, TText& aRight) {
  const size_t position = aSeparator.empty() ? TText::npos : aText.find(aSeparator);
  if (position == TText::npos) {
    aLeft.clear();
    aRight.clear();
    return false;
  }
  aLeft = TText(aText.substr(0, position));
  aRight = TText(aText.substr(position + aSeparator.size()));
  return true;
}

}  // namespace glyphtide
