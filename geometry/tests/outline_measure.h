// Measuring outlines in the tests of the clean-up and conversion code:
// dense point samples of a contour's drawn outline and the largest distance
// of one sampled outline from another.
#pragma once

#include <vector>

#include "geometry/contour.h"

namespace glyphtide::testing {

// Points along every reported segment of the contour, aPerSegment + 1 per
// curve or line.
std::vector<TCoordinatePoint> SampleOutline(const TContour& aContour, int aPerSegment = 64);

// Points along a cubic, aCount + 1 of them.
std::vector<TCoordinatePoint> SampleCubic(const TBezierCubic& aCubic, int aCount = 400);

// Distance from aPoint to the polyline through aPolyline (open).
double DistanceToPolyline(const TCoordinatePoint& aPoint, const std::vector<TCoordinatePoint>& aPolyline);

// The largest distance of a point of aFrom from the polyline aTo.
double LargestDistance(const std::vector<TCoordinatePoint>& aFrom, const std::vector<TCoordinatePoint>& aTo);

// The largest distance of the points of aOld (its stored coordinates) from
// the drawn outline of aNew.
double LargestPointDeviation(const TContour& aOld, const TContour& aNew, bool aOnCurveOnly);

}  // namespace glyphtide::testing
