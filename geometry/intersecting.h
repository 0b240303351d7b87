// The class-level toolbox of plane geometry under the contour code:
// tolerant comparisons, distances, closest and nearest points, line and
// segment crossings, boxes, curve extremes, flatness, subdivision, local
// tests on point sequences, and the crossings of curves with segments,
// curves and circles. Nothing here raises; degenerate input gives neutral
// results. Exclusion lists may be null.
#pragma once

#include "geometry/bezier.h"
#include "geometry/coordinate_list.h"
#include "geometry/intersection_matches.h"

namespace glyphtide {

// A forward declaration is enough here because IsRedundantOnBetweenOffs takes its points by
// reference; code that calls it with real points needs the full type.
class TTrueTypePoint;

// Serves both as the answer of a search and as the starting value of the next one. A default value
// says that nothing has been found yet, and the point and the distance mean something only once
// Found is set.
struct TNearestPointOnLineResult {
  bool Found = false;
  TCoordinatePoint PointOnCurve;
  double Distance = 0;
};

struct TNearestPointOnBezierQuadraticResult {
  bool Found = false;
  TCoordinatePoint PointOnCurve;
  double TPossible = 0;
  double Distance = 0;
};

// DistanceToPieces shows the intended chain: it starts with a default value for the first piece,
// passes the result into the call for the second and reads Distance only if Found is set at the
// end.
struct TNearestPointOnBezierCubicResult {
  bool Found = false;
  TCoordinatePoint PointOnCurve;
  double T = 0;
  double Distance = 0;
};

// The deleted constructor rules out instances; the members are static and called through the class
// name. Answers come back as return values or through reference arguments. Where a bool is
// returned along with a reference argument, test the bool before reading the argument.
class TIntersecting {
 public:
  TIntersecting() = delete;

  // Comparisons and points.
  static bool SameValueEx(double aValue1, double aValue2);
  static bool SameRoundedValue(double aValue1, double aValue2);
  static bool SamePoint(const TCoordinatePoint& aPoint1, const TCoordinatePoint& aPoint2, double aMargin);
  // Neither this nor SamePointIntersecting takes a margin, so a caller that needs a tolerance of
  // its own has to use SamePoint.
  static bool SamePointEx(const TCoordinatePoint& aPoint1, const TCoordinatePoint& aPoint2);
  static bool SamePointIntersecting(const TCoordinatePoint& aPoint1, const TCoordinatePoint& aPoint2);
  static bool SameRoundedPoint(const TCoordinatePoint& aPoint1, const TCoordinatePoint& aPoint2);
  static bool SameAngle(double aDeg1, double aDeg2);
  static bool ValueBetween(double aValue, double aMin, double aMax, bool aIncludeMinAndMax);
  static TCoordinatePoint RoundPoint(const TCoordinatePoint& aPoint);
  static double MaxHorVerDistanceBetweenPoints(const TCoordinatePoint& aPoint1, const TCoordinatePoint& aPoint2);
  static TCoordinatePoint PointBetween(const TCoordinatePoint& aPoint1, const TCoordinatePoint& aPoint2);
  static TCoordinatePoint PointBetweenEx(const TCoordinatePoint& aPoint1, const TCoordinatePoint& aPoint2, double aT);
  static TCoordinatePoint PointExtended(const TCoordinatePoint& aPoint1, const TCoordinatePoint& aPoint2);

