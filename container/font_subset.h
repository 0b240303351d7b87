// Cutting a variable font down to one of its variable-font definitions:
// pinned axes go, the others get their new range and default, masters and
// named instances outside the range go, intermediate masters appear at the
// new limits and discrete axes select one set of masters. Run on a copy.
#pragma once

#include "container/font_container.h"

namespace glyphtide {

// Raises "No masters found in subset %s" when no master is left.
void SubSet(TFontContainer& aFont, const TVFVariableFont& aVariableFont);
// The cut for user-space lists (one value per used axis, at its location
// index). Raises the discrete-axis error when discrete axes select a
// location without a master. An axis that stops varying leaves the
// coordinate lists, so the remaining axes keep their coordinates.
void SubSetToRange(TFontContainer& aFont, const TVarCoordinates& aMinimum, const TVarCoordinates& aDefault,
                   const TVarCoordinates& aMaximum);

}  // namespace glyphtide
