// A font of numbered glyphs with a pair lookup, the subtable written to
// bytes and read back, and fontTools' reading of PairPos bytes.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "container/font_container.h"
#include "layout/lookups/gpos_pair_lookup.h"
#include "layout/model/glyph_class.h"

namespace glyphtide::testing {

// Per glyph pair: first glyph's XPlacement, YPlacement, XAdvance,
// YAdvance, then the second glyph's.
using TPairValues = std::array<int32_t, 8>;
using TPairMap = std::map<std::pair<int32_t, int32_t>, TPairValues>;

struct TPairTestFont {
  TFontContainer font;
  TGPOSPairLookup* lookup = nullptr;

  // aGlyphs glyphs named "g0" ..., one default master, a pair lookup with
  // aSubTables subtables.
  explicit TPairTestFont(int32_t aGlyphs, int32_t aSubTables = 1);

  TOpenTypeFeatureSet& Set();
  TGPOSPairLookupSub& Sub(int32_t aIndex = 0);
  TGlyphClass* Single(int32_t aGlyphId);
  // A user class of the glyphs, entered in the set's class list.
  TGlyphClass* Class(std::initializer_list<int32_t> aGlyphIds);
  TGlyphClass* Class(const std::vector<int32_t>& aGlyphIds);
  // Appended to the subtable; values of the default master.
  TGPOSPair* AddPair(TGPOSPairLookupSub& aSub, TGlyphClass* aFirst, TGlyphClass* aSecond, int16_t aXAdvance,
                     int16_t aSecondXPlacement = 0);
};

// The subtable as the GPOS writer writes it: its bytes, then the tables the
// optimiser placed behind them.
std::vector<uint8_t> WriteSubTable(TGPOSPairLookupSub& aSub);
// A fresh subtable of aFont's lookup filled from aBytes at aOffset.
void ReadSubTable(TGPOSPairLookupSub& aSub, const std::vector<uint8_t>& aBytes, int64_t aOffset = 0);
// Every glyph pair of the model with its values; the first pair of the
// list that holds a glyph pair decides, as in shaping.
TPairMap ModelMap(const TGPOSPairLookupSub& aSub);
// fontTools' map of the subtable at aOffset of the bytes; aClass2Zero
// counts the records of second class 0 that hold a value. An oracle that
// does not run fails the calling test.
TPairMap FontToolsMap(const std::vector<uint8_t>& aBytes, int64_t aOffset, int32_t aGlyphs, int32_t* aClass2Zero = nullptr);
std::string OracleScript();

}  // namespace glyphtide::testing
