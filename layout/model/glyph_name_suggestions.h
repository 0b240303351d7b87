// What the layout model's glyph-name suggestion pass fills for one unnamed
// glyph: the container's automatic glyph naming passes its naming data
// through this interface, so the layout model needs nothing of the
// container's naming.
#pragma once

#include <array>

#include "foundation/text.h"

namespace glyphtide {

// Feature suffixes in rank order; also the feature set's choice among features.
inline constexpr std::array<const char16_t*, 24> kPreferredPrefixes = {
    u"liga", u"dlig", u"hlig", u"rlig", u"smcp", u"pcap", u"c2sc", u"c2pc", u"sups", u"subs", u"tnum", u"onum",
    u"numr", u"case", u"lnum", u"pnum", u"dnom", u"frac", u"salt", u"init", u"fina", u"medi", u"isol", u"locl"};

// The first of the preferred prefixes, "ss00".."ss99" and "cv01".."cv99"
// that equals aA or aB; aA when neither is among them.
TText PreferredFeatureSuffix(TTextView aA, TTextView aB);

class IGlyphNameSuggestions {
 public:
  virtual ~IGlyphNameSuggestions() = default;
  // Every entry the subtables added since the last call gets aSuffix.
  virtual void SetSuffix(TTextView aSuffix) = 0;
  virtual void SortByPreferredPrefix() = 0;
};

}  // namespace glyphtide
