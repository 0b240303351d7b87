// Equal elementary contours and the winding count of each elementary
// contour against the initial contours.
#include <memory>
#include <vector>

#include "geometry/contour_msi.h"
#include "geometry/contour_msi_boxes.h"
#include "geometry/contour_msi_list.h"
#include "geometry/contour_msi_probe_pieces.h"

namespace glyphtide {

namespace {

// A contour that is neither clockwise nor counterclockwise adds nothing to the winding, yet the
// caller still treats a contour lying in it as held.
int32_t WindingOf(TContourMSI& aContour) {
  switch (aContour.ContourDirection()) {
    case cdClockwise:
      return 1;
    case cdCounterClockwise:
      return -1;
    default:
      return 0;
  }
}

}  // namespace

void TContourMSIList::RemoveEqualContours() {
  for (int32_t a = Count() - 1; a >= 1; --a)
    for (int32_t b = a - 1; b >= 0; --b)
      if (Get(b)->IsEqual(*Get(a))) {
        // The equal contour with the higher index survives. Deleting b shifts it down one place,
        // so a must follow: when 0 equals 2, the old 2 ends up at index 1.
        Delete(b);
        --a;
      }
}

void TContourMSIList::ClassifyElementaryContours(const TContourMSIList& aInitial) {
  TContourMSIList S(fTimeout, fClock);
  S.ListCopy(*this);
  for (TContourMSI* contour : S.ContourList) contour->IsValidElementaryContour = false;
  std::vector<TMSIBox> initialBoxes;
  for (const TContourMSI* X : aInitial.ContourList) initialBoxes.push_back(TMSIBox::Of(*X));
  // The passes only mark contours.
  const TProbeScope scope;
  // A pass repeats only after one that validated something, and valid contours are skipped, so the
  // loop ends.
  for (int32_t pass = 1;; ++pass) {
    bool validated = false;
    for (int32_t e = S.Count() - 1; e >= 0; --e) {
      TContourMSI* E = S.Get(e);
      if (E->IsValidElementaryContour) continue;
      int32_t winding = 0;
      TContourMSI* equal = nullptr;
      bool free = true;
      bool held = false;
      const TMSIBox box = TMSIBox::Of(*E);
      for (size_t x = 0; x < aInitial.ContourList.size(); ++x) {
        TContourMSI* X = aInitial.ContourList[x];
        CheckTimeout();
        // Boxes apart cannot overlap; once E is not free, only holding counts.
        if (box.Apart(initialBoxes[x])) continue;
        if (!free && !box.MayLieIn(initialBoxes[x])) continue;
        const TOverlapStatus status = E->OverlapStatus(*X);
        if (status == osEqual || status == osInside) {
          // Inside a clockwise contour and a counterclockwise one, the sum is 1 - 1 = 0, but held
          // still keeps E.
          winding += WindingOf(*X);
          held = true;
          if (status == osEqual) equal = X;
        }
        if (status != osNotOverlapping) free = false;
      }
      // E is dropped only when it overlaps some initial contour without lying in or equalling one;
      // a contour clear of them all stays with winding 0.
      const bool valid = free || held;
      if (valid) {
        E->UnitedDirection = winding;
        E->ElementDepth = pass;
        if (equal) {
          equal->IsValidElementaryContour = true;
          equal->ElementDepth = pass;
        }
        validated = true;
      }
      E->IsValidElementaryContour = valid;
    }
    if (!validated) break;
  }
  // Running from the end keeps the indexes still to be visited unchanged by a deletion.
  for (int32_t e = S.Count() - 1; e >= 0; --e)
    if (!S.Get(e)->IsValidElementaryContour) S.Delete(e);
  ListCopy(S);
}

}  // namespace glyphtide