  // Distances and closest points.
  static double DistanceBetweenPoints(const TCoordinatePoint& aPoint1, const TCoordinatePoint& aPoint2);
  static double DistanceBetweenPoints(const TPoint& aPoint1, const TPoint& aPoint2);
  static double LineLength(const TLineDouble& TheLine);
  // Distance to the infinite line.
  static double DistancePointToLine(const TCoordinatePoint& ThePoint, const TLineDouble& TheLine);
  // Distance to the line through aLinePoint with direction aLineAngle (degrees).
  static double DistancePointToLine(const TCoordinatePoint& aLinePoint, double aLineAngle,
                                    const TCoordinatePoint& aPoint);
  // Distance to the segment; aParameter receives the clamped position along it.
  static double DistancePointToLineEx(const TCoordinatePoint& aPoint, const TLineDouble& aLine);
  // Segment and infinite line differ as soon as the foot of the perpendicular falls beyond an end.
  // The point (-3,4) is 5 away from the segment (0,0) to (10,0), measured to its start, but only 4
  // from the full line; the clamped position shows that an end was hit.
  static double DistancePointToLineEx(const TCoordinatePoint& aPoint, const TLineDouble& aLine, double& aParameter);
  // Lines come in two forms here: a pair of points in a TLineDouble, or one point with an angle.
  // Only the pair has ends, so only it can also stand for a segment.
  static TCoordinatePoint ClosestPointOnLine(const TLineDouble& aLine, const TCoordinatePoint& aPoint);
  static TCoordinatePoint ClosestPointOnLine(const TCoordinatePoint& aLinePoint, double aLineAngle,
                                             const TCoordinatePoint& aPoint);
  // aNearestPointOnLineResult is the best result so far. Start with a default value and pass each
  // answer into the next call to search several lines.
  static TNearestPointOnLineResult FindNearestPointOnLine(const TLineDouble& TheLineDouble,
                                                          const TCoordinatePoint& aPoint, double aMargin,
                                                          const TNearestPointOnLineResult& aNearestPointOnLineResult);
  // aTStart and aTEnd bound the stretch of the curve that is searched; 0 and 1 take in the whole
  // piece. aMargin limits how far away a point may lie and still be found.
  static TNearestPointOnBezierQuadraticResult FindNearestPointOnBezierMargin(
      const TBezierQuadratic& aBezier, const TCoordinatePoint& aPoint, double aTStart, double aTEnd, double aMargin,
      const TNearestPointOnBezierQuadraticResult& aResult);
  // Without a margin the distance found can be of any size, so the caller has to judge it.
  // JudgeQuadratic passes a default result for each piece and compares the distances itself.
  static TNearestPointOnBezierQuadraticResult FindNearestPointOnBezier(
      const TBezierQuadratic& aBezier, const TCoordinatePoint& aPoint, double aTStart, double aTEnd,
      const TNearestPointOnBezierQuadraticResult& aResult);
  // With a margin a miss is a normal outcome: GetJoinBezierCubicErrorInfo drops a candidate curve
  // as soon as one of its measured places has no point within the margin.
  static TNearestPointOnBezierCubicResult FindNearestPointOnBezierCubicMargin(
      const TBezierCubic& aBezier, const TCoordinatePoint& aPoint, double aTStart, double aTEnd, double aMargin,
      const TNearestPointOnBezierCubicResult& aResult);
  static TNearestPointOnBezierCubicResult FindNearestPointOnBezierCubic(
      const TBezierCubic& aBezier, const TCoordinatePoint& aPoint, double aTStart, double aTEnd,
      const TNearestPointOnBezierCubicResult& aResult);

  // Lines.
  static bool IntersectingFullLines(const TLineDouble& line1, const TLineDouble& line2, TCoordinatePoint& TheCrossPoint,
                                    bool& SameLine);
  // For callers that need not tell coincident lines apart. JoinQuadraticsByTangents uses the
  // longer form because it has to refuse them, and it tests SameLine even after a true result.
  static bool IntersectingFullLines(const TLineDouble& line1, const TLineDouble& line2,
                                    TCoordinatePoint& TheCrossPoint);
  // aExcludes is a pointer so that a caller with nothing to exclude can pass null.
  static bool IntersectingLines(const TLineDouble& aLine1, const TLineDouble& aLine2, const TCoordinateList* aExcludes,
                                TCoordinatePoint& aCrossPoint);
  static bool IsLocalTopOrBottomLL(const TLineDouble& line1, const TLineDouble& line2,
                                   const TCoordinatePoint& TheCrossPoint);
  static bool SegmentInRect(const TLineDouble& aLine, const TDoubleRect& aRect, TLineDouble& aSegment);
  static TLineDouble GetDiagonalGuidelineSegment(const TDoubleRect& vRect, const TLineDouble& TheLineD);

