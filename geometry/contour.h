// A closed or open contour of outline points, quadratic or cubic as a
// whole: construction, cutting into segments and the visitor iteration,
// elementary point operations, transforms, its two stream forms and its
// SVG path text.
#pragma once

#include <cstdint>
#include <span>

#include "foundation/text.h"
#include "geometry/bezier.h"
#include "geometry/contour_records.h"
#include "geometry/contour_segment.h"
#include "geometry/contour_types.h"
#include "geometry/coordinate_list.h"
#include "geometry/millisecond_clock.h"
#include "geometry/point_actions.h"
#include "geometry/point_object_list.h"
#include "geometry/true_type_point.h"

namespace glyphtide {

class TIntegerList;
class TPointSelection;
class TStream;
struct TSkewRecord;

class TContour : public TPointObjectList<TTrueTypePoint> {
 public:
  // Empty, closed and owning.
  explicit TContour(TBezierCurve aBezierCurve);
  ~TContour() override;

  // While true, points leaving the list by deletion or clearing are freed.
  bool OwnsObjects() const { return fOwnsObjects; }
  void SetOwnsObjects(bool aValue) { fOwnsObjects = aValue; }
  bool Closed() const { return fClosed; }
  void SetClosed(bool aValue) { fClosed = aValue; }
  void ToggleOpenContour() { fClosed = !fClosed; }
  TContourDirection ContourDirectionTmp() const { return fContourDirectionTmp; }
  void SetContourDirectionTmp(TContourDirection aValue) { fContourDirectionTmp = aValue; }

  // Written by the compatibility checks of contour lists.
  int32_t RecommendedStartPoint = 0;
  bool RecommendedChangeDirection = false;
  bool RecommendedSwap = false;

  // Construction.
  TTrueTypePoint* AddCopy(const TTrueTypePoint& Value);
  // PointB, PointC off-curve and PointD on-curve, continuing from PointA.
  void AddCubic(const TBezierCubic& aCubic);
  // PointA on-curve, PointB and PointC off-curve; the next piece ends it.
  void AddCubicABC(const TBezierCubic& aCubic);
  // Takes over the point objects of aContour, which is left empty and
  // non-owning.
  void AddFromContour(TContour& aContour);
  // Reverses the order, keeping the first point first.
  void ChangeDirection();
  void DeleteLastPointIfEqualToFirst();
  void DeleteByFlag(TTrueTypePointFlag aFlag);
  // Clears all flags, then sets ttpfPrevIsOff and ttpfNextIsOff on on-curve
  // points next to off-curve points.
  void InitFlags();
  void TestJoinCubic() {}
  // A coordinate of this contour not in aPoints: an on-curve point, then a
  // midpoint between two on-curve neighbours, then between two off-curve
  // neighbours.
  bool GetPointNotInList(const TCoordinateList& aPoints, TCoordinatePoint& aPoint) const;
  TContourDeletionState ContourDeletionState() const;
  // Some point rounds to the rounded coordinate (and is on-curve when asked).
  bool CoordinateExists(const TCoordinatePoint& TheCoordinate, bool OnCurveOnly) const;
  void TransMatrix(const TCM& aTransformationMatrix);
  void TransMatrixComplete(const TCM& aTransformationMatrix);

  // Segments. GetSegment cuts the segment that starts at aIndex and advances
  // aIndex past it; it needs at least one point.
  TContourSegment GetSegment(int32_t& aIndex) const;
  TContourSegment GetSegmentAt(int32_t aIndex) const;
  void IterateSegments(const TContourGetSegmentProc& aCallback, void* Data) const;
  void IterateSegmentRange(int32_t aFrom, int32_t aTo, const TContourGetSegmentProc& aCallback, void* Data) const;

