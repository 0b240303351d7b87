// A font of numbered glyphs ("g0" ...) with simple substitution lookups,
// subtables written to bytes and read back, the mapping a subtable gives
// as shaping applies it, and fontTools' reading of the same subtables.
#pragma once

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "container/font_container.h"
#include "layout/lookups/gsub_simple_lookup_sub.h"
#include "layout/model/feature_set.h"
#include "layout/model/feature_set_lookup.h"

namespace glyphtide::testing {

struct TSubstTestFont {
  TFontContainer font;

  explicit TSubstTestFont(int32_t aGlyphs);

  TOpenTypeFeatureSet& Set();
  TGlyphContainer* Glyph(int32_t aGlyphId);
  TGlyphClass* Single(int32_t aGlyphId);
  // A user class of the glyphs, entered in the set's class list.
  TGlyphClass* Class(std::initializer_list<int32_t> aGlyphIds);
  // A lookup of the class with one subtable.
  template <class TLookup>
  TLookup& AddLookup(const char16_t* aClassName) {
    auto* lookup = dynamic_cast<TLookup*>(Set().AddLookup(aClassName));
    lookup->AddSubTable();
    return *lookup;
  }
  // Appended to the subtable.
  TGSUBSimpleItem* AddItem(TAbstractGSUBSimpleLookupSub& aSub, std::initializer_list<TGlyphClass*> aInput,
                           std::initializer_list<TGlyphClass*> aOutput);
};

// The glyph ids of every class of the list, "[1 2] [3]".
std::string Describe(const TGlyphClassReferenceList& aClasses);
// Every item as "<input> > <output>", in list order.
std::vector<std::string> DescribeItems(const TAbstractGSUBSimpleLookupSub& aSub);

// The subtable as the writer writes it: its bytes, then the tables the
// optimiser placed behind them.
std::vector<uint8_t> WriteSubTable(TAbstractFeatureSetLookupSub& aSub);
void ReadSubTable(TAbstractFeatureSetLookupSub& aSub, const std::vector<uint8_t>& aBytes);

// The mapping of the subtable as shaping applies it, in the lines of the
// oracle script for OpenType lookup type aType.
std::vector<std::string> ModelMapping(const TAbstractGSUBSimpleLookupSub& aSub, int32_t aType);

// fontTools' mapping of every "<n>.<type>.bin" file of aFolder, by file
// name. An oracle that does not run fails the calling test.
std::map<std::string, std::vector<std::string>> FontToolsDecode(const std::filesystem::path& aFolder,
                                                                int32_t aGlyphs);
// The subtables fontTools compiles from a font into aFolder: (file, type, glyphs).
struct TExtractedSubTable {
  std::string File;
  int32_t Type = 0;
  int32_t Glyphs = 0;
};
std::vector<TExtractedSubTable> FontToolsExtract(const std::filesystem::path& aFont,
                                                 const std::filesystem::path& aFolder);

}  // namespace glyphtide::testing
