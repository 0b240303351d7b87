/*
 * Compares table tags with a short fixed list. The search through a font's unknown tables stops at
 * the first tag not on that list, so an unfamiliar tag counts as holding glyph indexes.
 */
#include "fontio/export_kept_tables.h"

#include <string_view>

#include "container/font_container.h"

namespace glyphtide {

namespace {

constexpr std::string_view kTablesWithoutGlyphIndexes[] = {"ltag", "trak", "feat", "fdsc", "FFTM"};

}  // namespace

bool HoldsNoGlyphIndex(const TTag& aTag) {
  for (std::string_view tag : kTablesWithoutGlyphIndexes)
    if (TTag(tag) == aTag) return true;
  return false;
}

bool KeepsTableWithGlyphIndexes(TFontContainer& aFont) {
  for (const auto& table : aFont.UnknownTables())
    if (!HoldsNoGlyphIndex(table->TableTag())) return true;
  return false;
}

}  // namespace glyphtide
