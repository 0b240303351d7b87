// The list's checks and fixes that need no decomposed views: duplicates,
// short paths, empty and scaled members, coordinates out of range, knots
// and redundant points, and the point queries over the paths.
#include "geometry/point_selection.h"
#include "outline/element_selection.h"
#include "outline/outline_elements.h"

namespace glyphtide {

// Each pair is compared once, with i below j, so the lowest index of a group of equal members is
// never selected and survives a deletion. Three equal members at 0, 1 and 2 select 1, then 2, then
// 2 again from the pair 1 and 2. The selection is not cleared first, so hits join whatever it
// already holds.
bool TOutlineElements::CheckDuplicateElements(TElementSelection& aSelection, TElementTypes aElementTypes) const {
  bool found = false;
  for (int32_t i = 0; i < Count(); ++i) {
    // The type filter applies to both sides of a pair; skipping here saves the whole inner pass
    // for a member that is not asked about.
    if (!aElementTypes.Contains(Items(i)->ElementType())) continue;
    for (int32_t j = i + 1; j < Count(); ++j)
      if (aElementTypes.Contains(Items(j)->ElementType()) && Items(i)->IsEqual(*Items(j))) {
        aSelection.AddSelection(j);
        found = true;
      }
  }
  return found;
}

bool TOutlineElements::RemoveDuplicateContours() {
  TElementSelection duplicates;
  if (!CheckDuplicateContours(duplicates)) return false;
  // Deletion waits until the scan has finished, because the selection holds list indexes that
  // removing a member midway would shift.
  DeleteElements(duplicates);
  return true;
}

bool TOutlineElements::RemoveDuplicateComponents() {
  TElementSelection duplicates;
  if (!CheckDuplicateComponents(duplicates)) return false;
  DeleteElements(duplicates);
  return true;
}

// The limit is exclusive: with 3, a path of two points is selected and one of three is not.
// Members that are not paths are passed over.
bool TOutlineElements::FindShortContours(TElementSelection& aSelection, int32_t aLimit) const {
  aSelection.Clear();
  for (int32_t i = 0; i < Count(); ++i)
    if (const TOutlinePath* path = Items(i)->AsPath(); path && path->Contour().Count() < aLimit)
      aSelection.AddSelection(i);
  return !aSelection.Empty();
}

bool TOutlineElements::DeleteShortContours(int32_t aLimit) {
  TElementSelection shortPaths;
  if (!FindShortContours(shortPaths, aLimit)) return false;
  DeleteElements(shortPaths);
  return true;
}

// Only components are tested, so a path without points is not reported here; FindShortContours
// with a limit of 1 selects those.
bool TOutlineElements::CheckEmptyComposites(TElementSelection& aSelection) const {
  aSelection.Clear();
  for (int32_t i = 0; i < Count(); ++i)
    if (Items(i)->ElementType() == etComponent && Items(i)->IsEmpty()) aSelection.AddSelection(i);
  return !aSelection.Empty();
}

// The selection is optional. Without one the call answers just yes or no; with one it is cleared
// and receives the index of each scaled component.
bool TOutlineElements::CheckScaledComponents(TElementSelection* aSelection) const {
  if (aSelection) aSelection->Clear();
  bool found = false;
  for (int32_t i = 0; i < Count(); ++i)
    if (const TOutlineComponent* c = Items(i)->AsComponent(); c && c->Component().IsScaled()) {
      // With nowhere to record indexes, the first hit settles the answer.
      if (!aSelection) return true;
      aSelection->AddSelection(i);
      found = true;
    }
  return found;
}

void TOutlineElements::ProcessElementsOutOfBounds() {
  // Marks left from earlier work would otherwise be deleted along with the members marked below.
  ClearMarks();
  for (const auto& element : fItems)
    if (element->OutOfBounds()) element->MarkForDeletion();
  // Members are only marked inside the loop and removed here, since erasing from fItems would
  // invalidate the range loop.
  DeleteMarkedElements();
}

// Each contour receives its list index along with the shared selection, and the result is read
// from the selection's count after all paths have been visited.
bool TOutlineElements::CheckDuplicateKnots(TPointSelection& aDuplicateKnots) const {
  aDuplicateKnots.Clear();
  for (int32_t i = 0; i < Count(); ++i)
    if (const TOutlinePath* path = Items(i)->AsPath()) path->Contour().CheckDuplicateKnots(i, &aDuplicateKnots);
  return aDuplicateKnots.Count() > 0;
}

bool TOutlineElements::FixDuplicateKnots() {
  bool changed = false;
  for (const auto& element : fItems)
    if (TOutlinePath* path = element->AsPath(); path && path->Contour().FixDuplicateKnots()) {
      // Reported once for each path that was altered, so a list with nothing to fix raises no
      // change.
      DoChange();
      changed = true;
    }
  return changed;
}

// Both selections are emptied first and then shared by all paths. The result follows the contours'
// return values, not the counts of the selections.
bool TOutlineElements::CheckRedundantPoints(TPointSelection& aRedundantPoints, TPointSelection& aSuspiciousPoints,
                                            bool AllowOnCurveDiagonals, bool AllowOffCurveDiagonals,
                                            double TheMaximumRedundantOnCurvePointDistance,
                                            double TheMaximumRedundantOffCurvePointDistance) const {
  aRedundantPoints.Clear();
  aSuspiciousPoints.Clear();
  bool found = false;
  // The contour call stands before "|| found" on purpose: the other way round, the first hit would
  // short-circuit the check and leave later paths out of the selections.
  for (int32_t i = 0; i < Count(); ++i)
    if (const TOutlinePath* path = Items(i)->AsPath())
      found = path->Contour().CheckRedundantPoints(i, &aRedundantPoints, &aSuspiciousPoints, AllowOnCurveDiagonals,
                                                   AllowOffCurveDiagonals, TheMaximumRedundantOnCurvePointDistance,
                                                   TheMaximumRedundantOffCurvePointDistance) ||
              found;
  return found;
}

// Takes the same switches and distances as CheckRedundantPoints but edits the contours directly,
// without needing a selection from that check.
bool TOutlineElements::RemoveRedundantPoints(bool AllowOnCurveDiagonals, bool AllowOffCurveDiagonals,
                                             double TheMaximumRedundantOnCurvePointDistance,
                                             double TheMaximumRedundantOffCurvePointDistance) {
  bool changed = false;
  for (const auto& element : fItems)
    if (TOutlinePath* path = element->AsPath();
        path && path->Contour().RemoveRedundantPoints(AllowOnCurveDiagonals, AllowOffCurveDiagonals,
                                                      TheMaximumRedundantOnCurvePointDistance,
                                                      TheMaximumRedundantOffCurvePointDistance)) {
      DoChange();
      changed = true;
    }
  return changed;
}

// Hits are added to the selection without clearing it, so several rectangles can be gathered; the
// result tells only whether this call hit anything.
bool TOutlineElements::PointsInRectangle(const TDoubleRect& aRect, TPointSelection& aSelection) {
  TDoubleRect rect = aRect;
  // Normalised on a copy, which leaves the caller's rectangle as it was passed.
  rect.NormalizeRect();
  // The loop has no counter and records ElementIndex(), so the stored indexes must be brought up
  // to date before it starts.
  ForceValidIndexes();
  bool found = false;
  for (const auto& element : fItems)
    if (const TOutlinePath* path = element->AsPath())
      for (int32_t p = 0; p < path->Contour().Count(); ++p)
        if (rect.Contains(path->Contour()[p]->Coordinate)) {
          aSelection.AddSelection(element->ElementIndex(), p);
          found = true;
        }
  return found;
}

// Works like PointsInRectangle, index refresh and uncleared selection included, with the contour's
// own inside test in place of the rectangle.
bool TOutlineElements::PointsInContour(const TContour& aContour, TPointSelection& aSelection) {
  ForceValidIndexes();
  bool found = false;
  for (const auto& element : fItems)
    if (const TOutlinePath* path = element->AsPath())
      for (int32_t p = 0; p < path->Contour().Count(); ++p)
        if (aContour.PointInContour(path->Contour()[p]->Coordinate, 0)) {
          aSelection.AddSelection(element->ElementIndex(), p);
          found = true;
        }
  return found;
}

// Stops at the first path that accepts the position, and does not tell which one it was.
bool TOutlineElements::PointOnOutline(const TCoordinatePoint& aPos, double aMargin) const {
  for (const auto& element : fItems)
    if (const TOutlinePath* path = element->AsPath(); path && path->Contour().PointOnOutline(aPos, aMargin)) return true;
  return false;
}

}  // namespace glyphtide
