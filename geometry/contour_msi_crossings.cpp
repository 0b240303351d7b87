// The crossing search between two working contours: every crossing is
// inserted as a working point into both contours and the two points are
// linked; touching vertices are linked without counting as crossings.
#include <algorithm>
#include <cmath>
#include <limits>

#include "geometry/contour_msi.h"
#include "geometry/contour_msi_boxes.h"
#include "geometry/contour_msi_intersecting.h"
#include "geometry/contour_msi_list.h"
#include "geometry/intersecting.h"

namespace glyphtide {

namespace {

// Index just after the piece's first working point, found by identity.
int32_t IndexAfterFirst(const TContourMSISegment& aSegment) {
  const int32_t index = aSegment.Source->IndexOf(aSegment.PointMSIFirst);
  if (index < 0) RaiseIndexOutOfRange(index);
  return index + 1;
}

// The working point for aCross on a line piece.
TTrueTypePointMSI* PlaceOnLine(const TContourMSISegment& aSegment, const TCoordinatePoint& aCross) {
  if (aSegment.PointMSILast && TIntersecting::SamePointEx(aCross, aSegment.PointMSILast->Coordinate)) {
    aSegment.PointMSILast->MarkReal();
    return aSegment.PointMSILast;
  }
  return aSegment.Source->InsertNewPoint(IndexAfterFirst(aSegment), aCross, true);
}

// The working point for aCross at aT on a quadratic piece, which becomes
// P0, Q1, X, Q2, P2.
TTrueTypePointMSI* PlaceOnQuadratic(const TContourMSISegment& aSegment, const TCoordinatePoint& aCross, double aT,
                                    bool aTolerantEnd) {
  TTrueTypePointMSI* last = aSegment.PointMSILast;
  if (last &&
      (aTolerantEnd ? TIntersecting::SamePointEx(aCross, last->Coordinate) : aCross.IsEqual(last->Coordinate))) {
    last->MarkReal();
    return last;
  }
  aSegment.PointMSIFirst->MarkReal();
  if (last) last->MarkReal();
  const TQuadraticSplit split = SplitQuadratic(aSegment.ToBezierRecQuadratic(), aT);
  TContourMSI& contour = *aSegment.Source;
  const int32_t after = IndexAfterFirst(aSegment);
  contour.RealPoint(after)->Coordinate = split[3];
  TTrueTypePointMSI* cross = contour.InsertNewPoint(after, aCross, true);
  contour.InsertNewPoint(after, split[1], false);
  return cross;
}

// The same for a cubic piece, which becomes P0, Q1, Q2, X, R1, R2, P3.
TTrueTypePointMSI* PlaceOnCubic(const TContourMSISegment& aSegment, const TCoordinatePoint& aCross, double aT) {
  TTrueTypePointMSI* last = aSegment.PointMSILast;
  if (last && TIntersecting::SamePointEx(aCross, last->Coordinate)) {
    last->MarkReal();
    return last;
  }
  aSegment.PointMSIFirst->MarkReal();
  if (last) last->MarkReal();
  const TCubicSplit split = SplitCubic(aSegment.ToBezierRecCubic(), aT);
  TContourMSI& contour = *aSegment.Source;
  const int32_t after = IndexAfterFirst(aSegment);
  contour.RealPoint(after)->Coordinate = split[4];
  contour.RealPoint(int64_t{after} + 1)->Coordinate = split[5];
  TTrueTypePointMSI* cross = contour.InsertNewPoint(after, aCross, true);
  contour.InsertNewPoint(after, split[2], false);
  contour.InsertNewPoint(after, split[1], false);
  return cross;
}

bool IsCurve(const TContourMSISegment& aSegment) {
  return aSegment.SegmentType == stQuadratic || aSegment.SegmentType == stCubic;
}

// The cross area of a piece at aCross, false when the crossing lies inside
// a curve.
bool CrossArea(const TContourMSISegment& aSegment, const TCoordinatePoint& aCross, TCrossArea& aArea) {
  aArea.Point2 = aCross;
  if (TIntersecting::SamePointEx(aSegment.Point1(), aCross)) {
    aArea.Point1 = aSegment.GetPrevSegment().PointCloseToEnd();
    aArea.Point3 = aSegment.PointCloseToStart();
    return true;
  }
  if (TIntersecting::SamePointEx(aSegment.LastPoint(), aCross)) {
    aArea.Point1 = aSegment.PointCloseToEnd();
    aArea.Point3 = aSegment.GetNextSegment().PointCloseToStart();
    return true;
  }
  if (IsCurve(aSegment)) return false;
  aArea.Point1 = aSegment.Point1();
  aArea.Point3 = aSegment.Point2();
  return true;
}

// Whether the pieces can take a crossing point: they have working end
// points of their own.
bool Placeable(const TContourMSISegment& aSegment) {
  return aSegment.PointMSIFirst && (aSegment.SegmentType == stLine || aSegment.PointMSILast);
}

// The control points of the pieces lie so far apart that no search finds a
// crossing or touch of them (their tolerances are below 0.002). Non-finite
// values are left to the searches.
bool FarApart(const TContourMSISegment& a, const TContourMSISegment& b) {
  constexpr double kSlack = 0.01;
  const auto drawn = [](const TContourMSISegment& s) {
    return s.SegmentType == stLine || s.SegmentType == stQuadratic || s.SegmentType == stCubic;
  };
  if (!drawn(a) || !drawn(b)) return false;
  const auto box = [](const TContourMSISegment& s, double aBox[4]) {
    const TCoordinatePoint points[4] = {s.fPoint1, s.fPoint2, s.fPoint3, s.fPoint4};
    const int n = s.SegmentType == stLine ? 2 : s.SegmentType == stQuadratic ? 3 : 4;
    aBox[0] = aBox[2] = points[0].X;
    aBox[1] = aBox[3] = points[0].Y;
    for (int k = 1; k < n; ++k) {
      aBox[0] = std::min(aBox[0], points[k].X);
      aBox[1] = std::min(aBox[1], points[k].Y);
      aBox[2] = std::max(aBox[2], points[k].X);
      aBox[3] = std::max(aBox[3], points[k].Y);
    }
  };
  double p[4], q[4];
  box(a, p);
  box(b, q);
  return p[0] > q[2] + kSlack || q[0] > p[2] + kSlack || p[1] > q[3] + kSlack || q[1] > p[3] + kSlack;
}

// The box of aContour's points; empty (no shortcut) when a coordinate is
// not finite, as those are left to the searches.
TMSIBox FiniteBoxOf(const TContourMSI& aContour) {
  for (const TTrueTypePointMSI* point : aContour)
    if (!std::isfinite(point->Coordinate.X) || !std::isfinite(point->Coordinate.Y)) return {};
  return TMSIBox::Of(aContour);
}

// The drawn piece lies so far from aBox that no search finds a crossing or
// touch with anything in it (as FarApart).
bool PieceFarFrom(const TContourMSISegment& aPiece, const TMSIBox& aBox) {
  if (aBox.Empty) return false;
  const auto finite = [](const TCoordinatePoint& p) { return std::isfinite(p.X) && std::isfinite(p.Y); };
  if (!finite(aPiece.fPoint1) || !finite(aPiece.fPoint2) || !finite(aPiece.fPoint3) || !finite(aPiece.fPoint4))
    return false;
  constexpr double kSlack = 0.01;
  const TCoordinatePoint points[4] = {aPiece.fPoint1, aPiece.fPoint2, aPiece.fPoint3, aPiece.fPoint4};
  const int n = aPiece.SegmentType == stLine ? 2 : aPiece.SegmentType == stQuadratic ? 3 : 4;
  double left = points[0].X, bottom = points[0].Y, right = points[0].X, top = points[0].Y;
  for (int k = 1; k < n; ++k) {
    left = std::min(left, points[k].X);
    bottom = std::min(bottom, points[k].Y);
    right = std::max(right, points[k].X);
    top = std::max(top, points[k].Y);
  }
  return left > aBox.Right + kSlack || aBox.Left > right + kSlack || bottom > aBox.Top + kSlack ||
         aBox.Bottom > top + kSlack;
}

// TContourMSI::IterateSegments with the visitor called directly, stopping
// at the first crossing.
void VisitEveryPiece(TContourMSI& aContour, TContourMSIIterationIntersecting& aVisitor) {
  const int32_t last = std::min(aContour.Count() - 1, std::numeric_limits<int32_t>::max() - 3);
  int32_t i = 0;
  while (i <= last) {
    const TContourMSISegment s = aContour.CutSegment(i);
    if (s.SegmentType == stUndefined) continue;
    aVisitor.VisitSegment(s);
    if (aVisitor.Intersecting) return;
  }
}

// Links the working points of one crossing and classifies it.
void Link(TContourMSIIterationIntersecting& aVisitor, const TCoordinatePoint& aCross, const TContourMSISegment& aFirst,
          TTrueTypePointMSI* aFirstPoint, const TContourMSISegment& aSecond, TTrueTypePointMSI* aSecondPoint) {
  if (aFirstPoint == aSecondPoint || aFirstPoint->IsConnectedWithPoint(aSecondPoint)) return;
  aFirstPoint->ConnectToOtherContour(aSecond.Source, aSecondPoint);
  aSecondPoint->ConnectToOtherContour(aFirst.Source, aFirstPoint);
  aVisitor.ProcessMatch(aCross, aFirst, aSecond);
}

void LineLine(TContourMSIIterationIntersecting& aVisitor, const TContourMSISegment& aLine1,
              const TContourMSISegment& aLine2, const TCoordinateList& aExcludes) {
  TCoordinatePoint cross;
  if (!TIntersecting::IntersectingLines(aLine1.ToLine(), aLine2.ToLine(), &aExcludes, cross)) return;
  TTrueTypePointMSI* first = PlaceOnLine(aLine1, cross);
  TTrueTypePointMSI* second = PlaceOnLine(aLine2, cross);
  Link(aVisitor, cross, aLine1, first, aLine2, second);
}

void LineCurve(TContourMSIIterationIntersecting& aVisitor, const TContourMSISegment& aLine,
               const TContourMSISegment& aCurve, const TCoordinateList& aExcludes) {
  TIntersectingLineBezier matches;
  if (aCurve.SegmentType == stQuadratic) {
    TIntersecting::IntersectingBezierWithDoubleLine(aCurve.ToBezierRecQuadratic(), aLine.ToLine(), &aExcludes,
                                                    &aVisitor.TheIntersectingPoints, matches);
  } else {
    TIntersecting::IntersectingBezierCubicWithDoubleLine(aCurve.ToBezierRecCubic(), aLine.ToLine(), &aExcludes,
                                                         &aVisitor.TheIntersectingPoints, matches);
  }
  if (!matches.FoundIt()) return;
  const TIntersectingMatchLineBezier match = matches.Match.front();
  TTrueTypePointMSI* first = PlaceOnLine(aLine, match.CrossPoint);
  TTrueTypePointMSI* second = aCurve.SegmentType == stQuadratic
                                  ? PlaceOnQuadratic(aCurve, match.CrossPoint, match.CrossT, false)
                                  : PlaceOnCubic(aCurve, match.CrossPoint, match.CrossT);
  Link(aVisitor, match.CrossPoint, aLine, first, aCurve, second);
}

void CurveCurve(TContourMSIIterationIntersecting& aVisitor, const TContourMSISegment& aCurve1,
                const TContourMSISegment& aCurve2, const TCoordinateList& aExcludes) {
  TIntersectingBeziers matches;
  const bool quadratic = aCurve1.SegmentType == stQuadratic;
  if (quadratic) {
    TIntersecting::IntersectingBeziers(aCurve1.ToBezierRecQuadratic(), aCurve2.ToBezierRecQuadratic(), &aExcludes,
                                       &aVisitor.TheIntersectingPoints, matches);
  } else {
    TIntersecting::IntersectingBeziersCubic(aCurve1.ToBezierRecCubic(), aCurve2.ToBezierRecCubic(), &aExcludes,
                                            &aVisitor.TheIntersectingPoints, matches);
  }
  if (!matches.FoundIt()) return;
  const TIntersectingMatchBeziers match = matches.Match.front();
  TTrueTypePointMSI* first = quadratic ? PlaceOnQuadratic(aCurve1, match.CrossPoint, match.CrossT1, true)
                                       : PlaceOnCubic(aCurve1, match.CrossPoint, match.CrossT1);
  // The first insertion may have moved the second piece's points when both
  // pieces come from one contour; the points are found by identity.
  TTrueTypePointMSI* second = quadratic ? PlaceOnQuadratic(aCurve2, match.CrossPoint, match.CrossT2, true)
                                        : PlaceOnCubic(aCurve2, match.CrossPoint, match.CrossT2);
  Link(aVisitor, match.CrossPoint, aCurve1, first, aCurve2, second);
}

}  // namespace

void TContourMSIIterationIntersecting::Init() {
  TheIntersectingPoints.Clear();
  TouchingPoints.Clear();
  Intersecting = false;
  SimilarCurve = false;
}

void TContourMSIIterationIntersecting::EqualUnconnected(const TContourMSISegment& aSegment) {
  TTrueTypePointMSI* const mine[2] = {Segment.PointMSIFirst, Segment.PointMSILast};
  TTrueTypePointMSI* const theirs[2] = {aSegment.PointMSIFirst, aSegment.PointMSILast};
  for (TTrueTypePointMSI* a : mine) {
    for (TTrueTypePointMSI* b : theirs) {
      if (!a || !b || a == b || !a->IsEqual(*b) || a->IsConnectedWithPoint(b)) continue;
      a->ConnectToOtherContour(aSegment.Source, b);
      b->ConnectToOtherContour(Segment.Source, a);
    }
  }
}

void TContourMSIIterationIntersecting::ProcessMatch(const TCoordinatePoint& aCrossPoint,
                                                    const TContourMSISegment& aSegment1,
                                                    const TContourMSISegment& aSegment2) {
  TCrossArea area1, area2;
  if (CrossArea(aSegment1, aCrossPoint, area1) && CrossArea(aSegment2, aCrossPoint, area2) &&
      TIntersecting::TouchingCrossAreas(area1, area2)) {
    TouchingPoints.AddCoordinateUnique(aCrossPoint);
    return;
  }
  Intersecting = true;
  TheIntersectingPoints.AddCoordinateUnique(aCrossPoint);
}

void TContourMSIIterationIntersecting::VisitSegment(const TContourMSISegment& aSegment) {
  const TContourMSISegment& a = Segment;
  const TContourMSISegment& b = aSegment;
  if (a.Source == b.Source && a.FirstIndex == b.FirstIndex) return;
  const TSegmentType ta = a.SegmentType, tb = b.SegmentType;
  const bool mixed = (ta == stQuadratic && tb == stCubic) || (ta == stCubic && tb == stQuadratic);
  // Far apart, no end points coincide either: nothing to link.
  if (!mixed && FarApart(a, b)) return;
  TCoordinateList excludes;
  if (a.Source == b.Source) {
    if (a.FirstIndex == b.LastIndex) excludes.Add(a.Point1());
    if (a.LastIndex == b.FirstIndex) excludes.Add(a.LastPoint());
  }
  EqualUnconnected(b);
  if (a.PointMSIFirst) excludes.AddCoordinateUnique(a.PointMSIFirst->Coordinate);
  if (b.PointMSIFirst) excludes.AddCoordinateUnique(b.PointMSIFirst->Coordinate);
  if (ta == stPoint || tb == stPoint) return;
  if (mixed) TObjectEx::RaiseError(u"Cannot combine cubic with quadratic curves");
  if (!Placeable(a) || !Placeable(b)) return;
  if (ta == stLine && tb == stLine) {
    LineLine(*this, a, b, excludes);
  } else if (ta == stLine) {
    LineCurve(*this, a, b, excludes);
  } else if (tb == stLine) {
    LineCurve(*this, b, a, excludes);
  } else {
    CurveCurve(*this, b, a, excludes);
  }
}

bool TContourMSIList::PrepairConnectionsBetweenTwoContours(TContourMSI* aContourA, TContourMSI* aContourB,
                                                           int32_t aMaxCount, bool aOpen) {
  // Pieces between two off-curve points would have no working end points to
  // take a crossing.
  aContourA->InsertImpliedOnCurvePoints();
  aContourB->InsertImpliedOnCurvePoints();
  // A piece far from every point of B meets none of its pieces. B's points
  // only move when a crossing is inserted, which changes its count.
  const bool sameKind = aContourA->BezierCurve() == aContourB->BezierCurve();
  TMSIBox boxB = FiniteBoxOf(*aContourB);
  int32_t boxedCount = aContourB->Count();
  TContourMSIIterationIntersecting visitor;
  int32_t index = 0;
  while (index < aContourA->Count()) {
    CheckTimeout();
    const int32_t start = index;
    const TContourMSISegment piece = aContourA->CutSegment(index);
    if (aOpen && index >= aContourA->Count()) break;
    if (piece.SegmentType == stLine || piece.SegmentType == stQuadratic || piece.SegmentType == stCubic) {
      if (boxedCount != aContourB->Count()) {
        boxB = FiniteBoxOf(*aContourB);
        boxedCount = aContourB->Count();
      }
      if (!sameKind || !PieceFarFrom(piece, boxB)) {
        visitor.Init();
        visitor.Segment = piece;
        VisitEveryPiece(*aContourB, visitor);
        if (visitor.Intersecting) index = start;
      }
    }
    if (aContourB->Count() > aMaxCount) return false;
  }
  return true;
}

}  // namespace glyphtide
