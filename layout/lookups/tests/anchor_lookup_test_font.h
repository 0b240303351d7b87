// A font of numbered glyphs "g0" ... with one default master and one lookup
// of a GPOS kind (single, cursive, mark); a subtable read from bytes and
// written back; the attachment map of the model and fontTools' map.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "container/font_container.h"
#include "layout/model/feature_set_lookup.h"

namespace glyphtide::testing {

struct TAnchorLookupFont {
  TFontContainer font;
  TAbstractFeatureSetLookup* lookup = nullptr;

  // aType: the GPOS LookupType (1, 3, 4, 5, 6).
  TAnchorLookupFont(int32_t aGlyphs, int32_t aType);

  TOpenTypeFeatureSet& Set();
  TAbstractFeatureSetLookupSub& Sub(int32_t aIndex = 0);
  int32_t Type() const { return fType; }

 private:
  int32_t fType;
};

// The subtable as the GPOS writer writes it, the optimiser's tables behind it.
std::vector<uint8_t> WriteAnchorSubTable(TAbstractFeatureSetLookupSub& aSub);
void ReadAnchorSubTable(TAbstractFeatureSetLookupSub& aSub, const std::vector<uint8_t>& aBytes, int64_t aOffset = 0);
// The lines of anchor_pos_oracle.py's decode, sorted, from the model.
std::vector<std::string> AnchorModelMap(TAnchorLookupFont& aFont, int32_t aSubIndex = 0);
// fontTools' lines; an oracle that does not run fails the calling test.
std::vector<std::string> AnchorFontToolsMap(const std::vector<uint8_t>& aBytes, int64_t aOffset, int32_t aGlyphs,
                                            int32_t aType);
std::string AnchorOracleScript();

}  // namespace glyphtide::testing
