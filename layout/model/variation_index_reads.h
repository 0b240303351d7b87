// Internal: the VariationIndex tables of a variable font's GPOS and GDEF
// (deltaSetOuterIndex, deltaSetInnerIndex, deltaFormat 0x8000) resolved
// against the font's item variation store: the masters at the locations of
// their regions and the deltas there. A damaged index warns and leaves the
// default value.
#pragma once

#include <cstdint>
#include <vector>

#include "fontdata/font_reader.h"
#include "foundation/text.h"

namespace glyphtide {

class TFontContainer;
class TFontMaster;

namespace variation_index_reads {

struct TVariationIndex {
  bool Present = false;
  uint16_t Outer = 0xFFFF;
  uint16_t Inner = 0xFFFF;
};

// The table at aOffset of aWindow (0: none). A hinting Device table gives
// none; a table past the window warns, naming aTable, and gives none.
TVariationIndex ReadAt(const TFontReader& aWindow, uint32_t aOffset, TTextView aTable);

// Whether the font's store holds the index's row; warns, naming aTable,
// when it does not (no store, or an index past it).
bool Resolvable(const TFontContainer& aFont, const TVariationIndex& aIndex, TTextView aTable);

// The masters at the start, peak and end tuples of the regions of the
// index's data subtable, each once, forced in the font (new masters where
// it has none); appended to aMasters unless already there.
void ForceMasters(TFontContainer& aFont, const TVariationIndex& aIndex, std::vector<TFontMaster*>& aMasters);

// The index's delta at the master's location; 0 for an absent index.
int32_t DeltaAt(const TFontContainer& aFont, const TFontMaster& aMaster, const TVariationIndex& aIndex);

// A base value plus a delta, kept to int16.
int16_t AddClamped(int32_t aValue, int32_t aDelta);

// While one lives on a thread, each kind of warning above is given once
// there (a read of one table); scopes nest.
class TWarnOnceScope {
 public:
  TWarnOnceScope();
  ~TWarnOnceScope();
  TWarnOnceScope(const TWarnOnceScope&) = delete;
  TWarnOnceScope& operator=(const TWarnOnceScope&) = delete;

 private:
  uint32_t fOuterWarned;
  bool fOuterActive;
};

}  // namespace variation_index_reads
}  // namespace glyphtide
