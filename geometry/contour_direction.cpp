// Which way a contour runs, from the total turning angle of a working copy.
#include "geometry/contour_direction.h"

#include <algorithm>
#include <vector>

#include "geometry/contour_msi_list.h"

namespace glyphtide {

namespace {

// The points of a working contour made from a plain one (TContourMSI::
// Assign), kept by value: the same steps on the same kind of points.
class TWorkingPoints {
 public:
  explicit TWorkingPoints(const TContour& aSource) : fQuadratic(aSource.BezierCurve() == bcQuadraticTTF) {
    fPoints.clear();
    for (const TTrueTypePoint* point : aSource) fPoints.emplace_back(point->Coordinate, point->OnCurve);
    if (fQuadratic) {
      InsertImpliedOnCurvePoints();
      RemoveAdjacentPoints();
    }
    if (Count() >= 2 && !fPoints[0].OnCurve && fPoints[1].OnCurve)
      std::rotate(fPoints.begin(), fPoints.begin() + 1, fPoints.end());
  }

  // TContourMSI::AssignTo into an empty plain contour.
  void AssignTo(TContour& aContour) const {
    for (const TTrueTypePoint& point : fPoints)
      if (!point.IsVirtual()) aContour.AddNewPointDouble(point.Coordinate.X, point.Coordinate.Y, point.OnCurve);
  }

 private:
  int32_t Count() const { return static_cast<int32_t>(fPoints.size()); }
  int32_t RealIndex(int32_t aIndex) const { return (Count() + aIndex % Count()) % Count(); }

  void InsertImpliedOnCurvePoints() {
    if (Count() < 2) return;
    for (int32_t i = Count() - 1; i >= 0; --i) {
      const TTrueTypePoint a = fPoints[size_t(i)];
      const TTrueTypePoint b = fPoints[size_t((i + 1) % Count())];
      if (!a.OnCurve && !b.OnCurve)
        fPoints.insert(fPoints.begin() + i + 1,
                       TTrueTypePoint(CoordinateMidPoint(a.Coordinate, b.Coordinate), true, {ttpfVirtual}));
    }
  }
  void RemoveAdjacentPoints() {
    if (Count() < 2) return;
    for (int32_t i = Count() - 1; i >= 0; --i)
      if (Count() >= 2 && fPoints[size_t(RealIndex(i))].IsEqual(fPoints[size_t(RealIndex(i + 1))]))
        fPoints.erase(fPoints.begin() + RealIndex(i));
  }

  bool fQuadratic;
  thread_local static std::vector<TTrueTypePoint> fPoints;  // reused from call to call
};

thread_local std::vector<TTrueTypePoint> TWorkingPoints::fPoints;

// A copy whose curves are split at their horizontal and vertical extremes,
// so that no piece turns by more than 90 degrees.
void InsertExtremes(TContour& aCopy) {
  aCopy.InsertOnCurveExtremePoints(true, nullptr, true, false, TDoubleRect{0, 0, 0, 0});
}

void AssignWithExtremes(TContour& aCopy, const TContour& aSource) {
  aCopy.Assign(aSource);
  InsertExtremes(aCopy);
}

}  // namespace

void AssignThroughWorkingContour(const TContour& aSource, TContour& aResult) {
  const bool closed = aResult.Closed();
  aResult.Assign(TContour(aSource.BezierCurve()));
  aResult.SetClosed(closed);
  TWorkingPoints(aSource).AssignTo(aResult);
}

// The turning angle of the working contour of aCopy (TContourMSI::
// CalcContourAngle), on the plain contour it gives back.
TContourDirection DirectionOfCopy(TContour& aCopy) {
  InsertExtremes(aCopy);
  TContour plain(aCopy.BezierCurve());
  AssignThroughWorkingContour(aCopy, plain);
  const double angle = plain.CalcContourAngleInternal();
  if (angle >= 180) return cdClockwise;
  if (angle <= -180) return cdCounterClockwise;
  return cdUnknown;
}

TContourDirection TContour::ContourDirection() const {
  TContour copy(fBezierCurve);
  copy.Assign(*this);
  return DirectionOfCopy(copy);
}

TContourDirection TContour::ContourDirectionSure(const TMillisecondClock& aClock) const {
  TContourMSIList list(0, aClock);
  list.Add(*this);
  if (!list.SplitSelfIntersectingContours() || list.Count() != 1) return cdNotCalculated;
  const double angle = list.Get(0)->CalcContourAngle();
  if (angle > 30) return cdClockwise;
  if (angle < -30) return cdCounterClockwise;
  return cdNotCalculated;
}

bool TContour::CommonDirection() const {
  return ContourDirection() == (fBezierCurve == bcQuadraticTTF ? cdClockwise : cdCounterClockwise);
}

void TContour::UpdateDirection() { fContourDirectionTmp = ContourDirection(); }

TContourDirection TContour::TryGetContourDirection() const {
  TContour copy(fBezierCurve);
  AssignWithExtremes(copy, *this);
  return copy.CalcContourAngleInternal() >= 0 ? cdClockwise : cdCounterClockwise;
}

}  // namespace glyphtide
