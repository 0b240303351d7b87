// List operations of the older selection schemes: by sampled turning
// angle, a classification variant, removal of unwanted, duplicate and
// overlapping contours, and the split of one contour between two indexes.
#include <utility>

#include "geometry/contour_msi.h"
#include "geometry/contour_msi_list.h"

namespace glyphtide {

namespace {

// Selects which contours of a working list survive, judged by turning sense and by which contour
// lies inside which. The selection by turning angle runs in rounds: outer contours and their holes
// are settled, and what lies deeper goes to the next round. The classification variant repeats its
// passes until one validates nothing more. Deleting shifts the indexes that follow, so the removal
// loops run backwards or adjust their index. A contour that moves between lists is added to the
// new one before it leaves the old.
constexpr int32_t kMaxOperationDepth = 64;

bool Between(double a, double aLow, double aHigh) { return a >= aLow && a <= aHigh; }
// The range is centred on one full turn: a simple loop gives 360, a figure eight 0 and a double
// loop 720, so the last two are neither positive nor negative.
bool Positive(double a) { return Between(a, 180, 540); }
bool Negative(double a) { return Between(a, -540, -180); }

// Some contour of aList other than aContour, accepted by aAccept, holds it.
template <class F>
bool InsideSome(const TContourMSI& aContour, const TContourMSIList& aList, F aAccept) {
  for (int32_t i = 0; i < aList.Count(); ++i) {
    const TContourMSI* other = aList.Get(i);
    if (other != &aContour && aAccept(*other) && aContour.AllSegmentMidpointsInside(*other)) return true;
  }
  return false;
}

// E holds a point object of aContour.
bool Holds(const TContourMSI& E, const TContourMSI& aContour) {
  for (const TTrueTypePointMSI* point : E)
    if (aContour.IndexOf(point) >= 0) return true;
  return false;
}

bool SameSense(double a, double b) { return (a >= 180 && b >= 180) || (a <= -180 && b <= -180); }

int32_t WindingOf(TContourMSI& aContour) {
  const TContourDirection direction = aContour.ContourDirection();
  return direction == cdClockwise ? 1 : direction == cdCounterClockwise ? -1 : 0;
}

void PerformOperationAt(TContourMSIList& aList, const TContourMSIList& aInitial, TMSIOperation aOperation,
                        int32_t aDepth);

}  // namespace

void TContourMSIList::Split(int32_t aContourIndex, int32_t aPointIndex1, int32_t aPointIndex2) {
  TContourMSI* X = Get(aContourIndex);
  const int32_t first = X->RealIndex(aPointIndex1);
  const int32_t second = X->RealIndex(aPointIndex2);
  for (const auto& [from, to] : {std::pair{first, second}, std::pair{second, first}}) {
    auto* piece = new TContourMSI(X->BezierCurve());
    // Both cut points go into both pieces, as shared objects: points 0 to 4 split at 1 and 3 give
    // 1 2 3 and 3 4 0 1.
    for (int32_t k = from;; k = X->NextIndex(k)) {
      piece->Add(X->Items(k));
      if (k == to) break;
    }
    Add(piece);
  }
  // Deleted last, when the pieces already hold the points; otherwise a point held by X alone would
  // be freed before it could be added.
  Delete(IndexOf(X));
}

void TContourMSIList::PerformOperation(const TContourMSIList& TheInitialContourMSIList, TMSIOperation TheOperation) {
  PerformOperationAt(*this, TheInitialContourMSIList, TheOperation, 0);
}

namespace {

// Take an outer contour (360) with a hole (-360), an island (360) in the hole and a hole (-360) in
// the island. The first round keeps the outer contour and its hole and defers the other two, which
// the second round keeps in the same way.
void PerformOperationAt(TContourMSIList& aList, const TContourMSIList& aInitial, TMSIOperation aOperation,
                        int32_t aDepth) {
  TContourMSIList S(aList.Timeout(), aList.Clock());
  S.ListCopy(aList);
  aList.Clear();
  TContourMSIList deferred(aList.Timeout(), aList.Clock());
  {
    // The tests use an unchanged copy, because S shrinks during the loop and a contour taken out
    // must still count as a container.
    TContourMSIList all(aList.Timeout(), aList.Clock());
    all.ListCopy(S);
    for (int32_t k = S.Count() - 1; k >= 0; --k) {
      TContourMSI* contour = S.Get(k);
      if (Positive(contour->SampledTurningAngle()) &&
          !InsideSome(*contour, all, [](const TContourMSI&) { return true; }))
        continue;
      deferred.Add(contour);
      S.Delete(k);
    }
  }
  TContourMSIList kept(aList.Timeout(), aList.Clock());
  kept.ListCopy(S);
  S.ListCopy(deferred);
  deferred.Clear();
  const auto positive = [](const TContourMSI& c) { return Positive(c.SampledTurningAngle()); };
  const auto negative = [](const TContourMSI& c) { return Negative(c.SampledTurningAngle()); };
  // Contours that make less than half a turn either way are dropped: they reach neither the result
  // nor the next round.
  for (int32_t k = S.Count() - 1; k >= 0; --k)
    if (const double a = S.Get(k)->SampledTurningAngle(); a > -180 && a < 180) S.Delete(k);
  {
    TContourMSIList snapshot(aList.Timeout(), aList.Clock());
    snapshot.ListCopy(S);
    // The outer contours have left S, so a positive contour here lies within some other one; it is
    // dropped unless a negative one holds it.
    for (int32_t k = S.Count() - 1; k >= 0; --k)
      if (positive(*S.Get(k)) && !InsideSome(*S.Get(k), snapshot, negative)) S.Delete(k);
    for (int32_t k = S.Count() - 1; k >= 0; --k)
      if (negative(*S.Get(k)) && InsideSome(*S.Get(k), snapshot, positive)) {
        deferred.Add(S.Get(k));
        S.Delete(k);
      }
  }
  for (int32_t k = S.Count() - 1; k >= 0; --k)
    if (positive(*S.Get(k))) {
      deferred.Add(S.Get(k));
      S.Delete(k);
    }
  aList.Append(kept);
  aList.Append(S);
  if (deferred.Count() == 0) return;
  // Deferred contours are selected again among themselves; the depth limit
  // ends a selection that defers the same contours for ever.
  if (aDepth < kMaxOperationDepth) PerformOperationAt(deferred, aInitial, aOperation, aDepth + 1);
  aList.Append(deferred);
}

}  // namespace

void TContourMSIList::PerformActualOperation(const TContourMSIList& TheInitialContourMSIList,
                                             TMSIOperation /*TheOperation*/) {
  TContourMSIList S(fTimeout, fClock);
  S.ListCopy(*this);
  for (TContourMSI* contour : S.ContourList) contour->IsValidElementaryContour = false;
  // Validating an initial contour can free others that it blocked, so the passes go on until one
  // validates nothing. A contour once valid is skipped, which bounds their number.
  for (bool validated = true; validated;) {
    validated = false;
    for (int32_t e = S.Count() - 1; e >= 0; --e) {
      TContourMSI* E = S.Get(e);
      if (E->IsValidElementaryContour) continue;
      int32_t winding = 0;
      TContourMSI* equal = nullptr;
      bool free = true, held = false, invalid = E->ContourDirection() == cdUnknown;
      for (TContourMSI* X : TheInitialContourMSIList.ContourList) {
        const TOverlapStatus status = E->OverlapStatus(*X);
        if (status == osEqual || status == osInside) {
          // Sums the senses of the initial contours that equal or hold E: within a clockwise and a
          // counterclockwise one it is 1 - 1 = 0.
          winding += WindingOf(*X);
          held = true;
          if (status == osEqual) equal = X;
        }
        if (status == osOverlapping) invalid = true;
        if (status == osOutside && X->IsValidElementaryContour) continue;
        if (status != osNotOverlapping) free = false;
      }
      // Overlap or an unknown direction rules E out. Otherwise it needs a holder, or no initial
      // contour in its way; one with status osOutside is in the way until it is valid itself.
      const bool valid = !invalid && (free || held);
      if (valid) {
        E->UnitedDirection = winding;
        if (equal) equal->IsValidElementaryContour = true;
        validated = true;
      }
      E->IsValidElementaryContour = valid;
    }
  }
  for (int32_t e = S.Count() - 1; e >= 0; --e)
    if (!S.Get(e)->IsValidElementaryContour) S.Delete(e);
  ListCopy(S);
}

void TContourMSIList::RemoveUnwantedContours(TContourMSI* TheContourMSIA, TContourMSI* TheContourMSIB,
                                             TMSIOperation /*TheOperation*/) {
  TContourMSI& A = *TheContourMSIA;
  TContourMSI& B = *TheContourMSIB;
  const double angleA = A.SampledTurningAngle();
  const double angleB = B.SampledTurningAngle();
  const bool sameSense = SameSense(angleA, angleB);
  TContourMSIList others(fTimeout, fClock);
  // Leaves in the list the contours with points of both A and B; the others are judged against
  // them below, and the survivors return at the end.
  for (int32_t i = Count() - 1; i >= 0; --i) {
    TContourMSI* contour = Get(i);
    if (Holds(*contour, A) && Holds(*contour, B)) continue;
    others.Add(contour);
    Delete(i);
  }
  for (int32_t h = 0; h < Count(); ++h) {
    TContourMSI* H = Get(h);
    for (int32_t e = others.Count() - 1; e >= 0; --e) {
      TContourMSI* E = others.Get(e);
      if (!E->AllSegmentMidpointsInside(*H)) continue;
      const bool holdsA = Holds(*E, A), holdsB = Holds(*E, B);
      const bool inA = E->AllSegmentMidpointsInside(A), inB = E->AllSegmentMidpointsInside(B);
      bool keep;
      if (holdsA && holdsB) {
        keep = false;
      } else if (holdsA || holdsB) {
        // A contour with points of just one input survives inside H if it lies in both inputs and
        // these do not turn the same way.
        keep = inA && inB && !sameSense;
      } else if (inA && inB) {
        keep = !sameSense;
        // A contour kept inside both inputs is turned to run against H, which contains it.
        if (keep && SameSense(H->SampledTurningAngle(), E->SampledTurningAngle())) E->Reverse();
      } else {
        keep = !(inA || inB);
      }
      if (!keep) others.Delete(e);
    }
  }
  Append(others);
}

void TContourMSIList::RemoveUnwantedOriginals(const TContourMSIList& TheInitialContourMSIList) {
  for (const TContourMSI* initial : TheInitialContourMSIList.ContourList) {
    if (initial->IsWanted) continue;
    for (int32_t i = Count() - 1; i >= 0; --i)
      if (Get(i)->IsEqual(*initial)) Delete(i);
  }
}

void TContourMSIList::RemoveOverlappingContours() {
  // Marks first and deletes afterwards, so that a contour with several overlapping partners is
  // still compared with the rest after its first match.
  for (int32_t i = 0; i < Count(); ++i)
    for (int32_t j = i + 1; j < Count(); ++j) {
      TContourMSI* a = Get(i);
      TContourMSI* b = Get(j);
      if (a->OverlapStatus(*b) != osOverlapping) continue;
      const TContourDirection da = a->ContourDirection(), db = b->ContourDirection();
      if ((da == cdClockwise && db == cdCounterClockwise) || (da == cdCounterClockwise && db == cdClockwise)) {
        a->IsWanted = false;
        b->IsWanted = false;
      }
    }
  for (int32_t i = Count() - 1; i >= 0; --i)
    if (!Get(i)->IsWanted) Delete(i);
}

void TContourMSIList::MarkUnwantedContours() {
  for (int32_t i = 0; i < Count(); ++i)
    for (int32_t j = i + 1; j < Count() && Get(i)->IsWanted; ++j)
      if (Get(i)->NumberOfConnectionsWithContour(Get(j)) > 1) {
        Get(i)->IsWanted = false;
        Get(j)->IsWanted = false;
      }
}

void TContourMSIList::RemoveDuplicates() {
  for (int32_t a = Count() - 1; a >= 1; --a)
    for (int32_t b = a - 1; b >= 0; --b)
      if (Get(b)->IsEqualForward(*Get(a))) {
        Delete(b);
        // Removing b moves the compared contour down one place. In X Y X the first X goes, and a
        // drops from 2 to 1.
        --a;
      }
}

}  // namespace glyphtide
