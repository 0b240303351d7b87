// The working contour of the boolean operations on contours: a cyclic list
// of shared working points (reference counted, so several working contours
// may hold the same point object), its piece cutting, and its geometric
// queries: equality, point search, point in contour, probe points, overlap
// status, direction and turning angle.
#pragma once

#include <cstdint>
#include <memory>

#include "geometry/contour_msi_point.h"
#include "geometry/contour_msi_segment.h"
#include "geometry/contour_types.h"
#include "geometry/point_object_list.h"

namespace glyphtide {

class TContour;
class TContourMSIList;
struct TFlatPieces;
struct TOutlinePieces;
struct TProbePieces;

// The contour records of the point-location unit hold another
// TPointLocation; this one is the boolean operations' own.
namespace ContoursMSI {
enum class TPointLocation : uint8_t { plInside, plOutside, plOnContour };
}  // namespace ContoursMSI
using enum ContoursMSI::TPointLocation;

enum class TOverlapStatus : uint8_t { osNotOverlapping, osOverlapping, osEqual, osInside, osOutside };
using enum TOverlapStatus;

class TContourMSI : public TPointObjectList<TTrueTypePointMSI> {
 public:
  explicit TContourMSI(TBezierCurve aBezierCurve);
  ~TContourMSI() override;

  int32_t RefCount = 0;  // how many working lists hold the contour
  // The contours this contour has already been walked against; holds a
  // count on each of them.
  std::unique_ptr<TContourMSIList> TheProcessedContours;
  bool IsWanted = true;
  bool IsValidElementaryContour = false;
  int32_t ElementDepth = 0;
  int32_t ElementDepth2 = 0;
  int32_t UnitedDirection = 0;

  // Copying. Assign makes new working points from Source's points (no
  // flags); a quadratic contour gets its implied on-curve points. AssignTo
  // writes the points that are not implied into aContour, of this curve
  // kind. BasicCopy and ListCopy share Source's point objects.
  void Assign(const TContour& Source);
  void AssignTo(TContour& aContour) const;
  void BasicCopy(const TContourMSI& Source);
  void ListCopy(const TContourMSI& Source);
  void SetBezierCurve(TBezierCurve aBezierCurve) {
    fBezierCurve = aBezierCurve;
    DropProbePieces();
  }
  void RemoveAdjacentPoints();
  // A new working point at aIndex (Count appends).
  TTrueTypePointMSI* InsertNewPoint(int32_t aIndex, const TCoordinatePoint& aPoint, bool OnCurve,
                                    TTrueTypePointFlags aFlags = {});
  TTrueTypePointMSI* AddNewPoint(const TCoordinatePoint& aPoint, bool OnCurve, TTrueTypePointFlags aFlags = {});

  // Equality: the same points cyclically, forwards or backwards; false when
  // either contour is empty.
  bool IsEqual(const TContourMSI& OtherContour) const;
  bool IsEqualForward(const TContourMSI& OtherContour) const;
  int32_t GetIndexOfEqualPointByPoint(const TTrueTypePoint& aPoint) const;
  // The first index of this contour whose point equals aContour's point at
  // aIndex (another index than aIndex when aContour is this contour); -1
  // for none, for an invalid index or, with aOnlyOncurve, an off-curve point.
  int32_t GetIndexOfEqualPoint(const TContourMSI& aContour, int32_t aIndex, bool aOnlyOncurve) const;
  int32_t NumberOfConnectionsWithContour(const TContourMSI* aContour) const;

  // Location. PointInContour uses the even-odd rule on the flattened
  // contour; the probe point of a piece lies on it, halfway between its
  // start and its next point (a quarter of the way along a quadratic curve
  // from its on-curve start, three quarters from its off-curve point).
  bool PointInContour(double X, double Y) const;
  bool PointOnOutline(const TCoordinatePoint& aPoint, double aMargin) const;
  TCoordinatePoint HalfWayAfterPoint(int32_t Index) const;
  ContoursMSI::TPointLocation PointLocationHalfWayAfterPoint(const TContourMSI& aOtherContour,
                                                             int32_t aPointIndex) const;
  // Outside the box of the contour's points, on its outline or inside it by
  // the even-odd rule; found once per probe point while a TProbeScope is open.
  ContoursMSI::TPointLocation ProbeLocation(const TCoordinatePoint& aProbe) const;
  TOverlapStatus OverlapStatus(const TContourMSI& TheOtherContour) const;
  // Every probe point that does not lie on a piece shared with
  // aOtherContour is inside it.
  bool AllSegmentMidpointsInside(const TContourMSI& aOtherContour) const;
  // The pieces the probes walk (contour_msi_probe_pieces.cpp): kept while
  // a TProbeScope is open, cut afresh for every query outside one.
  const TFlatPieces& FlatPieces() const;
  const TOutlinePieces& OutlinePieces() const;

  // Direction and measures. The direction is cached until Reverse flips it.
  TContourDirection ContourDirection();
  TContourDirection CachedContourDirection() const { return FContourDirection; }
  void Reverse();
  double CalcContourAngle() const;
  double CalcContourLength() const;
  // Total turning angle with the curves sampled at t = k/40.
  double SampledTurningAngle() const;

  // Pieces. CutSegment advances aIndex past the piece; GetSegmentAt folds
  // a negative index once.
  TContourMSISegment CutSegment(int32_t& aIndex);
  TContourMSISegment GetSegmentAt(int32_t aIndex);
  void IterateSegments(const TContourMSIGetSegmentProc& aCallback, void* Data);
  void IterateSegmentRange(int32_t aFirst, int32_t aLast, const TContourMSIGetSegmentProc& aCallback, void* Data);
  // Quadratic contours: an implied on-curve point (ttpfVirtual) between two
  // consecutive off-curve points.
  void InsertImpliedOnCurvePoints();
  void ClearConnections();

 protected:
  void Notify(TTrueTypePointMSI* aPoint, TListNotification aAction) override;

 private:
  void DropProbePieces();
  // ProbeLocation found afresh.
  ContoursMSI::TPointLocation PointLocation(const TCoordinatePoint& aProbe) const;

  TContourDirection FContourDirection = cdNotCalculated;
  mutable std::unique_ptr<TProbePieces> fProbePieces;
};

}  // namespace glyphtide
