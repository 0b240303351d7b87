/*
 * Decides whether a glyph's kept property values still hold and drops them when the font-wide
 * inputs change.
 */
#include "container/kept_glyph_properties.h"

#include <cstddef>

#include "outline/outline_base.h"
#include "outline/outline_metrics.h"

namespace glyphtide {

bool TKeptGlyphPart::Holds(const TGlyphContainer& aGlyph) const {
  // Glyph is compared first, so a part that was not kept fails before its null Outline and Metrics
  // are read.
  return Glyph == &aGlyph && Outline->ChangeCount() == OutlineChanges &&
         Outline->SizeOfInstructions() == Part.Instructions && Metrics->HorizontalOffset() == HorizontalOffset &&
         Metrics->ValueAW() == AdvanceWidth && Metrics->VerticalOffset() == VerticalOffset &&
         Metrics->ValueAH() == AdvanceHeight;
}

void TKeptGlyphParts::Prepare(const TKeptPartsStamp& aStamp, int32_t aCount) {
  if (!(Stamp == aStamp)) Parts.clear();
  Stamp = aStamp;
  const size_t count = static_cast<size_t>(aCount);
  // Parts are stored by glyph index, so the surplus is cut from the end.
  if (Parts.size() > count) Parts.erase(Parts.begin() + static_cast<std::ptrdiff_t>(count), Parts.end());
  Parts.reserve(count);
}

}  // namespace glyphtide
