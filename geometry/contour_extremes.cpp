// Extreme points and inflections of a contour: inserting on-curve points at
// curve extremes, the first inflection of a cubic contour and splitting a
// cubic there, and splitting the first quadratic at a parameter.
#include "geometry/contour.h"
#include "geometry/contour_visitors.h"
#include "geometry/equation_solvers.h"
#include "geometry/intersecting.h"

namespace glyphtide {

namespace {

// Walks a contour segment by segment, cuts its curves at their extremes and builds a second
// contour to replace the first. The walker leaves its results in the visitor: emitted points go to
// the visitor's contour, found extremes to its extreme list. The original contour is replaced
// after the walk has ended, provided an extreme was reported and the caller asked for the change.
// Separately, the first inflection of a cubic contour yields the index and parameter that the
// cubic split takes, and the first quadratic can be split directly at a given parameter.
bool Same(const TCoordinatePoint& a, const TCoordinatePoint& b) { return a.IsEqual(b); }

class TExtremesWalk {
 public:
  explicit TExtremesWalk(TContourIterationExtremes& aVisitor) : fVisitor(aVisitor) {}

  void Segment(const TContourSegment& s) {
    fLastEnd = s.LastPoint();
    fSeen = true;
    switch (s.SegmentType) {
      case stPoint:
      case stLine:
        Emit(s.Point1(), true);
        break;
      case stQuadratic:
        Quadratic(s);
        break;
      case stCubic:
        Cubic(s);
        break;
      default:
        break;
    }
  }

  // Segments leave their end to the next one; an open contour's last end
  // has no next segment.
  void FinishOpen() {
    if (fSeen) Emit(fLastEnd, true);
  }

 private:
  bool Outside(const TCoordinatePoint& aPoint) const {
    return !TIntersecting::PointInRect(fVisitor.BoundingBox, aPoint);
  }
  // An interior cut counts when Local is set or the curve point lies outside the box; the last
  // piece is taken regardless, so that the rest of the curve is emitted. With extremes 0.3 and 0.7
  // and the first refused, the pieces run from 0 to 0.7 and from 0.7 to 1.
  bool CutTaken(bool aLast, const TCoordinatePoint& aCurvePoint) const {
    return aLast || fVisitor.Local || Outside(aCurvePoint);
  }

  // Appends the point; an on-curve point that repeats the on-curve point
  // emitted last (the end of one segment and the start of the next) is
  // kept once.
  void Emit(const TCoordinatePoint& aPoint, bool aOnCurve) {
    // Without PerformMethod the walk is a dry run: extremes are still reported, but no point is
    // built.
    if (!fVisitor.PerformMethod) return;
    const TContour& contour = *fVisitor.Contour;
    if (aOnCurve && !contour.IsEmpty() && contour.Last()->OnCurve && Same(contour.Last()->Coordinate, aPoint)) return;
    fVisitor.PerformAddToContour(aPoint, aOnCurve);
  }
  void Report(const TCoordinatePoint& aPoint) { fVisitor.AddToExtremeList(aPoint); }

  // An implied start point is an extreme when the curve turns back in X
  // (or Y) there: both neighbouring ends lie on the same side.
  bool ImpliedStartIsExtreme(const TContourSegment& s) {
    TContourSegment previous = s.GetPrevSegment();
    if (fVisitor.Round) previous.RoundAllIncludingVirtual();
    const TCoordinatePoint p1 = s.Point1(), p2 = s.Point2(), p3 = s.Point3();
    const TCoordinatePoint q1 = previous.Point1(), q2 = previous.Point2();
    bool marked = false;
    // Both control points share the rounded X of p1, so the tangent is vertical, and a positive
    // product puts both far ends on one side. With p1.X 100, p3.X 60 and q1.X 40 it is -40 * -60 =
    // 2400, an extreme; with q1.X 140 it is -1600 and the curve runs on.
    if (TIntersecting::SameRoundedValue(p1.X, p2.X) && TIntersecting::SameRoundedValue(p1.X, q2.X) &&
        (p3.X - p1.X) * (q1.X - p1.X) > 0) {
      marked = true;
      Report(p1);
    }
    if (TIntersecting::SameRoundedValue(p1.Y, p2.Y) && TIntersecting::SameRoundedValue(p1.Y, q2.Y) &&
        (p3.Y - p1.Y) * (q1.Y - p1.Y) > 0) {
      marked = true;
      Report(p1);
    }
    return marked;
  }

