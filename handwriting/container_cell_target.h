// The glyph target of a generation run: each traced cell becomes a new
// glyph of the font container, its contours in the default-master layer,
// mapped to the cell's code point.
#pragma once

#include "foundation/exceptions.h"
#include "handwriting/page_cells.h"

namespace glyphtide {

class TFontContainer;

class TContainerCellTarget : public ICellGlyphTarget {
 public:
  GLYPHTIDE_EXCEPTION_CLASS(Exception)

  explicit TContainerCellTarget(TFontContainer& aFontContainer) : fFontContainer(aFontContainer) {}

  // Raises Exception when the font has no default master to hold the outline.
  void AddCellGlyph(int32_t aCodepoint, std::unique_ptr<TOutlineContours> aContours) override;

 private:
  TFontContainer& fFontContainer;
};

}  // namespace glyphtide
