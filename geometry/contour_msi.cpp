// Construction, shared point ownership, copying, equality and point search
// of the working contours.
#include "geometry/contour_msi.h"

#include "geometry/contour.h"
#include "geometry/contour_msi_list.h"
#include "geometry/contour_msi_probe_pieces.h"

namespace glyphtide {

// Keeps cyclic lists of working points in which one point object may sit in several contours at
// once. Adding and deleting run through Notify, which counts the holders of a point and frees it
// with the last one. Copying from a plain contour creates new points, while copying between
// working contours shares them. Equality and search compare point values, so separate objects can
// match.
TContourMSI::TContourMSI(TBezierCurve aBezierCurve)
    : TPointObjectList<TTrueTypePointMSI>(aBezierCurve), TheProcessedContours(std::make_unique<TContourMSIList>(0)) {}

// Clearing here lets the deletions reach this class's Notify; during the base destructor a virtual
// call would no longer get here.
TContourMSI::~TContourMSI() { Clear(); }

void TContourMSI::Notify(TTrueTypePointMSI* aPoint, TListNotification aAction) {
  DropProbePieces();
  if (aAction == lnAdded) {
    ++aPoint->RefCount;
  } else if (aAction == lnDeleted) {
    if (--aPoint->RefCount <= 0) delete aPoint;
  }
}

TTrueTypePointMSI* TContourMSI::InsertNewPoint(int32_t aIndex, const TCoordinatePoint& aPoint, bool OnCurve,
                                               TTrueTypePointFlags aFlags) {
  // Tested before the allocation, so that a rejected index leaves no point without a holder.
  if (aIndex < 0 || aIndex > Count()) RaiseIndexOutOfRange(aIndex);
  auto* point = new TTrueTypePointMSI(aPoint, OnCurve, aFlags);
  Insert(aIndex, point);
  return point;
}

TTrueTypePointMSI* TContourMSI::AddNewPoint(const TCoordinatePoint& aPoint, bool OnCurve, TTrueTypePointFlags aFlags) {
  return InsertNewPoint(Count(), aPoint, OnCurve, aFlags);
}

void TContourMSI::Assign(const TContour& Source) {
  Clear();
  fBezierCurve = Source.BezierCurve();
  for (const TTrueTypePoint* point : Source) AddNewPoint(point->Coordinate, point->OnCurve);
  if (fBezierCurve == bcQuadraticTTF) {
    InsertImpliedOnCurvePoints();
    RemoveAdjacentPoints();
  }
  // Turns the list to start on-curve when its second point is on-curve; a cubic list that starts
  // with two off-curve points stays as it is.
  if (Count() >= 2 && !Items(0)->OnCurve && Items(1)->OnCurve) SetFirstPoint(1);
}

void TContourMSI::AssignTo(TContour& aContour) const {
  // Saved first, because assigning the empty contour may replace it.
  const bool closed = aContour.Closed();
  const TContour empty(fBezierCurve);
  aContour.Assign(empty);
  aContour.SetClosed(closed);
  for (const TTrueTypePointMSI* point : *this)
    if (!point->IsVirtual()) aContour.AddNewPointDouble(point->Coordinate.X, point->Coordinate.Y, point->OnCurve);
}

void TContourMSI::BasicCopy(const TContourMSI& Source) {
  // Copying a contour onto itself would clear the points before they are read.
  if (&Source == this) return;
  Clear();
  for (TTrueTypePointMSI* point : Source) Add(point);
}

void TContourMSI::ListCopy(const TContourMSI& Source) {
  BasicCopy(Source);
  fBezierCurve = Source.BezierCurve();
}

void TContourMSI::RemoveAdjacentPoints() {
  if (Count() < 2) return;
  // Going backwards keeps the indexes still to be visited valid, and i + 1 folds to 0 at the end:
  // A B B C A loses its last A, then the first B. The count is tested again because a single
  // remaining point would equal itself.
  for (int32_t i = Count() - 1; i >= 0; --i)
    if (Count() >= 2 && RealPoint(i)->IsEqual(*RealPoint(i + 1))) Delete(RealIndex(i));
}

namespace {

// Whether aOther[k] equals aSelf[aIndexOf(k)] for every k.
template <class F>
bool SequenceFits(const TContourMSI& aSelf, const TContourMSI& aOther, F aIndexOf) {
  for (int32_t k = 0; k < aOther.Count(); ++k)
    if (!aSelf.Items(aIndexOf(k))->IsEqual(*aOther.Items(k))) return false;
  return true;
}

}  // namespace

bool TContourMSI::IsEqualForward(const TContourMSI& OtherContour) const {
  const int32_t n = Count();
  if (n == 0 || OtherContour.IsEmpty() || n != OtherContour.Count()) return false;
  for (int32_t s = 0; s < n; ++s)
    if (SequenceFits(*this, OtherContour, [&](int32_t k) { return (s + k) % n; })) return true;
  return false;
}

bool TContourMSI::IsEqual(const TContourMSI& OtherContour) const {
  if (IsEqualForward(OtherContour)) return true;
  const int32_t n = Count();
  if (n == 0 || n != OtherContour.Count()) return false;
  // Now the walk runs backwards from s: with n 4 and s 1 the indexes are 1, 0, 3, 2.
  for (int32_t s = 0; s < n; ++s)
    if (SequenceFits(*this, OtherContour, [&](int32_t k) { return ((n + s - k) % n + n) % n; })) return true;
  return false;
}

int32_t TContourMSI::GetIndexOfEqualPointByPoint(const TTrueTypePoint& aPoint) const {
  for (int32_t i = 0; i < Count(); ++i)
    if (EqualPoints(*Items(i), aPoint)) return i;
  return -1;
}

int32_t TContourMSI::GetIndexOfEqualPoint(const TContourMSI& aContour, int32_t aIndex, bool aOnlyOncurve) const {
  if (!aContour.ValidIndex(aIndex)) return -1;
  const TTrueTypePointMSI* point = aContour.Items(aIndex);
  if (aOnlyOncurve && !point->OnCurve) return -1;
  for (int32_t i = 0; i < Count(); ++i) {
    if (&aContour == this && i == aIndex) continue;
    if (EqualPoints(*Items(i), *point)) return i;
  }
  return -1;
}

int32_t TContourMSI::NumberOfConnectionsWithContour(const TContourMSI* aContour) const {
  int32_t result = 0;
  // A point linked twice to the contour counts twice.
  for (const TTrueTypePointMSI* point : *this)
    for (const TCrossContourPointItem& item : point->CrossContourPointList)
      if (item.Contour == aContour) ++result;
  return result;
}

void TContourMSI::Reverse() {
  TPointObjectList<TTrueTypePointMSI>::Reverse();
  DropProbePieces();
  // The cached direction is flipped instead of computed again; other states stay, as a reversal
  // does not settle them.
  if (FContourDirection == cdClockwise) {
    FContourDirection = cdCounterClockwise;
  } else if (FContourDirection == cdCounterClockwise) {
    FContourDirection = cdClockwise;
  }
}

}  // namespace glyphtide
