// What one glyph's recommended sort name was worked out from, kept with the
// name and its compact key, so a sort of a font whose glyphs did not change
// takes the keys as they are. Filled and checked by
// TFontContainer::CalcRecommendedSortNames (font_container_glyph_order.cpp).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "fontdata/font_enums.h"
#include "foundation/text.h"

namespace glyphtide {

class TFontContainer;
class TGlyphContainer;

struct TRecommendedSortCache {
  // A glyph of the font whose code point the key was built from, as read.
  struct TSource {
    const TGlyphContainer* Glyph = nullptr;
    int32_t Codepoint = -1;
    TGlyphOpenTypeType OTType = gotAuto;
  };

  // Where the glyph stood when the font's glyph list was last seen whole:
  // the font, that look's number (0: never) and the place in the list.
  const TFontContainer* Font = nullptr;
  uint64_t ListEpoch = 0;
  int32_t Position = -1;
  // The glyph's own state the key was built from.
  bool Valid = false;
  TText Name;
  int32_t Codepoint = -1;
  TGlyphOpenTypeType OTType = gotAuto;
  const void* UnicodeData[2] = {nullptr, nullptr};  // the script and character tables read
  // An unmapped glyph's key comes from other glyphs found by name (and may
  // hold its own index): it holds only while the glyph list is the same.
  bool FromOtherGlyphs = false;
  std::vector<TSource> Sources;
  TText Key;               // RecommendedSortKey
  int32_t GlyphIndex = -1;  // the index SortName was built with
  TText SortName;          // RecommendedSortName
  std::string CompactKey;
};

}  // namespace glyphtide
