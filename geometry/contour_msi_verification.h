// A check of a boolean operation's result against its source: every edge
// of the result must separate a filled side from an empty one, where the
// fill is the operation applied to the winding of the source contours.
#pragma once

#include "fontdata/font_enums.h"
#include "geometry/outline_contours.h"

namespace glyphtide {

class TContourMSI;
class TContourMSIList;

bool ResultBoundsSourceFill(const TOutlineContours& aResult, const TContourMSIList& aSource, TMSIOperation aOperation);

// Whether the source is filled just inside aContour, by the majority of
// probes beside its pieces; aWinding becomes the most frequent winding
// there. False also for a contour without a direction or a piece to probe.
bool FilledInside(TContourMSI& aContour, const TContourMSIList& aSource, TMSIOperation aOperation, int32_t& aWinding);

}  // namespace glyphtide
