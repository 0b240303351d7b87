// Whether two contours, or one contour with itself, cross: every pair of
// segments is intersected with the segments' start points excluded, and
// each crossing is told apart from a mere touch. Also the test for two
// on-curve points of one contour at the same rounded place.
#include "foundation/rounding.h"
#include "geometry/contour.h"
#include "geometry/contour_visitors.h"
#include "geometry/intersecting.h"

namespace glyphtide {

namespace {

void AddExcluded(TCoordinateList& aExcludes, const TCoordinatePoint& aPoint) {
  if (!aExcludes.HasEqual(aPoint)) aExcludes.Add(aPoint);
}

// Builds the list of places where a meeting of A and B is not to be reported. It is made anew for
// each pair because it depends on both segments.
TCoordinateList ExcludedPoints(const TContourSegment& A, const TContourSegment& B, bool aSameContour) {
  TCoordinateList excludes;
  if (aSameContour) {
    // Neighbours on one contour meet at their common point by construction. It is found by index
    // and excluded even if it is virtual; both tests hold when two segments close a contour
    // between them.
    if (A.FirstIndex == B.LastIndex) AddExcluded(excludes, A.Point1());
    if (A.LastIndex == B.FirstIndex) AddExcluded(excludes, A.LastPoint());
  }
  // A virtual start point is left in here, so a crossing there can still be found unless the tests
  // above excluded it as a joint.
  if (!A.FirstPointVirtual()) AddExcluded(excludes, A.Point1());
  if (!B.FirstPointVirtual()) AddExcluded(excludes, B.Point1());
  return excludes;
}

// Passes every crossing of the pair to ProcessMatch, with the segment the
// crossing operation names first.
class TPairTest {
 public:
  // Only references and a pointer are kept, so segments and excludes must live until Run is done,
  // as they do in TestAgainstSegment.
  TPairTest(TContourIterationIntersecting& aVisitor, const TContourSegment& A, const TContourSegment& B,
            const TCoordinateList& aExcludes)
      : fVisitor(aVisitor), fA(A), fB(B), fExcludes(&aExcludes) {}

  // Picks the routine for the pair of types; a pair with any other segment type yields no match.
  // The flag given on to Pass says whether A is named first: a line goes before a curve and a
  // quadratic before a cubic, whichever of them is A. For two curves of one kind B goes first, for
  // two lines A.
  void Run() {
    const TSegmentType a = fA.SegmentType, b = fB.SegmentType;
    if (a == stLine && b == stLine) {
      TCoordinatePoint cross;
      if (TIntersecting::IntersectingLines(fA.ToLine(), fB.ToLine(), fExcludes, cross))
        fVisitor.ProcessMatch(cross, fA, fB);
    } else if (a == stLine && b == stQuadratic) {
      LineBezier(fB.ToBezierRecQuadratic(), fA.ToLine(), true);
    } else if (a == stLine && b == stCubic) {
      LineBezier(fB.ToBezierRecCubic(), fA.ToLine(), true);
    } else if (a == stQuadratic && b == stLine) {
      LineBezier(fA.ToBezierRecQuadratic(), fB.ToLine(), false);
    } else if (a == stCubic && b == stLine) {
      LineBezier(fA.ToBezierRecCubic(), fB.ToLine(), false);
    } else if (a == stQuadratic && b == stQuadratic) {
      TIntersectingBeziers m;
      TIntersecting::IntersectingBeziers(fB.ToBezierRecQuadratic(), fA.ToBezierRecQuadratic(), fExcludes, nullptr, m);
      Pass(m, false);
    } else if (a == stQuadratic && b == stCubic) {
      TIntersectingBeziers m;
      TIntersecting::IntersectingBezierQuadraticCubic(fA.ToBezierRecQuadratic(), fB.ToBezierRecCubic(), fExcludes,
                                                      nullptr, m);
      Pass(m, true);
    } else if (a == stCubic && b == stQuadratic) {
      TIntersectingBeziers m;
      TIntersecting::IntersectingBezierQuadraticCubic(fB.ToBezierRecQuadratic(), fA.ToBezierRecCubic(), fExcludes,
                                                      nullptr, m);
      Pass(m, false);
    } else if (a == stCubic && b == stCubic) {
      TIntersectingBeziers m;
      TIntersecting::IntersectingBeziersCubic(fB.ToBezierRecCubic(), fA.ToBezierRecCubic(), fExcludes, nullptr, m);
      Pass(m, false);
    }
  }

