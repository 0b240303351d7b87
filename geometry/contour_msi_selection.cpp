// Selection of the elementary contours by operation and winding, their
// nesting depth and parents, and the orientation of the result: outer
// contours of positive winding clockwise, holes the other way.
#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "geometry/contour.h"
#include "geometry/contour_msi.h"
#include "geometry/contour_msi_boxes.h"
#include "geometry/contour_msi_list.h"
#include "geometry/contour_msi_probe_pieces.h"
#include "geometry/contour_msi_verification.h"
#include "geometry/outline_contours.h"

namespace glyphtide {

namespace {

constexpr int32_t kDropped = -1;

int32_t GreatestDepth2(const TContourMSIList& aList) {
  int32_t result = 0;
  for (int32_t i = 0; i < aList.Count(); ++i) result = std::max(result, aList.Get(i)->ElementDepth2);
  return result;
}

void DeleteWhere(TContourMSIList& aList, const std::function<bool(const TContourMSI&)>& aTest) {
  for (int32_t i = aList.Count() - 1; i >= 0; --i)
    if (aTest(*aList.Get(i))) aList.Delete(i);
}

// Clockwise for a positive winding, counter-clockwise for a negative one.
void OrientByWinding(TContourMSI& aContour) {
  const TContourDirection direction = aContour.ContourDirection();
  if (aContour.UnitedDirection > 0 && direction == cdCounterClockwise) aContour.Reverse();
  if (aContour.UnitedDirection < 0 && direction == cdClockwise) aContour.Reverse();
}

// Joins the contours of one depth and winding group and puts them back.
void JoinGroup(TContourMSIList& S, int32_t aDepth, const std::function<bool(int32_t)>& aInGroup) {
  TContourMSIList group(S.Timeout(), S.Clock());
  for (int32_t i = S.Count() - 1; i >= 0; --i) {
    TContourMSI* contour = S.Get(i);
    if (contour->ElementDepth2 != aDepth || !aInGroup(contour->UnitedDirection)) continue;
    group.Add(contour);
    S.Delete(i);
  }
  group.JoinContours();
  S.Append(group);
}

// Marks one of every two equal contours, the one more deeply nested.
void DropEqualPairs(TContourMSIList& S) {
  for (int32_t i = 0; i < S.Count(); ++i)
    for (int32_t j = i + 1; j < S.Count(); ++j) {
      TContourMSI* a = S.Get(i);
      TContourMSI* b = S.Get(j);
      if (a->ElementDepth2 < 0 || b->ElementDepth2 < 0 || !a->IsEqual(*b)) continue;
      if (b->ElementDepth2 < a->ElementDepth2) {
        b->ElementDepth2 = kDropped;
      } else {
        a->ElementDepth2 = kDropped;
      }
    }
  DeleteWhere(S, [](const TContourMSI& c) { return c.ElementDepth2 == kDropped; });
}

// The contour E at one nesting level, against its parent's winding.
void OrientNested(TContourMSI& E, const TContourMSI* aParent) {
  if (!aParent || aParent->UnitedDirection == 0) {
    if (E.UnitedDirection == 0) E.ElementDepth2 = kDropped;
    OrientByWinding(E);
    return;
  }
  const TContourDirection hole = aParent->UnitedDirection > 0 ? cdClockwise : cdCounterClockwise;
  if (E.UnitedDirection == 0 && E.ContourDirection() == hole) E.Reverse();
  if (E.UnitedDirection != 0) E.ElementDepth2 = kDropped;
}

// A join gives the area that its outline encloses without covering the
// winding of the joined contours' group, but the selection's contours
// overlap: other contours can cover that area. A contour of winding 0
// whose inside the source fills is no hole; it takes the source winding.
void CorrectJoinedHoles(TContourMSIList& S, const TContourMSIList& aInitial, TMSIOperation aOperation) {
  for (int32_t i = 0; i < S.Count(); ++i) {
    TContourMSI* contour = S.Get(i);
    int32_t winding = 0;
    if (contour->UnitedDirection == 0 && FilledInside(*contour, aInitial, aOperation, winding))
      contour->UnitedDirection = winding;
  }
}

}  // namespace

void TContourMSIList::CalculateElementDepth2() {
  const TProbeScope scope;
  std::vector<TMSIBox> boxes;
  for (const TContourMSI* contour : ContourList) boxes.push_back(TMSIBox::Of(*contour));
  for (int32_t e = 0; e < Count(); ++e) {
    TContourMSI* E = Get(e);
    int32_t depth = 0;
    for (int32_t x = 0; x < Count(); ++x) {
      if (x == e || !boxes[size_t(e)].MayLieIn(boxes[size_t(x)])) continue;
      const TOverlapStatus status = E->OverlapStatus(*Get(x));
      if (status == osEqual || status == osInside) ++depth;
    }
    E->ElementDepth2 = depth;
  }
}

TContourMSI* TContourMSIList::GetParentContour(const TContourMSI* TheContour) const {
  const TProbeScope scope;
  TContourMSI* candidate = nullptr;
  const TMSIBox box = TMSIBox::Of(*TheContour);
  for (int32_t x = Count() - 1; x >= 0; --x) {
    TContourMSI* X = Get(x);
    if (X == TheContour || !box.MayLieIn(TMSIBox::Of(*X)) || TheContour->OverlapStatus(*X) != osInside) continue;
    if (!candidate || X->OverlapStatus(*candidate) == osInside) candidate = X;
  }
  return candidate;
}

void TContourMSIList::SelectByOperation(const TContourMSIList& aInitial, TMSIOperation aOperation) {
  TContourMSIList S(fTimeout, fClock);
  S.ListCopy(*this);
  if (aOperation == opIntersection)
    DeleteWhere(S, [](const TContourMSI& c) { return c.UnitedDirection >= -1 && c.UnitedDirection <= 1; });
  if (aOperation == opExclusion)
    DeleteWhere(S, [](const TContourMSI& c) { return c.UnitedDirection < -1 || c.UnitedDirection > 1; });

  S.CalculateElementDepth2();
  for (TContourMSI* contour : S.ContourList)
    if (contour->ContourDirection() == cdCounterClockwise) contour->Reverse();
  for (int32_t depth = GreatestDepth2(S); depth >= 0; --depth) {
    JoinGroup(S, depth, [](int32_t winding) { return winding < 0; });
    JoinGroup(S, depth, [](int32_t winding) { return winding == 0; });
    JoinGroup(S, depth, [](int32_t winding) { return winding > 0; });
  }
  CorrectJoinedHoles(S, aInitial, aOperation);
  DropEqualPairs(S);

  S.CalculateElementDepth2();
  const int32_t greatest = GreatestDepth2(S);
  for (int32_t i = S.Count() - 1; i >= 0; --i) {
    TContourMSI* E = S.Get(i);
    if (E->ElementDepth2 != 0) continue;
    if (E->UnitedDirection == 0) {
      E->ElementDepth2 = kDropped;
    } else {
      OrientByWinding(*E);
    }
  }
  DeleteWhere(S, [](const TContourMSI& c) { return c.ElementDepth2 == kDropped; });
  for (int32_t level = 1; level <= greatest; ++level) {
    for (int32_t i = S.Count() - 1; i >= 0; --i) {
      TContourMSI* E = S.Get(i);
      if (E->ElementDepth2 == level) OrientNested(*E, S.GetParentContour(E));
    }
    DeleteWhere(S, [](const TContourMSI& c) { return c.ElementDepth2 == kDropped; });
  }
  ListCopy(S);
}

void TContourMSIList::AddToContours(TOutlineContours& TheOutlineContours) const {
  for (const TContourMSI* contour : ContourList) {
    auto result = std::make_unique<TContour>(contour->BezierCurve());
    for (const TTrueTypePointMSI* point : *contour)
      if (!point->IsVirtual()) result->AddNewPointDouble(point->Coordinate.X, point->Coordinate.Y, point->OnCurve);
    TheOutlineContours.Add(std::move(result));
  }
}

}  // namespace glyphtide
