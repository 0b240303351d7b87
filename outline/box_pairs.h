// Which boxes of a list meet: the pre-filter of the pairwise outline checks.
// Elements whose boxes do not meet can neither cross nor nest nor be equal,
// so a sweep over the boxes sorted by their left edge finds the few pairs
// worth testing.
#pragma once

#include <cstdint>
#include <vector>

#include "fontdata/double_rect.h"

namespace glyphtide {

// For every box, the indexes of the later boxes that meet it, ascending.
using TBoxNeighbours = std::vector<std::vector<int32_t>>;

// The box of nothing: it meets no box and unites as nothing.
TDoubleRect NoQueryBox();
bool IsNoQueryBox(const TDoubleRect& aBox);
TDoubleRect UniteQueryBoxes(const TDoubleRect& aFirst, const TDoubleRect& aSecond);
// Boxes meet when they overlap or lie within aMargin of each other.
bool QueryBoxesMeet(const TDoubleRect& aFirst, const TDoubleRect& aSecond, double aMargin);
// aMargin 1 also pairs boxes of contours equal after rounding to integers.
TBoxNeighbours MeetingBoxNeighbours(const std::vector<TDoubleRect>& aBoxes, double aMargin = 1.0);

}  // namespace glyphtide
