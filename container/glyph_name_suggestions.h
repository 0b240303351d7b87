// What the layout model's glyph-name suggestion pass fills for one unnamed
// glyph: the container's automatic glyph naming passes its naming data
// through this interface, so the layout model needs nothing of the
// container's naming.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

#include "foundation/text.h"

namespace glyphtide {

class TGlyphContainer;

// Feature suffixes in rank order; also the feature set's choice among features.
inline constexpr std::array<const char16_t*, 24> kPreferredPrefixes = {
    u"liga", u"dlig", u"hlig", u"rlig", u"smcp", u"pcap", u"c2sc", u"c2pc", u"sups", u"subs", u"tnum", u"onum",
    u"numr", u"case", u"lnum", u"pnum", u"dnom", u"frac", u"salt", u"init", u"fina", u"medi", u"isol", u"locl"};

// The first of the preferred prefixes, "ss00".."ss99" and "cv01".."cv99"
// that equals aA or aB; aA when neither is among them.
TText PreferredFeatureSuffix(TTextView aA, TTextView aB);

// The item numbers of each subtable by the glyphs the items may suggest a
// name for, in item order, made when a subtable is first asked during one
// naming pass (the layout does not change meanwhile), so that each glyph's
// question visits its own items instead of every item.
class TGlyphNameSuggestionIndex {
 public:
  using TItemsByGlyph = std::unordered_map<const TGlyphContainer*, std::vector<int32_t>>;

  // The items of aSubTable (not owned) that may name aGlyph; aFill makes the
  // subtable's map when first asked. nullptr when none may.
  const std::vector<int32_t>* Items(const void* aSubTable, const TGlyphContainer* aGlyph,
                                    const std::function<void(TItemsByGlyph&)>& aFill);

 private:
  std::unordered_map<const void*, TItemsByGlyph> fBySubTable;
};

class IGlyphNameSuggestions {
 public:
  virtual ~IGlyphNameSuggestions() = default;
  // The pass's index; without one, subtables ask every item.
  virtual TGlyphNameSuggestionIndex* SuggestionIndex() { return nullptr; }
  // Every entry the subtables added since the last call gets aSuffix.
  virtual void SetSuffix(TTextView aSuffix) = 0;
  virtual void SortByPreferredPrefix() = 0;
};

}  // namespace glyphtide
