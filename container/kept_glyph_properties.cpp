#include "container/kept_glyph_properties.h"

#include "outline/outline_base.h"
#include "outline/outline_metrics.h"

namespace glyphtide {

bool TKeptGlyphPart::Holds(const TGlyphContainer& aGlyph) const {
  return Glyph == &aGlyph && Outline->ChangeCount() == OutlineChanges &&
         Outline->SizeOfInstructions() == Part.Instructions && Metrics->HorizontalOffset() == HorizontalOffset &&
         Metrics->ValueAW() == AdvanceWidth && Metrics->VerticalOffset() == VerticalOffset &&
         Metrics->ValueAH() == AdvanceHeight;
}

void TKeptGlyphParts::Prepare(const TKeptPartsStamp& aStamp, int32_t aCount) {
  if (!(Stamp == aStamp)) Parts.clear();
  Stamp = aStamp;
  Parts.resize(static_cast<size_t>(aCount));
}

}  // namespace glyphtide