  // Boxes (y up: Top is the smallest Y).
  static TDoubleRect MakeBoundingBox(const TCoordinatePoint& aPoint1, const TCoordinatePoint& aPoint2);
  // Such a box can start a running box that MergeBoundingBoxAndPoint then widens point by point,
  // which spares the caller a special case for the first point.
  static TDoubleRect MakeBoundingBoxFromSinglePoint(const TCoordinatePoint& aPoint);
  static TDoubleRect MakeBoundingBoxFromQuadratic(const TBezierQuadratic& aBezier);
  static TDoubleRect MakeBoundingBoxFromCubic(const TCoordinatePoint& aPoint1, const TCoordinatePoint& aPoint2,
                                              const TCoordinatePoint& aPoint3, const TCoordinatePoint& aPoint4);
  // This is the box of the control points, not of the curve. It encloses the curve but can be
  // larger: for (0,0) (50,100) (100,0) it reaches up to 100, while the curve turns back at 50.
  static TDoubleRect BezierGlyfBoundingBox(const TBezierQuadratic& TheBezier);
  // The control box of a cubic is as generous: with the points (0,0) (0,100) (100,100) (100,0) it
  // reaches 100 and the curve only 75.
  static TDoubleRect BezierCubicGlyfBoundingBox(const TBezierCubic& TheBezier);
  static TDoubleRect BoundingBoxAddMargin(const TDoubleRect& aRect, double aMargin);
  static TDoubleRect MergeBoundingBoxes(const TDoubleRect& aBB1, const TDoubleRect& aBB2);
  static TDoubleRect MergeBoundingBoxAndPoint(const TDoubleRect& aBB, const TCoordinatePoint& aPoint);
  static TCoordinatePoint ForcePointInBoundingBox(const TDoubleRect& aBB, const TCoordinatePoint& aPoint);
  static bool PointInRect(const TDoubleRect& TheRect, const TCoordinatePoint& ThePoint);
  // The margin is in the units of the points. The curve joining allows 0.1 here, so that a control
  // point on the edge is not lost to rounding.
  static bool PointInRectMargin(const TDoubleRect& TheRect, const TCoordinatePoint& ThePoint, double Margin);
  static bool PointOnBoundingRect(const TDoubleRect& aRect, const TCoordinatePoint& aPoint, double aMargin);
  static bool OverlappingBoundingBoxesReal(const TDoubleRect& aBB1, const TDoubleRect& aBB2);
  // Overlapping boxes do not prove that the curves meet, as a control box can hold much empty
  // space. Boxes that stay apart do rule a crossing out, which makes this a first test before the
  // crossing searches.
  static bool OverlappingBoundingBoxes(const TBezierQuadratic& TheBezier1, const TBezierQuadratic& TheBezier2);
  static bool OverlappingBoundingBoxesCubic(const TBezierCubic& TheBezier1, const TBezierCubic& TheBezier2);
  static bool OverlappingBoundingBoxesQuadraticCubic(const TBezierQuadratic& TheBezier1,
                                                     const TBezierCubic& TheBezier2);
  // Works from the curve alone. To test one curve against many lines, take its control box once
  // and call the overload for boxes.
  static bool OverlappingBoundingBoxAndLine(const TBezierQuadratic& TheBezier, const TLineDouble& TheLineDouble);
  static bool OverlappingBoundingBoxBezierCubicAndLine(const TBezierCubic& TheBezier, const TLineDouble& TheLineDouble);
  // The tests above on a control box already taken (BezierGlyfBoundingBox,
  // BezierCubicGlyfBoundingBox).
  static bool OverlappingBoundingBoxAndLine(const TDoubleRect& aQuadraticBox, const TLineDouble& TheLineDouble);
  // This cannot be an overload of the box test above, since both take a TDoubleRect and a line;
  // only the name tells cubic from quadratic. The compiler does not notice a box of the wrong
  // kind.
  static bool OverlappingCubicBoxAndLine(const TDoubleRect& aCubicBox, const TLineDouble& TheLineDouble);

