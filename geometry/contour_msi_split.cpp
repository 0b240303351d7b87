// Splitting working contours that cross themselves into pieces that do not.
#include "geometry/contour_msi_list.h"

namespace glyphtide {

bool TContourMSIList::SplitSelfIntersections(int32_t Index) {
  TContourMSI* contour = Get(Index);
  if (!PrepairConnectionsBetweenTwoContours(contour, contour, 2 * contour->Count(), false)) return false;
  int32_t i = 0, j = -1;
  for (; i < contour->Count(); ++i) {
    j = contour->GetIndexOfEqualPoint(*contour, i, true);
    if (j >= 0) break;
  }
  if (j < 0) return true;
  // The first piece runs from i up to j, the second from j round to i; both
  // hold the contour's point objects.
  const int32_t n = contour->Count();
  auto* first = new TContourMSI(contour->BezierCurve());
  auto* second = new TContourMSI(contour->BezierCurve());
  for (int32_t k = i; k != j; k = (k + 1) % n) first->Add(contour->Items(k));
  for (int32_t k = j; k != i; k = (k + 1) % n) second->Add(contour->Items(k));
  first->InsertImpliedOnCurvePoints();
  second->InsertImpliedOnCurvePoints();
  Add(first);
  Add(second);
  Delete(Index);
  const int32_t count = Count();
  SplitSelfIntersections(count - 1);
  SplitSelfIntersections(count - 2);
  return true;
}

bool TContourMSIList::SplitSelfIntersectingContours() {
  for (int32_t index = Count() - 1; index >= 0; --index)
    if (!SplitSelfIntersections(index)) return false;
  for (int32_t index = Count() - 1; index >= 0; --index)
    if (Get(index)->Count() < 3) Delete(index);
  for (int32_t index = 0; index < Count(); ++index) Get(index)->ClearConnections();
  return true;
}

}  // namespace glyphtide
