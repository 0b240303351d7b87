// A feature set filled with the lookup doubles, and fontTools' reading of
// the tables written.
#pragma once

#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "container/font_container.h"
#include "layout/model/feature_set_object.h"
#include "layout/model/table_lookup_bases.h"
#include "layout/tables/coverage_table.h"
#include "layout/tables/tests/test_layout_lookups.h"

namespace glyphtide::testing {

// Big-endian words as bytes, and bytes read back as words.
std::vector<uint8_t> Words(std::initializer_list<uint32_t> aWords);
std::vector<uint32_t> WordsOf(const std::vector<uint8_t>& aBytes);

// A font of aGlyphs empty glyphs whose feature set the tests fill.
class TLayoutTestFont {
 public:
  explicit TLayoutTestFont(int32_t aGlyphs);
  TFontContainer& Font() { return fFont; }
  TOpenTypeFeatureSet& Set() { return fFont.FeatureSet(); }

  // A lookup appended to the set's list.
  TTestPairLookup& AddPairLookup(TTextView aName);
  TTestSingleSubstLookup& AddSingleSubstLookup(TTextView aName);
  TTestPairSub& AddPairSub(TTestPairLookup& aLookup, std::vector<TTestPair> aPairs);
  // The lookup under the feature in the script's default language system.
  void AddToFeature(uint32_t aScript, uint32_t aFeature, TAbstractFeatureSetLookup& aLookup);
  TGlyphClass& AddClass(std::initializer_list<int32_t> aGlyphs);

 private:
  TFontContainer fFont;
};

// Pairs (g, g+1) with value -(g % 50) - 1 for first glyphs aFirst..aLast.
std::vector<TTestPair> ChainPairs(TGlyphID aFirst, TGlyphID aLast);

// fontTools' lines (layout_summary.py) of bare tables over aGlyphs glyphs,
// or of a whole font file; an oracle failure is a test failure.
std::vector<std::string> FontToolsSummary(int32_t aGlyphs, const std::vector<std::pair<std::string, std::vector<uint8_t>>>& aTables);
std::vector<std::string> FontToolsSummary(const std::string& aFontFile);

// The lines layout_summary.py prints for pairs of a format-1 subtable.
std::vector<std::string> PairLines(const std::vector<TTestPair>& aPairs);

}  // namespace glyphtide::testing
