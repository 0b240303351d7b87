// The validation lists of one layer's outline: self-intersections, crossing
// members, duplicate knots, missing extremes, redundant and suspicious
// points, short paths, wrong directions, overlapping paths, duplicate and
// empty and scaled members, duplicate paths. A list is worked out on its
// first read after creation or Invalidate and kept until the next
// Invalidate; each check fills only its own lists, so a reader that needs
// one list (overlap removal) pays for one check, and every list reads as one
// calculation of all of them gives.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <utility>

#include "foundation/exceptions.h"
#include "geometry/coordinate_list.h"
#include "geometry/point_selection.h"
#include "outline/element_selection.h"

namespace glyphtide {

class TOutlineBase;

class TOutlineIssues : public TObjectEx {
 public:
  // Process-wide settings of the checks, read at each calculation.
  static inline bool ExtremesLocal = false;
  static inline bool RedundantAllowOnCurveDiagonals = false;
  static inline bool RedundantAllowOffCurveDiagonals = false;
  static inline double RedundantMaximumOnCurveDistance = 0;
  static inline double RedundantMaximumOffCurveDistance = 0;

  // aOutline: the owner layer's outline, asked at each calculation.
  explicit TOutlineIssues(std::function<const TOutlineBase&()> aOutline) : fOutline(std::move(aOutline)) {}
  TOutlineIssues(const TOutlineIssues&) = delete;
  TOutlineIssues& operator=(const TOutlineIssues&) = delete;

  // Every list not current and empty.
  void Invalidate();
  // How many checks ran since creation (each check is one outline operation).
  int64_t ChecksRun() const { return fChecksRun; }

  // Each read first runs the check of its list when it is not current. An
  // exception of the check passes to the reader; its lists stay empty and
  // not current.
  const TElementSelection& IntersectingElements();
  const TCoordinateList& IntersectingContoursPoints();
  const TElementSelection& IntersectingComponents();
  const TCoordinateList& IntersectingComponentsPoints();
  const TPointSelection& DuplicateKnots();
  const TCoordinateList& OffCurveExtremePoints();
  const TPointSelection& RedundantPoints();
  const TPointSelection& SuspiciousPoints();
  const TElementSelection& OneAndTwoPointsContours();
  const TElementSelection& ContoursWrongDirection();
  const TElementSelection& ContoursOverlapping();
  const TElementSelection& DuplicateGlyphs();
  const TElementSelection& EmptyComposites();
  const TElementSelection& ScaledComponents();
  const TElementSelection& DuplicateContours();

 private:
  // The checks, one per group of lists. The overlapping paths come out of
  // the direction check as well; alone they need only the contour pairs.
  enum TCheck : uint8_t {
    ckIntersections,
    ckKnots,
    ckExtremes,
    ckRedundant,
    ckShortPaths,
    ckOverlapping,
    ckDirections,
    ckDuplicateGlyphs,
    ckEmptyComposites,
    ckScaledComponents,
    ckDuplicateContours,
    ckCount
  };
  void Ensure(TCheck aCheck);
  void RunCheck(TCheck aCheck, const TOutlineBase& aOutline);
  void ClearCheck(TCheck aCheck);

  std::function<const TOutlineBase&()> fOutline;
  std::array<bool, ckCount> fCurrent{};
  std::array<bool, ckCount> fRunning{};
  int64_t fChecksRun = 0;
  TElementSelection fIntersectingElements;
  TCoordinateList fIntersectingContoursPoints;
  TElementSelection fIntersectingComponents;
  TCoordinateList fIntersectingComponentsPoints;
  TPointSelection fDuplicateKnots;
  TCoordinateList fOffCurveExtremePoints;
  TPointSelection fRedundantPoints;
  TPointSelection fSuspiciousPoints;
  TElementSelection fOneAndTwoPointsContours;
  TElementSelection fContoursWrongDirection;
  TElementSelection fContoursOverlapping;
  TElementSelection fDuplicateGlyphs;
  TElementSelection fEmptyComposites;
  TElementSelection fScaledComponents;
  TElementSelection fDuplicateContours;
};

}  // namespace glyphtide