  // Appending and inserting points (new points have no flags unless given).
  TTrueTypePoint* AddNewCoordinatePoint(const TCoordinatePoint& aPoint, bool OnCurve, TTrueTypePointFlags aFlags = {});
  void AddNewPoint(int32_t X, int32_t Y, bool OnCurve);
  // Appends a new point for each of aPoints (coordinate and on-curve flag).
  void AddNewPoints(std::span<const TAbstractPoint> aPoints);
  void AddNewPointDouble(double X, double Y, bool OnCurve);
  TTrueTypePoint* InsertNewCoordinatePoint(int32_t Index, const TCoordinatePoint& aPoint, bool OnCurve);
  TTrueTypePoint* InsertNewCoordinatePointAfter(const TTrueTypePoint* aCurrentPoint, const TCoordinatePoint& aPoint,
                                                bool OnCurve);
  TTrueTypePoint* InsertNewCoordinatePointBefore(const TTrueTypePoint* aCurrentPoint, const TCoordinatePoint& aPoint,
                                                 bool OnCurve);
  void InsertNewOnCurveCoordinatePoint(int32_t Index, const TCoordinatePoint& aPoint);
  void InsertNewPointDouble(int32_t Index, double X, double Y, bool OnCurve);

  // Whole-contour operations.
  // Curve kind, closed flag and copies of all points.
  void Assign(const TContour& Source);
  using TObjectEx::Equals;
  // Same curve kind and points (rounded coordinates and on-curve flags) from
  // some start point, forwards or backwards; the closed flags do not count.
  bool Equals(const TContour& OtherContour) const;
  void MovePoints(double DiffX, double DiffY);
  void MarkAllOrg();
  void RoundCoordinates();
  void RoundCoordinatesEx(int32_t aDecimals);
  // Some point rounds outside -32768..32767.
  bool OutOfBounds() const;
  TCoordinatePoint CalcCenter() const;
  // The number of points that differ from their predecessor, at least 1
  // for a contour that has points.
  int32_t DiverseCount() const;
  // Replaces the points by an ellipse starting at the bottom, clockwise.
  void AsEllipse(double aCX, double aCY, double aRX, double aRY);
  // Moves aStart..aEnd (inclusive, wrapping when aEnd < aStart) to the end
  // of aContour; the point objects change owner. Moving to the contour
  // itself does nothing.
  void MoveRangeTo(TContour& aContour, int32_t aStart, int32_t aEnd);

  // Cyclic access.
  TTrueTypePoint* PointNear(int32_t aIndex, int32_t aOffset) const;
  TTrueTypePoint* PointBefore(int32_t aIndex) const;
  TTrueTypePoint* PointAfter(int32_t aIndex) const;
  int32_t NumberOfPointsInRange(int32_t aIndex1, int32_t aIndex2) const;
  bool NextNotMarkedForDeletion(int32_t aIndexCur, int32_t& aIndex) const;
  bool PreviousNotMarkedForDeletion(int32_t aIndexCur, int32_t& aIndex) const;

  // Start point.
  void StartWithON();
  void StartWithOnAtBottomLeft();

  // Stream forms. Loading replaces all points; a point count beyond what
  // the stream still holds raises EReadError before anything is allocated.
  void SaveToProjectStream(TStream& StreamData) const;
  void LoadFromProjectStream(TStream& StreamData, uint32_t aVersion);
  // Raises an Exception for more than 65,535 points, before writing.
  void SaveToStream(TStream& StreamData) const;
  void LoadFromStream(TStream& StreamData);
  // The SVG path data of the contour.
  TText ToPath(bool aSingleLine) const;

  // Corner angles: 180 where the outline runs straight on; 0 (false) where
  // no segment starts at aIndex.
  double AngleAtIndex(int32_t aIndex) const;
  bool AlmostHorizontalOrVerticalAtIndex(int32_t aIndex) const;

  // Boxes (0, 0, 0, 0 when empty), the length along the outline (the first
  // segment counted twice) and the distance between flattened outlines (-1
  // unless both flatten to one polygon).
  TDoubleRect CalculateFullBoundingBox() const;
  TDoubleRect CalculateBoundingBoxOn() const;
  TDoubleRect CalculateVisualBoundingBox() const;
  double CalcContourLength() const;
  double DistanceBetweenContours(const TContour& TheContour) const;