  // Curves. The extreme searches append and then sort the whole list.
  static void CalcExtremesQuadratic(TExtremes& vExtremes, const TBezierQuadratic& aBezier);
  // Because it appends, a caller that asks whether this curve has extremes must start with an
  // empty list, as GetJoinBezierCubicErrorInfo does with a local one.
  static void CalcExtremesCubic(TExtremes& vExtremes, const TCoordinatePoint& aPoint1, const TCoordinatePoint& aPoint2,
                                const TCoordinatePoint& aPoint3, const TCoordinatePoint& aPoint4);
  static bool Flat(const TBezierQuadratic& TheBezier, double aTDiff);
  static bool FlatCubic(const TBezierCubic& TheBezierCubic, double aTDiff);
  static void SubDivideBezier(const TBezierQuadratic& TheBezier, TBezierQuadratic& TheBezierLeft,
                              TBezierQuadratic& TheBezierRight);
  static void SubDivideBezierCubic(const TBezierCubic& TheBezier, TBezierCubic& TheBezierLeft,
                                   TBezierCubic& TheBezierRight);
  static bool IsInflection(const TCoordinatePoint& aPoint1, const TCoordinatePoint& aPoint2,
                           const TCoordinatePoint& aPoint3, const TCoordinatePoint& aPoint4,
                           const TCoordinatePoint& aPoint5);
  static bool IsRedundantOnBetweenOffs(const TTrueTypePoint& aPoint1, const TTrueTypePoint& aPoint2,
                                       const TTrueTypePoint& aPoint3, const TTrueTypePoint& aPoint4,
                                       const TTrueTypePoint& aPoint5);
  static bool TouchingCrossAreas(const TCrossArea& aArea1, const TCrossArea& aArea2);
  // Pieces that are lines in disguise.
  static bool CubicControlsOnEnds(const TBezierCubic& aBezier);
  // With the control on an end the curve is a straight segment, but its parameter does not advance
  // evenly: (0,0) (0,0) (10,0) is only at x = 2.5 for t = 0.5. A parameter on it must not be taken
  // for a share of the length.
  static bool QuadraticControlOnEnd(const TBezierQuadratic& aBezier);

  // Crossings of a curve with a segment, of two curves, of a curve with a
  // circle. aIntersectingPoints is accepted and not used.
  static void IntersectingBezierWithDoubleLine(const TBezierQuadratic& aBezier, const TLineDouble& aLine,
                                               const TCoordinateList* aExcludes, TCoordinateList* aIntersectingPoints,
                                               TIntersectingLineBezier& aIntersectingLineBezier);
  // A line can cross a cubic at up to three points, against two for a quadratic. The answer is
  // delivered in aIntersectingLineBezier.
  static void IntersectingBezierCubicWithDoubleLine(const TBezierCubic& aBezier, const TLineDouble& aLine,
                                                    const TCoordinateList* aExcludes,
                                                    TCoordinateList* aIntersectingPoints,
                                                    TIntersectingLineBezier& aIntersectingLineBezier);
  // Two different quadratics can cross at up to four points. Read them from aIntersectingBeziers,
  // as the list argument stays unused.
  static void IntersectingBeziers(const TBezierQuadratic& aBezier1, const TBezierQuadratic& aBezier2,
                                  const TCoordinateList* aExcludes, TCoordinateList* aIntersectingPoints,
                                  TIntersectingBeziers& aIntersectingBeziers);
  // Two different cubics can cross at up to nine points, so code that handles the matches must not
  // count on one or two.
  static void IntersectingBeziersCubic(const TBezierCubic& aBezier1, const TBezierCubic& aBezier2,
                                       const TCoordinateList* aExcludes, TCoordinateList* aIntersectingPoints,
                                       TIntersectingBeziers& aIntersectingBeziers);
  // The quadratic has to come first, whichever way round the caller holds the two curves. Up to
  // six crossings are possible.
  static void IntersectingBezierQuadraticCubic(const TBezierQuadratic& aBezier1, const TBezierCubic& aBezier2,
                                               const TCoordinateList* aExcludes, TCoordinateList* aIntersectingPoints,
                                               TIntersectingBeziers& aIntersectingBeziers);
  // Unlike the searches above, the circle tests return their answer by value and take no exclusion
  // list. A quadratic can meet a circle at up to four points, a cubic at up to six.
  static TIntersectingData IntersectingBezierWithCircle(const TBezierQuadratic& TheBezier,
                                                        const TCoordinatePoint& aCircleMid, double aCircleRadius);
  static TIntersectingData IntersectingBezierCubicWithCircle(const TBezierCubic& TheBezier,
                                                             const TCoordinatePoint& aCircleMid, double aCircleRadius);
};

}  // namespace glyphtide