 private:
  void LineBezier(const TBezierQuadratic& aCurve, const TLineDouble& aLine, bool aFirstA) {
    TIntersectingLineBezier m;
    TIntersecting::IntersectingBezierWithDoubleLine(aCurve, aLine, fExcludes, nullptr, m);
    Pass(m, aFirstA);
  }
  void LineBezier(const TBezierCubic& aCurve, const TLineDouble& aLine, bool aFirstA) {
    TIntersectingLineBezier m;
    TIntersecting::IntersectingBezierCubicWithDoubleLine(aCurve, aLine, fExcludes, nullptr, m);
    Pass(m, aFirstA);
  }
  template <class TMatches>
  void Pass(const TMatches& aMatches, bool aFirstA) {
    // Both match types offer a Match list whose entries have a CrossPoint, which is all this
    // template needs.
    for (const auto& match : aMatches.Match) {
      if (aFirstA)
        fVisitor.ProcessMatch(match.CrossPoint, fA, fB);
      else
        fVisitor.ProcessMatch(match.CrossPoint, fB, fA);
    }
  }

  TContourIterationIntersecting& fVisitor;
  const TContourSegment& fA;
  const TContourSegment& fB;
  const TCoordinateList* fExcludes;
};

// Inner half of the double walk: B comes from the iteration, A from visitor.Segment, where
// TestSegment has put it.
void TestAgainstSegment(TContourSegment& B, void* aData, bool& /*Abort*/) {
  auto& visitor = *static_cast<TContourIterationIntersecting*>(aData);
  const TContourSegment& A = visitor.Segment;
  const bool sameContour = A.Source == B.Source;
  // A segment is not tested against itself. In a complete self test the other pairs come up twice,
  // once in each order.
  if (sameContour && A.FirstIndex == B.FirstIndex) return;
  const TCoordinateList excludes = ExcludedPoints(A, B, sameContour);
  TPairTest(visitor, A, B, excludes).Run();
}

void TestSegment(TContourSegment& A, void* aData, bool& Abort) {
  auto& visitor = *static_cast<TContourIterationIntersecting*>(aData);
  // The callback receives one segment and one data pointer, so A has to travel inside the visitor
  // and be set before the inner walk starts.
  visitor.Segment = A;
  visitor.Contour->IterateSegments(TestAgainstSegment, &visitor);
  // The stop is decided after A has met the whole other contour, so even without
  // FindAllIntersections more than one crossing may be reported.
  Abort = visitor.Intersecting && !visitor.FindAllIntersections;
}

}  // namespace

bool TContour::OverlapsWithContourInternaly(const TContour& aContour, bool aFindAllIntersections,
                                            TCoordinateList* aIntersectingPoints,
                                            TCoordinateList* aTouchingPoints) const {
  // Boxes that do not overlap rule out a crossing without testing any pair; both lists are then
  // left as they were.
  if (!TIntersecting::OverlappingBoundingBoxesReal(CalculateFullBoundingBox(), aContour.CalculateFullBoundingBox()))
    return false;
  TContourIterationIntersecting visitor;
  // Init comes before the settings, so nothing it resets can undo them.
  visitor.Init();
  visitor.Contour = &aContour;
  visitor.FindAllIntersections = aFindAllIntersections;
  visitor.TheIntersectingPoints = aIntersectingPoints;
  visitor.TouchingPoints = aTouchingPoints;
  IterateSegments(TestSegment, &visitor);
  return visitor.Intersecting;
}

bool TContour::SelfIntersecting(TCoordinateList* aIntersectingPoints) const {
  // Asks for all crossings, and passes no list for touching points.
  return OverlapsWithContourInternaly(*this, true, aIntersectingPoints, nullptr);
}

bool TContour::EqualCoordinates(TCoordinateList* TheIntersectingPoints) const {
  // With three points or fewer all points are neighbours, and neighbours are not compared.
  if (Count() <= 3) return false;
  bool result = false;
  for (int32_t i = 0; i < Count(); ++i) {
    const TTrueTypePoint& p = *Items(i);
    if (!p.OnCurve) continue;
    // Starting at i + 2 skips the next point; the first and the last point are neighbours too,
    // through the wrap, and are skipped below.
    for (int32_t j = i + 2; j < Count(); ++j) {
      const TTrueTypePoint& q = *Items(j);
      if ((i == 0 && j == Count() - 1) || !q.OnCurve) continue;
      // Rounding decides: X values 9.6 and 10.4 both become 10 and match.
      if (RoundToInt(p.Coordinate.X) != RoundToInt(q.Coordinate.X) ||
          RoundToInt(p.Coordinate.Y) != RoundToInt(q.Coordinate.Y))
        continue;
      result = true;
      // The list receives the unrounded position of the earlier point, and only exact repeats are
      // held back, so one rounded place can appear more than once.
      if (TheIntersectingPoints && !TheIntersectingPoints->HasEqual(p.Coordinate))
        TheIntersectingPoints->Add(p.Coordinate);
    }
  }
  return result;
}

}  // namespace glyphtide
