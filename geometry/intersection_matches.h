// Collectors of the crossings found for one curve/segment or curve/curve
// pair, and the result record of a curve/circle search.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "geometry/coordinate_list.h"

namespace glyphtide {

struct TIntersectingMatchLineBezier {
  TCoordinatePoint CrossPoint;
  double CrossT = 0;  // parameter on the curve

  // Parameters within 0.01 and points less than 0.01 apart in X and in Y.
  bool IsEqual(const TIntersectingMatchLineBezier& aOther) const;
};

// Keeps at most three crossings in ascending CrossT order: the first and
// the last along the curve and one between.
class TIntersectingLineBezier {
 public:
  std::vector<TIntersectingMatchLineBezier> Match;

  void AddMatch(double aCrossT, const TCoordinatePoint& aCrossPoint);
  bool Exists(double aCrossT, const TCoordinatePoint& aCrossPoint) const;
  // Deletes every entry within 0.001 of a point of aExcludes (may be null).
  void Exclude(const TCoordinateList* aExcludes);
  void Consolidate(bool aOnlyHeadOrTail);
  bool FoundIt() const { return !Match.empty(); }
};

struct TIntersectingMatchBeziers {
  TCoordinatePoint CrossPoint;
  double CrossT1 = 0;  // parameter on the first curve
  double CrossT2 = 0;  // parameter on the second curve
  double Score = 0;    // CrossT1 · CrossT2

  bool IsEqual(const TIntersectingMatchBeziers& aOther) const;
};

class TIntersectingBeziers {
 public:
  std::vector<TIntersectingMatchBeziers> Match;

  void AddMatch(double aCrossT1, double aCrossT2, const TCoordinatePoint& aCrossPoint);
  bool Exists(double aCrossT1, double aCrossT2, const TCoordinatePoint& aCrossPoint) const;
  void Exclude(const TCoordinateList* aExcludes);
  void Consolidate(bool aOnlyHeadOrTail);
  bool FoundIt() const { return !Match.empty(); }
};

struct TIntersectingDataMatch {
  double T = 0;         // curve parameter
  double Distance = 0;  // how far the point's distance to the centre differs from the radius
  TCoordinatePoint Point;
};

struct TIntersectingData {
  int32_t NumberOfMatches = 0;  // 0..4
  std::array<TIntersectingDataMatch, 4> Match{};
};

}  // namespace glyphtide
