/*
 * Chooses between two feature suffixes by rank and keeps, for each subtable, a map from glyph to
 * item numbers that is filled on first request.
 */
#include "container/glyph_name_suggestions.h"

namespace glyphtide {

namespace {

// "ss00".."ss99" rank after the preferred prefixes, "cv01".."cv99" after them.
int32_t SuffixRank(TTextView aSuffix) {
  for (size_t i = 0; i < kPreferredPrefixes.size(); ++i)
    if (aSuffix == kPreferredPrefixes[i]) return static_cast<int32_t>(i);
  const int32_t numbered = static_cast<int32_t>(kPreferredPrefixes.size());
  const bool digits =
      aSuffix.size() == 4 && aSuffix[2] >= u'0' && aSuffix[2] <= u'9' && aSuffix[3] >= u'0' && aSuffix[3] <= u'9';
  if (!digits) return -1;
  const int32_t number = (aSuffix[2] - u'0') * 10 + (aSuffix[3] - u'0');
  if (aSuffix.substr(0, 2) == u"ss") return numbered + number;
  // With 24 prefixes, "ss00" ranks 24, "ss99" 123 and "cv01" 125; "cv00" has no rank.
  if (aSuffix.substr(0, 2) == u"cv" && number >= 1) return numbered + 100 + number;
  return -1;
}

}  // namespace

TText PreferredFeatureSuffix(TTextView aA, TTextView aB) {
  const int32_t rankA = SuffixRank(aA), rankB = SuffixRank(aB);
  // aB wins only with a strictly lower rank, so aA stays on a tie.
  if (rankB >= 0 && (rankA < 0 || rankB < rankA)) return TText(aB);
  return TText(aA);
}

const std::vector<int32_t>* TGlyphNameSuggestionIndex::Items(const void* aSubTable, const TGlyphContainer* aGlyph,
                                                             const std::function<void(TItemsByGlyph&)>& aFill) {
  // The entry stays even if aFill adds nothing, so a subtable is filled once. Adding further
  // subtables does not move the vectors, so returned pointers stay valid.
  auto [it, added] = fBySubTable.try_emplace(aSubTable);
  if (added) aFill(it->second);
  const auto found = it->second.find(aGlyph);
  return found == it->second.end() ? nullptr : &found->second;
}

}  // namespace glyphtide
