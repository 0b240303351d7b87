// The list's queries over decomposed views: what lies under a position or
// inside a contour, what crosses a contour or an element, and the check of
// intersecting elements.
#include <utility>
#include <vector>

#include "geometry/coordinate_list.h"
#include "outline/box_pairs.h"
#include "outline/element_selection.h"
#include "outline/member_walk.h"
#include "outline/outline_elements.h"

namespace glyphtide {

namespace {

// Builds the views of every component on construction and frees them on
// destruction, so every exit of a query frees them.
class TDecomposedViews {
 public:
  // A destructor does not run for an object whose constructor threw, so views built before the
  // failure are freed here before the exception goes on.
  explicit TDecomposedViews(const TOutlineElements& aElements) : fElements(aElements) {
    TMemberWalk walk;
    try {
      fElements.BuildDecomposedViews(walk);
    } catch (...) {
      fElements.FreeDecomposedViews();
      throw;
    }
  }
  ~TDecomposedViews() { fElements.FreeDecomposedViews(); }
  // A copy would free the views while the other guard still relied on them.
  TDecomposedViews(const TDecomposedViews&) = delete;
  TDecomposedViews& operator=(const TDecomposedViews&) = delete;

 private:
  // Only a reference is kept, so the guard must not outlive the list.
  const TOutlineElements& fElements;
};

// A new hit wins against the best contour so far: when the two cross, the
// shorter wins; otherwise the new one wins when it lies inside the best.
bool NewContourWins(const TContour& aBest, const TContour& aNew, double aMargin) {
  // Collects the points where the contours touch. The inside test then uses a point of the new
  // contour that is not among them, so that a shared point does not decide the answer. If there is
  // no such point, the new contour does not win. When the contours cross, a new one of length 400
  // beats a best one of 900.
  TCoordinateList touching;
  if (aBest.OverlapsWithContourInternaly(aNew, false, nullptr, &touching))
    return aNew.CalcContourLength() < aBest.CalcContourLength();
  TCoordinatePoint point;
  return aNew.GetPointNotInList(touching, point) && aBest.PointInContourInternally(point, aMargin);
}

}  // namespace

// The views are kept by the elements, so this must be paired with FreeDecomposedViews; the queries
// leave that to TDecomposedViews.
void TOutlineElements::BuildDecomposedViews(TMemberWalk& aWalk) const {
  for (const auto& element : fItems) element->BuildDecomposed(aWalk);
}

void TOutlineElements::FreeDecomposedViews() const {
  for (const auto& element : fItems) element->FreeDecomposed();
}

TDoubleRect TOutlineElements::QueryBox() const {
  // NoQueryBox is the starting value of the union and also the result for an empty list.
  TDoubleRect box = NoQueryBox();
  for (const auto& element : fItems) box = UniteQueryBoxes(box, element->QueryBox());
  return box;
}

bool TOutlineElements::ElementsAtPos(const TCoordinatePoint& aPos, double aMargin, TElementSelection& aSelection,
                                     TElementTypes aElementTypes) const {
  // Declared first so that the views outlive best, which points at a contour returned by an
  // element and is used across passes.
  TDecomposedViews views(*this);
  aSelection.Clear();
  const TContour* best = nullptr;
  for (int32_t i = 0; i < Count(); ++i) {
    const TOutlineElement& element = *fItems[static_cast<size_t>(i)];
    if (!aElementTypes.Contains(element.ElementType())) continue;
    const TContour* hit = element.PointInElement(aPos, aMargin);
    if (hit == nullptr) continue;
    // Each hit is compared only with the best so far, and the winner goes to the front. If element
    // 0 surrounds element 1 and the position lies in both, 0 is added first and 1 is then put
    // before it.
    if (best == nullptr || NewContourWins(*best, *hit, aMargin)) {
      aSelection.AddFirstSelection(i);
      best = hit;
    } else {
      aSelection.AddSelection(i);
    }
  }
  return !aSelection.Empty();
}

// Hits are added to aSelection without clearing it, unlike in ElementsAtPos, and a null selection
// just skips the recording.
bool TOutlineElements::ElementsInContour(const TContour& aContour, TElementSelection* aSelection, bool aAll) const {
  TDecomposedViews views(*this);
  int32_t inside = 0;
  for (int32_t i = 0; i < Count(); ++i) {
    if (!fItems[static_cast<size_t>(i)]->ElementInContour(aContour)) continue;
    ++inside;
    if (aSelection) aSelection->AddSelection(i);
  }
  // For an empty list the answer is true with aAll, as 0 equals 0, and false without it.
  return aAll ? inside == Count() : inside > 0;
}

bool TOutlineElements::IntersectsWithContour(const TContour& aContour, TCoordinateList* aPoints) const {
  TDecomposedViews views(*this);
  bool found = false;
  // The call stands left of the || so that it runs for every element. The other way round, the
  // first hit would stop the rest from adding their points.
  for (const auto& element : fItems) found = element->IntersectsWithContour(aContour, aPoints) || found;
  return found;
}

bool TOutlineElements::IntersectsWithElement(const TOutlineElement& aElement, TCoordinateList* aPoints) const {
  TDecomposedViews views(*this);
  bool found = false;
  // Here too the call comes first, so aPoints receives the points of every crossing element.
  for (const auto& element : fItems) found = element->IntersectsWithElement(aElement, aPoints) || found;
  return found;
}

// None of the four results is cleared, so a caller that wants the outcome of one run passes empty
// ones. Pairs whose boxes do not meet are never compared, which spares the costly contour tests.
bool TOutlineElements::CheckIntersectingElements(TElementSelection& aIntersectingElements,
                                                 TElementSelection& aIntersectingComponents,
                                                 TCoordinateList& aContoursPoints,
                                                 TCoordinateList& aComponentsPoints) const {
  TDecomposedViews views(*this);
  std::vector<TDoubleRect> boxes;
  boxes.reserve(fItems.size());
  // The boxes are taken while the decomposed views exist, and their order matches fItems, so a
  // position in boxes is also an element index.
  for (const auto& element : fItems) boxes.push_back(element->QueryBox());
  const TBoxNeighbours neighbours = MeetingBoxNeighbours(boxes);
  // Later copies (equal elements have meeting boxes) take no part.
  std::vector<bool> duplicate(fItems.size(), false);
  // All duplicates are found before the first intersection test, since a pair may involve a copy
  // at a higher index. Of equal elements at 2, 5 and 7, only 2 takes part, so copies lying on each
  // other are not reported as crossing.
  for (int32_t i = 0; i < Count(); ++i)
    for (const int32_t j : neighbours[static_cast<size_t>(i)])
      if (fItems[static_cast<size_t>(i)]->IsEqual(*fItems[static_cast<size_t>(j)])) duplicate[static_cast<size_t>(j)] = true;
  bool found = false;
  for (int32_t i = 0; i < Count(); ++i) {
    if (duplicate[static_cast<size_t>(i)]) continue;
    const TOutlineElement& first = *fItems[static_cast<size_t>(i)];
    // Only paths are tested against themselves; a component takes part through its pairs alone.
    if (const TOutlinePath* path = first.AsPath(); path && path->Contour().SelfIntersecting(&aContoursPoints)) {
      aIntersectingElements.AddSelection(i);
      found = true;
    }
    for (const int32_t j : neighbours[static_cast<size_t>(i)]) {
      if (duplicate[static_cast<size_t>(j)]) continue;
      const TOutlineElement& second = *fItems[static_cast<size_t>(j)];
      // Only a pair of two components goes to the component results. Two paths, or a path and a
      // component, go to the element results.
      const bool members = first.ElementType() == etComponent && second.ElementType() == etComponent;
      if (!first.IntersectsWithElement(second, members ? &aComponentsPoints : &aContoursPoints)) continue;
      TElementSelection& target = members ? aIntersectingComponents : aIntersectingElements;
      target.AddSelection(i);
      target.AddSelection(j);
      found = true;
    }
  }
  return found;
}

}  // namespace glyphtide
