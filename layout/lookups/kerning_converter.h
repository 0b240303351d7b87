// The legacy 'kern' table and the layout model: a table's pairs become one
// GPOS pair adjustment lookup "KerningFromKernTable" (KernToGPOS), and the
// plain x-advance kerning of a set's pair lookups becomes a table's pairs
// (GPOSToKern). That lookup left out of every feature is the font's 'kern'
// table kept beside a GPOS that kerns (KeptKernTable), written back by
// glyph (KeptLookupToKern). Only the font's default master is looked at.
#pragma once

#include <cstdint>

#include "foundation/exceptions.h"

namespace glyphtide {

class TGPOSPairLookup;
class TOpenTypeFeatureSet;
class TTableKern;

class TKerningConverter : public TObjectEx {
 public:
  static constexpr char16_t kLookupName[] = u"KerningFromKernTable";

  static uint32_t GetLogTag();

  // Appends a pair lookup named kLookupName of one subtable with a pair of
  // single-glyph classes per table pair, in table order, the value as the
  // first glyph's x advance at the default master. No feature names it yet.
  // Pairs naming a glyph the font lacks are skipped with one warning.
  TGPOSPairLookup* KernToGPOS(TOpenTypeFeatureSet& aFeatureSet, const TTableKern& aKernTable);
  // Replaces the table's pairs by the glyph pairs of every pair lookup that
  // a feature reaches (once each), from subtables that move only the first
  // glyph's x advance; pairs of value 0 and glyphs without a code point
  // above 0 are left out, repeated pairs once. What does not fit the table
  // is dropped with one warning.
  void GPOSToKern(const TOpenTypeFeatureSet& aFeatureSet, TTableKern& aKernTable);

  // The pair lookup named kLookupName when no feature or lookup reaches
  // it (the set's reference counts are worked out again), else nullptr.
  static TGPOSPairLookup* KeptKernTable(TOpenTypeFeatureSet& aFeatureSet);
  // The distinct glyph pairs of aLookup (within the same expansion limit
  // as the writing).
  static int32_t GlyphPairCount(const TGPOSPairLookup& aLookup);
  // Replaces the table's pairs by every glyph pair of aLookup with the
  // first glyph's x advance (0 included), by the glyphs' indexes; repeated
  // pairs once (the first). What does not fit the table is dropped with
  // one warning. Returns the distinct glyph pairs (as GlyphPairCount).
  int32_t KeptLookupToKern(const TGPOSPairLookup& aLookup, TTableKern& aKernTable);
};

}  // namespace glyphtide
