/*
 * Keeps one fixed list of variation axes and looks up an axis name by its tag. The list is built
 * on the first call of KnownAxes and then shared by all callers.
 */
#include "fontdata/known_axes.h"

#include <vector>

namespace glyphtide {

std::span<const TAxisRecord> KnownAxes() {
  // A function-local static is initialised once, even with several threads, and lives until the
  // program ends, so the returned span stays valid. Rows are ordered by name, not by tag; a new
  // axis belongs at its alphabetical place.
  static const std::vector<TAxisRecord> axes = {
      {false, "YTAS", u"Ascender Height", u""},
      {false, "BNCE", u"Bounce", u""},
      {false, "CASL", u"Casual", u""},
      {false, "XTRA", u"Counter Width", u""},
      {false, "CRSV", u"Cursive", u""},
      {false, "YTDE", u"Descender Depth", u""},
      {false, "EHLT", u"Edge Highlight", u""},
      {false, "ELGR", u"Element Grid", u""},
      {false, "ELSH", u"Element Shape", u""},
      {false, "EDPT", u"Extrusion Depth", u""},
      {false, "YTFI", u"Figure Height", u""},
      {false, "FILL", u"Fill", u""},
      {false, "FLAR", u"Flare", u""},
      {false, "GRAD", u"Grade", u""},
      {false, "HEXP", u"Hyper Expansion", u""},
      {false, "INFM", u"Informality", u""},
      {true, "ital", u"Italic", u""},
      {false, "YTLC", u"Lowercase Height", u""},
      {false, "MONO", u"Monospace", u""},
      {false, "MORF", u"Morph", u""},
      {true, "opsz", u"Optical Size", u""},
      {false, "XROT", u"Rotation in X", u""},
      {false, "YROT", u"Rotation in Y", u""},
      {false, "ZROT", u"Rotation in Z", u""},
      {false, "ROND", u"Roundness", u""},
      {false, "SHRP", u"Sharpness", u""},
      {true, "slnt", u"Slant", u""},
      {false, "SOFT", u"Softness", u""},
      {false, "SPAC", u"Spacing", u""},
      {false, "XOPQ", u"Thick Stroke", u""},
      {false, "YOPQ", u"Thin Stroke", u""},
      {false, "YTUC", u"Uppercase Height", u""},
      {false, "YELA", u"Vertical Element Alignment", u""},
      {false, "VOLM", u"Volume", u""},
      {true, "wght", u"Weight", u""},
      {true, "wdth", u"Width", u""},
      {false, "WONK", u"Wonky", u""},
      {false, "XTFI", u"X transparent figures", u""},
      {false, "YEAR", u"Year", u""},
  };
  return axes;
}

// Searches row by row, because the name order rules out a binary search by tag. aName is
// overwritten in either case, so a caller cannot keep a default in it.
bool TryGetAxisTagName(const TTag& aTag, TText& aName) {
  for (const TAxisRecord& axis : KnownAxes()) {
    if (axis.Tag == aTag) {
      aName = axis.Name;
      return true;
    }
  }
  aName.clear();
  return false;
}

}  // namespace glyphtide