  // Extremes and inflections.
  bool InsertOnCurveExtremePoints(bool PerformMethod, TCoordinateList* TheIntersectingPoints, bool Local, bool aRound,
                                  const TDoubleRect& TheVisualGlyphBoundingBox);
  TInflectionItem FindFirstInflection() const;
  void SplitCubicCurve(const TInflectionItem& aInflectionItem);
  // Splits the quadratic of the first three points at TheT.
  void AddPoint(double TheT);

  // Redundant points, suspicious points and knot repair.
  bool CheckRedundantPoints(int32_t TheContourIndex, TPointSelection* aRedundantPoints,
                            TPointSelection* aSuspiciousPoints, bool AllowOnCurveDiagonals, bool AllowOffCurveDiagonals,
                            double TheMaximumRedundantOnCurvePointDistance,
                            double TheMaximumRedundantOffCurvePointDistance) const;
  int32_t NextOnCurveIndex(int32_t aIndex) const;
  TRedundantRun FindRedundantRun(int32_t aStart, int32_t aStop, bool AllowOnCurveDiagonals, bool AllowOffCurveDiagonals,
                                 double TheMaximumRedundantOnCurvePointDistance,
                                 double TheMaximumRedundantOffCurvePointDistance) const;
  void CheckDuplicateKnots(int32_t aElementIndex, TPointSelection* aDuplicateKnots) const;
  bool FixDuplicateKnots();
  void FixOffOff();
  void ForceValidCurve();
  void AddOffCurvesBetweenOnCurves();

  // Editing of selected points, in Prepare and Perform pairs that talk only
  // through point flags.
  void DeleteSelectedPointsPrepare();
  void DeleteSelectedPointsPerform(bool aSmart, double aMargin);
  void TransformSelectedPointsPrepare(TPointActions aActions);
  void TransformSelectedPointsPerform(double aOffsetX, double aOffsetY, TPointActions aActions);
  void DeleteVirtualsEx();
  void DeleteRedundantOnBetweenOffs();
  bool DeleteRedundantPoints(double aMaximumRedundantOnCurvePointDistance,
                             double aMaximumRedundantOffCurvePointDistance);
  bool RemoveRedundantPoints(bool AllowOnCurveDiagonals, bool AllowOffCurveDiagonals,
                             double TheMaximumRedundantOnCurvePointDistance,
                             double TheMaximumRedundantOffCurvePointDistance);
  void RemoveCloseOnOffOn();

  // Simplification within a tolerance (clamped to 0.25 .. 500 per segment).
  void OptimizeContour(double aTolerance, bool aForceOnCurveExtremePoints);

  // Offsetting: every point moves sideways, away from the outline, by SizeX
  // horizontally and SizeY vertically (negative sizes thin the outline).
  // Corners are mitred; too long mitres become bevels, which give way to
  // the crossing of the neighbouring offset pieces where they cross.
  void ChangeThickness(int32_t SizeX, int32_t SizeY);

  // Strokes and corner extension. The strokes make a path that returns to
  // its start; ExtendCorner turns the on-curve corner at aIndex into two
  // points, each continuing one of the pieces past the corner.
  void PerformSingleStroke();
  void PerformDoubleStroke();
  void ExtendCorners();
  void ExtendCorner(int32_t aIndex);

  // Comparison for interpolation: same point count and on-curve pattern,
  // same curve kind, and fewer than one edge in six whose direction differs
  // by roughly a right angle between the two contours.
  bool CompatibleNodes(const TContour& aContour) const;
  bool CompatibleFlavour(const TContour& aContour) const;
  bool CompatibleAngles(const TContour& aContour) const;
  // The start offset and direction under which this contour best matches
  // aContour point by point (lower scores are better); not Valid when the
  // counts differ, a visual box is thinner than 1.5 or no mapping keeps the
  // on-curve pattern.
  TComparedContours CompareEx(const TContour& aContour) const;

