// Construction, flags and transforms of a contour.
#include "geometry/contour.h"

#include <algorithm>

namespace glyphtide {

TContour::TContour(TBezierCurve aBezierCurve) : TPointObjectList<TTrueTypePoint>(aBezierCurve) {}

// Frees the owned points as Clear would (last to first), all at once and
// without taking each out of the list: the list itself goes with the base class.
TContour::~TContour() {
  // Needed here because virtual calls made by the base destructor no longer reach this class's
  // Notify.
  if (fOwnsObjects) TTrueTypePoint::DeleteMany(Data(), static_cast<size_t>(Count()));
}

void TContour::Notify(TTrueTypePoint* aPoint, TListNotification aAction) {
  // Only lnDeleted frees the point; any other notification leaves the object alive for whoever
  // takes it.
  if (fOwnsObjects && aAction == lnDeleted) delete aPoint;
}

TTrueTypePoint* TContour::AddCopy(const TTrueTypePoint& Value) {
  auto* point = new TTrueTypePoint;
  point->Assign(Value);
  Add(point);
  return point;
}

void TContour::AddCubic(const TBezierCubic& aCubic) {
  AddNewCoordinatePoint(aCubic.PointB, false);
  AddNewCoordinatePoint(aCubic.PointC, false);
  AddNewCoordinatePoint(aCubic.PointD, true);
}

void TContour::AddCubicABC(const TBezierCubic& aCubic) {
  // Suits a closed chain of pieces: each start point ends the piece before it, and the contour's
  // first point ends the last one.
  AddNewCoordinatePoint(aCubic.PointA, true);
  AddNewCoordinatePoint(aCubic.PointB, false);
  AddNewCoordinatePoint(aCubic.PointC, false);
}

void TContour::AddFromContour(TContour& aContour) {
  // Appending to the list being walked, then clearing it, would lose the points.
  if (&aContour == this) return;
  for (TTrueTypePoint* point : aContour) Add(point);
  // Must come before Clear, which would otherwise free the points this contour now holds.
  aContour.SetOwnsObjects(false);
  aContour.Clear();
}

void TContour::ChangeDirection() {
  // Up to two points have the same cyclic order in both directions.
  if (Count() <= 2) return;
  Reverse();
  // Points A B C D become D C B A, and starting at the last gives A D C B.
  SetFirstPoint(Count() - 1);
}

void TContour::DeleteLastPointIfEqualToFirst() {
  if (Count() < 2) return;
  const TTrueTypePoint* first = First();
  const TTrueTypePoint* last = Last();
  if (first->OnCurve && last->OnCurve && first->Coordinate.IsEqual(last->Coordinate)) Delete(Count() - 1);
}

void TContour::DeleteByFlag(TTrueTypePointFlag aFlag) {
  // Walking backwards keeps the indices still to be visited valid after a deletion.
  for (int32_t i = Count() - 1; i >= 0; --i)
    if (Items(i)->Flags.Contains(aFlag)) Delete(i);
}

void TContour::InitFlags() {
  // This also drops unrelated flags such as ttpfMarkForDeletion; off-curve points end up with
  // none.
  for (TTrueTypePoint* point : *this) point->Flags = {};
  for (int32_t i = 0; i < Count(); ++i) {
    TTrueTypePoint* point = Items(i);
    if (!point->OnCurve) continue;
    if (!Items(PreviousIndex(i))->OnCurve) point->Flags.Include(ttpfPrevIsOff);
    if (!Items(NextIndex(i))->OnCurve) point->Flags.Include(ttpfNextIsOff);
  }
}

bool TContour::GetPointNotInList(const TCoordinateList& aPoints, TCoordinatePoint& aPoint) const {
  const auto take = [&](const TCoordinatePoint& aCandidate) {
    if (aPoints.HasEqual(aCandidate)) return false;
    aPoint = aCandidate;
    return true;
  };
  for (const TTrueTypePoint* point : *this)
    if (point->OnCurve && take(point->Coordinate)) return true;
  // Mixed neighbours are skipped, since their midpoint need not lie on the outline. aPoint is
  // written only on success.
  for (const bool onCurve : {true, false}) {
    for (int32_t i = 0; i < Count(); ++i) {
      const TTrueTypePoint* a = Items(i);
      const TTrueTypePoint* b = Items(NextIndex(i));
      if (a->OnCurve == onCurve && b->OnCurve == onCurve && take(CoordinateMidPoint(a->Coordinate, b->Coordinate)))
        return true;
    }
  }
  return false;
}

TContourDeletionState TContour::ContourDeletionState() const {
  const auto marked =
      std::count_if(begin(), end(), [](const TTrueTypePoint* p) { return p->Flags.Contains(ttpfMarkForDeletion); });
  // Tested first, so an empty contour (0 of 0 marked) counts as cdsAll.
  if (marked == Count()) return cdsAll;
  return marked == 0 ? cdsNone : cdsSome;
}

bool TContour::CoordinateExists(const TCoordinatePoint& TheCoordinate, bool OnCurveOnly) const {
  // Both sides are rounded: 9.6 matches 10.4, but 10.4 does not match 10.6.
  const int32_t x = RoundToInt(TheCoordinate.X), y = RoundToInt(TheCoordinate.Y);
  return std::any_of(begin(), end(), [&](const TTrueTypePoint* p) {
    return RoundToInt(p->Coordinate.X) == x && RoundToInt(p->Coordinate.Y) == y && (!OnCurveOnly || p->OnCurve);
  });
}

void TContour::TransMatrix(const TCM& aTransformationMatrix) {
  for (TTrueTypePoint* point : *this) point->TransMatrix(aTransformationMatrix);
}

void TContour::TransMatrixComplete(const TCM& aTransformationMatrix) {
  // The copy keeps the matrix fixed should the reference point into data that changes during the
  // loop.
  const TCM copy = aTransformationMatrix;
  TransMatrix(copy);
}

}  // namespace glyphtide
