// A check of a boolean operation's result against its source: every edge
// of the result must separate a filled side from an empty one, where the
// fill is the operation applied to the winding of the source contours.
#pragma once

#include "fontdata/font_enums.h"
#include "geometry/outline_contours.h"

namespace glyphtide {

class TContourMSIList;

bool ResultBoundsSourceFill(const TOutlineContours& aResult, const TContourMSIList& aSource, TMSIOperation aOperation);

}  // namespace glyphtide