  void Quadratic(const TContourSegment& s) {
    const TCoordinatePoint p1 = s.Point1(), p2 = s.Point2(), p3 = s.Point3();
    bool startIsExtreme = false;
    if ((fVisitor.Local || Outside(p1)) && s.FirstPointVirtual()) startIsExtreme = ImpliedStartIsExtreme(s);
    TExtremes extremes;
    TIntersecting::CalcExtremesQuadratic(extremes, s.ToBezierRecQuadratic());
    if (extremes.IsEmpty()) {
      // An implied start that is no extreme is left out, as the off-curve points around it still
      // imply it.
      if (!s.FirstPointVirtual() || startIsExtreme) Emit(p1, true);
      Emit(p2, false);
      return;
    }
    const int32_t m = extremes.Count();
    double previous = 0;
    for (int32_t i = 0; i <= m; ++i) {
      const double t = i < m ? extremes[i] : 1;
      if (!CutTaken(i == m, QuadraticPointAt(p1, p2, p3, t))) continue;
      const TBezierQuadratic piece = QuadraticPiece(p1, p2, p3, previous, t);
      previous = t;
      const TCoordinatePoint &e = piece.PointA, &f = piece.PointB, &g = piece.PointC;
      // A piece whose control point coincides with one of its ends is straight: its start is
      // emitted alone, without a report. If all three points coincide, nothing is emitted.
      if (!Same(e, f)) {
        Emit(e, true);
        if (Same(f, g)) continue;
        Emit(f, false);
        if (!Same(e, p1)) Report(e);
        if (!Same(g, s.LastPoint())) Report(g);
        // The control point before an implied end changed: the end becomes explicit.
        if (i == m && s.LastPointVirtual()) Emit(g, true);
      } else if (!Same(f, g)) {
        Emit(e, true);
      }
    }
  }

  void Cubic(const TContourSegment& s) {
    const TCoordinatePoint p1 = s.Point1(), p2 = s.Point2(), p3 = s.Point3(), p4 = s.Point4();
    TExtremes extremes;
    TIntersecting::CalcExtremesCubic(extremes, p1, p2, p3, p4);
    if (extremes.IsEmpty()) {
      Emit(p1, true);
      Emit(p2, false);
      Emit(p3, false);
      return;
    }
    const int32_t m = extremes.Count();
    double previous = 0;
    for (int32_t i = 0; i <= m; ++i) {
      const double t = i < m ? extremes[i] : 1;
      if (!CutTaken(i == m, CubicPointAt(p1, p2, p3, p4, t))) continue;
      const TBezierCubic piece = CubicPiece(p1, p2, p3, p4, previous, t);
      previous = t;
      const TCoordinatePoint &e = piece.PointA, &f = piece.PointB, &h = piece.PointC, &g = piece.PointD;
      // A cubic piece counts as straight when both control points coincide with the same end;
      // otherwise it is emitted with both of them.
      if (!Same(e, f) || !Same(e, h)) {
        Emit(e, true);
        if (Same(f, g) && Same(h, g)) continue;
        Emit(f, false);
        Emit(h, false);
        if (!Same(e, p1)) Report(e);
        if (!Same(g, s.LastPoint())) Report(g);
      } else if (!Same(f, g) || !Same(h, g)) {
        Emit(e, true);
      }
    }
  }