  // Turning angle, hit tests and editing at a position, crossings, curve
  // kind conversion and the queries built on them.
  // Total turning angle in degrees, clockwise positive; deletes the
  // redundant points of this contour first, so callers hand it a copy.
  double CalcContourAngleInternal();
  // Inside by the crossing count of a horizontal line (aMargin is not
  // used), or else on the outline within aMargin.
  bool PointInContour(const TCoordinatePoint& aPoint, double aMargin) const;
  bool PointInContourInternally(const TCoordinatePoint& aPoint, double aMargin) const;
  bool PointOnOutline(const TCoordinatePoint& aPoint, double aMargin) const;
  // Cuts the first segment within aMargin of aPos at its nearest point;
  // aPointIndex receives the new on-curve point. A negative aMargin skips
  // the box test.
  bool SplitContourSegmentAtPos(const TCoordinatePoint& aPos, double aMargin, int32_t& aPointIndex);
  // Reshapes the first segment within aMargin of aPosStart so that it
  // passes through aPosEnd at the same curve parameter (kept away from the
  // segment's ends, so that the new points stay finite).
  bool PerformSegmentMove(const TCoordinatePoint& aPosStart, const TCoordinatePoint& aPosEnd, double aMargin);
  // The outlines of the two contours cross (aContour may be this one).
  // Crossing and touching points go to the lists when given; without
  // aFindAllIntersections the search stops after the first crossing
  // segment of this contour.
  bool OverlapsWithContourInternaly(const TContour& aContour, bool aFindAllIntersections,
                                    TCoordinateList* aIntersectingPoints, TCoordinateList* aTouchingPoints) const;
  bool SelfIntersecting(TCoordinateList* aIntersectingPoints) const;
  // Two on-curve points that are not neighbours round to the same place;
  // the first point of each such pair is added to the list when given.
  bool EqualCoordinates(TCoordinateList* TheIntersectingPoints) const;
  // Converts to the other curve kind (cubics into quadratics within
  // aTolerance) and reverses the point order; nothing for the same kind.
  void SetBezierCurve(TBezierCurve aBezierCurve, double aTolerance);
  // For compatible masters: Init keeps per segment the largest number of
  // quadratic pieces any master needs, Apply converts with those counts.
  void CompatConvertToQuadraticInit(TIntegerList& aMaxSegments, double aTolerance) const;
  void CompatConvertToQuadraticApply(const TIntegerList& aMaxSegments, double aTolerance);
  TPointInfo GetPointInfo(int32_t aIndex) const;
  // This contour lies inside aContour: no crossing, and a point of it that
  // is not a touching point lies inside aContour.
  bool InContour(const TContour& aContour) const;
  // All points fit in a box narrower and lower than 0.1.
  bool IsTiny() const;
  TDoubleRect VisualBoundingBoxSkewed(const TSkewRecord& aSkewRecord) const;

  // Direction. ContourDirection works on a copy split at its extremes: by
  // the total turning angle, cdUnknown within 180 degrees of 0.
  // ContourDirectionSure first splits the contour at its self-crossings and
  // gives cdNotCalculated unless one piece remains that turns clearly; it
  // passes on the time-limit error of the working list (aClock, when given,
  // is that list's clock). CommonDirection: clockwise for a quadratic and
  // counter-clockwise for a cubic contour. UpdateDirection stores
  // ContourDirection in ContourDirectionTmp.
  TContourDirection ContourDirection() const;
  TContourDirection ContourDirectionSure(const TMillisecondClock& aClock = {}) const;
  bool CommonDirection() const;
  void UpdateDirection();
  // Clockwise unless the turning angle of a copy with its extremes
  // inserted is negative.
  TContourDirection TryGetContourDirection() const;

 protected:
  // Final: Assign relies on adding notifying nothing.
  void Notify(TTrueTypePoint* aPoint, TListNotification aAction) final;

 private:
  // Reads aCount point records, then replaces the contour's points and sets
  // its curve kind and closed flag; on a failed read nothing changes.
  void ReadPoints(TStream& StreamData, int64_t aCount, bool aProjectForm, TBezierCurve aKind, bool aClosed);

  bool fOwnsObjects = true;
  bool fClosed = true;
  TContourDirection fContourDirectionTmp = cdClockwise;  // what a never-stored cache holds
};

}  // namespace glyphtide
