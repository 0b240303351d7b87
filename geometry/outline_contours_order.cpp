// The nesting order of the contours of an outline: containers before the
// contours inside them.
#include <algorithm>
#include <vector>

#include "geometry/contour_pairs.h"
#include "geometry/contour_selection.h"
#include "geometry/outline_contours.h"

namespace glyphtide {

namespace {

// Runs against the usual direction of its curve kind, by the cached
// direction.
bool IsHole(const TContour& aContour) {
  return aContour.ContourDirectionTmp() ==
         (aContour.BezierCurve() == bcQuadraticTTF ? cdCounterClockwise : cdClockwise);
}

// aInner has a point away from the touching points that lies strictly
// inside aOuter.
bool LiesInside(const TContour& aInner, const TContour& aOuter, const TCoordinateList& aTouching) {
  TCoordinatePoint point;
  return aInner.GetPointNotInList(aTouching, point) && aOuter.PointInContourInternally(point, 0);
}

}  // namespace

void TOutlineContours::FindContourPairs(TContourPairs& aPairs, TContourSelection* aSelection) const {
  for (int32_t i = 0; i < Count(); ++i) {
    const TContour& ci = *Items(i);
    for (int32_t j = i + 1; j < Count(); ++j) {
      const TContour& cj = *Items(j);
      TCoordinateList touching;
      if (ci.OverlapsWithContourInternaly(cj, false, nullptr, &touching)) {
        if (aSelection) {
          aSelection->AddSelection(i);
          aSelection->AddSelection(j);
        }
        const bool hi = IsHole(ci), hj = IsHole(cj);
        if (hj && !hi) aPairs.AddPair(&ci, &cj, cmThroughDir);
        if (hi && !hj) aPairs.AddPair(&cj, &ci, cmThroughDir);
        if (!hi && !hj) {
          aPairs.AddPair(&cj, &ci, cmThroughMaybe);
          aPairs.AddPair(&ci, &cj, cmThroughMaybe);
        }
      } else if (LiesInside(cj, ci, touching)) {
        aPairs.AddPair(&cj, &ci, cmInside);
      } else if (LiesInside(ci, cj, touching)) {
        aPairs.AddPair(&ci, &cj, cmInside);
      }
    }
  }
  aPairs.FixCertains();
}

void TOutlineContours::OrderBySVG() {
  TContourPairs pairs;
  FindContourPairs(pairs, nullptr);
  // The contours in their present order; placed ones leave the list.
  std::vector<const TContour*> open;
  for (const auto& contour : fItems) open.push_back(contour.get());
  const auto moveToFront = [&](const TContour* aContour) {
    const auto it = std::find_if(fItems.begin(), fItems.end(), [&](const auto& c) { return c.get() == aContour; });
    std::rotate(fItems.begin(), it, it + 1);
  };
  while (!open.empty()) {
    std::vector<const TContour*> placed;
    for (const TContour* contour : open)
      if (!pairs.SecondContains(contour)) placed.push_back(contour);
    // Pairs that never settle (every open contour contains another) would
    // keep the loop going: the rest keep their order.
    if (placed.empty()) break;
    for (const TContour* contour : placed) {
      moveToFront(contour);
      pairs.MarkForRemovalFirstContains(contour);
    }
    std::erase_if(open, [&](const TContour* c) { return std::find(placed.begin(), placed.end(), c) != placed.end(); });
    pairs.RemoveMarked();
  }
}

}  // namespace glyphtide
