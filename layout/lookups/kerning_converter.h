// The legacy 'kern' table and the layout model: a table's pairs become one
// GPOS pair adjustment lookup "KerningFromKernTable" (KernToGPOS), and the
// plain x-advance kerning of a set's pair lookups becomes a table's pairs
// (GPOSToKern). Only the font's default master is looked at.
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
};

}  // namespace glyphtide
