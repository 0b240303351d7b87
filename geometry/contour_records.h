// Small records shared by the contour operations and their visitors.
#pragma once

#include <cstdint>

#include "geometry/geometry_types.h"

namespace glyphtide {

class TContour;

enum class TPointLocation : uint8_t { plUndefined, plSame, plAbove, plBelow };
using enum TPointLocation;

struct TInflectionItem {
  bool Found = false;
  int32_t Index = 0;  // segment index
  double T = 0;       // curve parameter

  void Init() { Found = false; }
};

struct TBoundingRects {
  TDoubleRect BoundingBoxPoint;
  TDoubleRect BoundingBoxInk;
  TDoubleRect BoundingBoxOn;
  TDoubleRect BoundingBoxRevSlanted;

  void Init() { *this = {}; }
};

// The result of comparing two contours for interpolation.
struct TComparedContours {
  bool Valid = true;
  bool SameDirection = true;
  int32_t StartIndex = 0;
  double Score = 0;

  void Init() { *this = {}; }
  // The sum of the distances between the points of aContour1, taken
  // relative to aReference1, and their mapped points of aContour2, relative
  // to aReference2; -1 unless both have the same, non-zero count.
  double CalcDistance(const TContour& aContour1, const TContour& aContour2, const TCoordinatePoint& aReference1,
                      const TCoordinatePoint& aReference2) const;
  // The index of aContour's point that point aIndex maps to, not yet cyclic.
  int64_t MappedIndex(int32_t aIndex) const {
    return SameDirection ? int64_t{StartIndex} + aIndex : int64_t{StartIndex} - aIndex;
  }
};

// A point and whether the outline runs smoothly through it.
struct TPointInfo {
  TCoordinatePoint Coordinate;
  bool OnCurve = false;
  bool IsSmooth = false;
};

// One step of the redundant-point search.
struct TRedundantRun {
  bool Found = false;            // a run of redundant points follows the start point
  bool SameRoundedEnds = false;  // the run's ends round to the same integer point
  bool ReachedStop = false;      // the stop index was reached, or there is no on-curve point
  int32_t StartIndex = 0;
  int32_t EndIndex = 0;

  void Reset() { Found = SameRoundedEnds = ReachedStop = false; }
};

}  // namespace glyphtide