  TContourIterationExtremes& fVisitor;
  TCoordinatePoint fLastEnd;
  bool fSeen = false;
};

}  // namespace

// Returns whether an extreme was reported, also in a dry run, where the contour stays as it is.
// The box matters just while Local is false.
bool TContour::InsertOnCurveExtremePoints(bool PerformMethod, TCoordinateList* TheIntersectingPoints, bool Local,
                                          bool aRound, const TDoubleRect& TheVisualGlyphBoundingBox) {
  if (IsEmpty()) return false;
  TContourIterationExtremes visitor(BezierCurve());
  visitor.Contour->SetClosed(Closed());
  visitor.PerformMethod = PerformMethod;
  visitor.ExtremePoints = TheIntersectingPoints;
  visitor.Local = Local;
  visitor.Round = aRound;
  visitor.BoundingBox = TheVisualGlyphBoundingBox;
  TExtremesWalk walk(visitor);
  IterateSegments([&walk](TContourSegment& aSegment, void*, bool&) { walk.Segment(aSegment); }, &visitor);
  if (visitor.ExtremesCount == 0) return false;
  if (!Closed()) walk.FinishOpen();
  if (PerformMethod) {
    // The rebuilt contour may end on a copy of its first on-curve point.
    TContour& rebuilt = *visitor.Contour;
    // The count test keeps a lone on-curve point from being matched with itself and deleted.
    if (rebuilt.Count() > 1 && rebuilt.First()->OnCurve && rebuilt.Last()->OnCurve &&
        Same(rebuilt.First()->Coordinate, rebuilt.Last()->Coordinate))
      rebuilt.Delete(rebuilt.Count() - 1);
    Assign(rebuilt);
  }
  return true;
}

TInflectionItem TContour::FindFirstInflection() const {
  TContourIterationFirstInflection visitor;
  visitor.Inflection.Init();
  if (IsEmpty()) return visitor.Inflection;
  IterateSegments(
      [](TContourSegment& aSegment, void* aData, bool& Abort) {
        if (aSegment.SegmentType != stCubic) return;
        TExtremes parameters;
        if (!CubicInflectionParameters(aSegment.ToBezierRecCubic(), parameters)) return;
        auto& state = *static_cast<TContourIterationFirstInflection*>(aData);
        state.Inflection = {true, aSegment.FirstIndex, parameters[0]};
        Abort = true;
      },
      &visitor);
  return visitor.Inflection;
}

void TContour::SplitCubicCurve(const TInflectionItem& aInflectionItem) {
  const int32_t index = aInflectionItem.Index;
  TTrueTypePoint* old[4];
  // The points are held by address because the inserts below shift their indexes. The item must be
  // one that was found, as this is not tested.
  for (int k = 0; k < 4; ++k) old[k] = RealPoint(index + k);
  const TCubicSplit split =
      SplitCubic({old[0]->Coordinate, old[1]->Coordinate, old[2]->Coordinate, old[3]->Coordinate}, aInflectionItem.T);
  const int32_t at = RealIndex(index) + 1;
  // Inserting from 6 down to 0 at one fixed index leaves the new points in ascending order, with
  // 0, 3 and 6 on-curve. P0 P1 P2 P3 becomes P0 N0..N6 P1 P2 P3, and removing the old four leaves
  // N0..N6.
  for (int k = 6; k >= 0; --k) InsertNewCoordinatePoint(at, ClampCoordinateToFontRange(split[size_t(k)]), k % 3 == 0);
  for (TTrueTypePoint* point : old) Remove(point);
}

void TContour::AddPoint(double TheT) {
  TTrueTypePoint* p0 = Items(0);
  TTrueTypePoint* p1 = Items(1);
  TTrueTypePoint* p2 = Items(2);
  // The limits keep the two tangent samples below, 0.001 to either side, on the curve. The contour
  // needs at least three points, which are read before this test.
  if (!p0->OnCurve || p1->OnCurve || !p2->OnCurve || TheT < 0.001 || TheT > 0.999) return;
  const TCoordinatePoint a = p0->Coordinate, c = p1->Coordinate, b = p2->Coordinate;
  const TCoordinatePoint onCurve = QuadraticPointAt(a, c, b, TheT);
  const TLineDouble tangent = {QuadraticPointAt(a, c, b, TheT - 0.001), QuadraticPointAt(a, c, b, TheT + 0.001)};
  TCoordinatePoint cross;
  // The tangent meets the two legs of the control polygon at the new control points. For (0,0),
  // (50,100), (100,0) and 0.5 the curve point is (50,50) and the controls come out at about
  // (25,50) and (75,50). Without a crossing, that side gets no control point.
  if (TIntersecting::IntersectingFullLines({a, c}, tangent, cross)) InsertNewCoordinatePoint(1, cross, false);
  p1->Coordinate = onCurve;
  p1->OnCurve = true;
  if (TIntersecting::IntersectingFullLines(tangent, {c, b}, cross))
    InsertNewCoordinatePoint(IndexOf(p1) + 1, cross, false);
}

}  // namespace glyphtide
