#include "outline/contour_pair_collection.h"

#include "geometry/contour_pairs.h"
#include "geometry/coordinate_list.h"
#include "outline/box_pairs.h"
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

// Paths whose boxes do not meet neither cross nor nest: only the pairs the
// box sweep finds are tested, in the order of the full pairwise walk.
void CollectContourPairs(const TOutlineElements& aElements, TContourPairs& aPairs, TElementSelection* aOverlapping) {
  std::vector<TDoubleRect> boxes;
  boxes.reserve(static_cast<size_t>(aElements.Count()));
  for (int32_t i = 0; i < aElements.Count(); ++i) {
    const TOutlinePath* path = aElements[i]->AsPath();
    boxes.push_back(path ? path->Contour().CalculateFullBoundingBox() : NoQueryBox());
  }
  const TBoxNeighbours neighbours = MeetingBoxNeighbours(boxes);
  for (int32_t i = 0; i < aElements.Count(); ++i) {
    const TOutlinePath* first = aElements[i]->AsPath();
    if (first == nullptr) continue;
    const TContour& a = first->Contour();
    for (const int32_t j : neighbours[static_cast<size_t>(i)]) {
      const TContour& b = aElements[j]->AsPath()->Contour();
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
