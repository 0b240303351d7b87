/*
 * Runs the outline checks on demand and caches what they find. A getter passes its check to
 * Ensure, which returns at once when the result is current and otherwise clears the lists, fetches
 * the outline and lets RunCheck fill them. ClearCheck, RunCheck and the getter table at the end
 * each map checks to lists, and the three must agree. Two flags per check, current and running,
 * steer all this, and the direction check may also complete the overlap list.
 */
#include "outline/outline_issues.h"

#include "outline/outline_base.h"

namespace glyphtide {

// The getters return references to these very lists, so a reader still holding one sees it become
// empty here.
void TOutlineIssues::Invalidate() {
  for (int check = 0; check < ckCount; ++check) ClearCheck(static_cast<TCheck>(check));
  fCurrent.fill(false);
}

// A list filled by RunCheck but left out here would keep its old entries when the check runs
// again. ckDirections clears only its own list, since the overlap list belongs to ckOverlapping
// and may be current.
void TOutlineIssues::ClearCheck(TCheck aCheck) {
  switch (aCheck) {
    case ckIntersections:
      fIntersectingElements.Clear();
      fIntersectingContoursPoints.Clear();
      fIntersectingComponents.Clear();
      fIntersectingComponentsPoints.Clear();
      break;
    case ckKnots:
      fDuplicateKnots.Clear();
      break;
    case ckExtremes:
      fOffCurveExtremePoints.Clear();
      break;
    case ckRedundant:
      fRedundantPoints.Clear();
      fSuspiciousPoints.Clear();
      break;
    case ckShortPaths:
      fOneAndTwoPointsContours.Clear();
      break;
    case ckOverlapping:
      fContoursOverlapping.Clear();
      break;
    case ckDirections:
      fContoursWrongDirection.Clear();
      break;
    case ckDuplicateGlyphs:
      fDuplicateGlyphs.Clear();
      break;
    case ckEmptyComposites:
      fEmptyComposites.Clear();
      break;
    case ckScaledComponents:
      fScaledComponents.Clear();
      break;
    case ckDuplicateContours:
      fDuplicateContours.Clear();
      break;
    case ckCount:
      break;
  }
}

// A check that reads the issues again while it runs gets the lists as they
// stand instead of a second run.
void TOutlineIssues::Ensure(TCheck aCheck) {
  if (fCurrent[aCheck] || fRunning[aCheck]) return;
  // Set before the outline is fetched, so that a read from inside fOutline or the check returns at
  // the test above instead of recursing without end.
  fRunning[aCheck] = true;
  try {
    ClearCheck(aCheck);
    RunCheck(aCheck, fOutline());
  } catch (...) {
    // Drops whatever the check had added before it failed. The running flag must fall too, or
    // later reads would return empty lists without trying again; as fCurrent stays false, the next
    // read repeats the check.
    ClearCheck(aCheck);
    fRunning[aCheck] = false;
    throw;
  }
  fRunning[aCheck] = false;
  fCurrent[aCheck] = true;
}

void TOutlineIssues::RunCheck(TCheck aCheck, const TOutlineBase& aOutline) {
  // Counted before the work starts, so a check that throws counts as well.
  ++fChecksRun;
  switch (aCheck) {
    case ckIntersections:
      // One call fills four lists, so reading any of them makes all four current. The arguments
      // run elements, components, then the two point lists, which is not the order of the fields.
      aOutline.CheckIntersectingElements(fIntersectingElements, fIntersectingComponents, fIntersectingContoursPoints,
                                         fIntersectingComponentsPoints);
      fIntersectingContoursPoints.SortHorizontal();
      fIntersectingComponentsPoints.SortHorizontal();
      break;
    case ckKnots:
      aOutline.CheckDuplicateKnots(fDuplicateKnots);
      fDuplicateKnots.SortByIndex();
      break;
    case ckExtremes:
      // The setting is read only when the check runs. Changing it does not affect a list that is
      // already current; Invalidate has to follow for the new value to count.
      aOutline.NeedsAddOnCurveExtremes(fOffCurveExtremePoints, ExtremesLocal);
      fOffCurveExtremePoints.SortHorizontal();
      break;
    case ckRedundant:
      aOutline.CheckRedundantPoints(fRedundantPoints, fSuspiciousPoints, RedundantAllowOnCurveDiagonals,
                                    RedundantAllowOffCurveDiagonals, RedundantMaximumOnCurveDistance,
                                    RedundantMaximumOffCurveDistance);
      fRedundantPoints.SortByIndex();
      break;
    case ckShortPaths:
      aOutline.NeedsRemoveContoursWithOneAndTwoPoints(fOneAndTwoPointsContours);
      fOneAndTwoPointsContours.SortByIndex();
      break;
    case ckOverlapping:
      aOutline.ContoursOverlapping(fContoursOverlapping);
      break;
    case ckDirections: {
      // The direction check finds the overlapping paths too: kept when that
      // list is not current yet (the same pairs on the same rounded copy).
      TElementSelection overlapping;
      // The pairs go to a local list first, because the member may already be current or be in use
      // by a running overlap check.
      aOutline.CheckContourDirection(fContoursWrongDirection, overlapping);
      fContoursWrongDirection.SortByIndex();
      // Reading ContoursWrongDirection and then ContoursOverlapping raises ChecksRun by 1, as the
      // second read finds its list current. In the opposite order it rises by 2. The running test
      // keeps this from replacing a list that ckOverlapping is still filling.
      if (!fCurrent[ckOverlapping] && !fRunning[ckOverlapping]) {
        fContoursOverlapping.Assign(overlapping);
        fCurrent[ckOverlapping] = true;
      }
      break;
    }
    case ckDuplicateGlyphs:
      aOutline.CheckDuplicateCompositeGlyphs(fDuplicateGlyphs);
      fDuplicateGlyphs.SortByIndex();
      break;
    case ckEmptyComposites:
      aOutline.CheckEmptyComposites(fEmptyComposites);
      fEmptyComposites.SortByIndex();
      break;
    case ckScaledComponents:
      aOutline.CheckScaledComponents(fScaledComponents);
      fScaledComponents.SortByIndex();
      break;
    case ckDuplicateContours:
      aOutline.CheckDuplicateContours(fDuplicateContours);
      fDuplicateContours.SortByIndex();
      break;
    case ckCount:
      break;
  }
}

// The name serves twice, as the getter and, with an f in front, as the field it returns. Ensure
// must come first, since the reference alone would show whatever the field held before.
#define GLYPHTIDE_ISSUE_LIST(Type, Name, Check) \
  const Type& TOutlineIssues::Name() {          \
    Ensure(Check);                              \
    return f##Name;                             \
  }
// The check named must be the one that fills the list in RunCheck; with another, the getter would
// return a list that was never brought up to date.
GLYPHTIDE_ISSUE_LIST(TElementSelection, IntersectingElements, ckIntersections)
GLYPHTIDE_ISSUE_LIST(TCoordinateList, IntersectingContoursPoints, ckIntersections)
GLYPHTIDE_ISSUE_LIST(TElementSelection, IntersectingComponents, ckIntersections)
GLYPHTIDE_ISSUE_LIST(TCoordinateList, IntersectingComponentsPoints, ckIntersections)
GLYPHTIDE_ISSUE_LIST(TPointSelection, DuplicateKnots, ckKnots)
GLYPHTIDE_ISSUE_LIST(TCoordinateList, OffCurveExtremePoints, ckExtremes)
GLYPHTIDE_ISSUE_LIST(TPointSelection, RedundantPoints, ckRedundant)
GLYPHTIDE_ISSUE_LIST(TPointSelection, SuspiciousPoints, ckRedundant)
GLYPHTIDE_ISSUE_LIST(TElementSelection, OneAndTwoPointsContours, ckShortPaths)
GLYPHTIDE_ISSUE_LIST(TElementSelection, ContoursWrongDirection, ckDirections)
GLYPHTIDE_ISSUE_LIST(TElementSelection, ContoursOverlapping, ckOverlapping)
GLYPHTIDE_ISSUE_LIST(TElementSelection, DuplicateGlyphs, ckDuplicateGlyphs)
GLYPHTIDE_ISSUE_LIST(TElementSelection, EmptyComposites, ckEmptyComposites)
GLYPHTIDE_ISSUE_LIST(TElementSelection, ScaledComponents, ckScaledComponents)
GLYPHTIDE_ISSUE_LIST(TElementSelection, DuplicateContours, ckDuplicateContours)
#undef GLYPHTIDE_ISSUE_LIST

}  // namespace glyphtide
