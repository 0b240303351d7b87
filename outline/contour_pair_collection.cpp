#include "outline/contour_pair_collection.h"

#include "geometry/contour_pairs.h"
#include "geometry/coordinate_list.h"
#include "outline/element_selection.h"
#include "outline/outline_elements.h"

namespace glyphtide {

namespace {

// A point of aInner that is no touching point lies strictly inside aOuter.
bool InsideBeyondTouching(const TContour& aInner, const TContour& aOuter, const TCoordinateList& aTouching) {
  TCoordinatePoint point;
  return aInner.GetPointNotInList(aTouching, point) && aOuter.PointInContourInternally(point, 0);
}

}  // namespace

void CollectContourPairs(const TOutlineElements& aElements, TContourPairs& aPairs, TElementSelection* aOverlapping) {
  for (int32_t i = 0; i < aElements.Count(); ++i) {
    const TOutlinePath* first = aElements[i]->AsPath();
    if (first == nullptr) continue;
    const TContour& a = first->Contour();
    for (int32_t j = i + 1; j < aElements.Count(); ++j) {
      const TOutlinePath* second = aElements[j]->AsPath();
      if (second == nullptr) continue;
      const TContour& b = second->Contour();
      TCoordinateList touching;
      if (a.OverlapsWithContourInternaly(b, false, nullptr, &touching)) {
        if (aOverlapping != nullptr) {
          aOverlapping->AddSelection(i);
          aOverlapping->AddSelection(j);
        }
        aPairs.AddPair(&b, &a, cmThroughMaybe);
        aPairs.AddPair(&a, &b, cmThroughMaybe);
      } else if (InsideBeyondTouching(b, a, touching)) {
        aPairs.AddPair(&b, &a, cmInside);
      } else if (InsideBeyondTouching(a, b, touching)) {
        aPairs.AddPair(&a, &b, cmInside);
      }
    }
  }
  aPairs.FixCertains();
}

}  // namespace glyphtide
