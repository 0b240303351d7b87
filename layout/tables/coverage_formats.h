// Internal: the two Coverage formats, one file each.
#pragma once

#include "fontdata/font_reader.h"
#include "layout/tables/glyph_id_list.h"
#include "layout/tables/table_bytes.h"

namespace glyphtide::coverage {

// Read the body behind the format word and append the glyphs to aList.
void ReadFormat1Body(TFontReader& aReader, TGlyphIdList& aList, bool aStartWithSecondGlyph);
void ReadFormat2Body(TFontReader& aReader, TGlyphIdList& aList);

// Build the whole table, format word included.
TTableBytes BuildFormat1(const TGlyphIdList& aList);
TTableBytes BuildFormat2(const TGlyphIdList& aList);

}  // namespace glyphtide::coverage
