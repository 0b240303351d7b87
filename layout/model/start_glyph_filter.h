// The glyphs at which some subtable of a lookup may apply: the union of
// the subtables' start glyphs, so that a lookup passes over other glyphs
// in one probe. Checked once per pass against the subtables' indexes; a
// subtable that may apply anywhere makes the filter pass every glyph.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "layout/model/flat_key_map.h"

namespace glyphtide {

class TFeatureSetLookupSubList;
class TGlyphContainer;
class TScriptSegment;

class TStartGlyphFilter {
 public:
  // Makes the filter hold for aSubTables in aScriptSegment's pass.
  void Update(const TFeatureSetLookupSubList& aSubTables, const TScriptSegment& aScriptSegment);
  // The lookup passes over aGlyph: no subtable applies at it.
  bool Passes(const TGlyphContainer* aGlyph) const {
    return !fAnyGlyph && fGlyphs.Find(TFlatKeyMap::KeyOf(aGlyph)) == TFlatKeyMap::kMissing;
  }

 private:
  bool fAnyGlyph = true;
  TFlatKeyMap fGlyphs;
  // What the union was made from: per subtable its index and build stamp.
  std::vector<std::pair<const void*, uint64_t>> fSources;
};

}  // namespace glyphtide
