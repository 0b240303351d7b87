// Where points and pieces lie relative to a working contour: the even-odd
// test on the flattened contour, probe points, and the overlap status of
// two contours. Cubic contours are walked as cubic pieces (on, off, off,
// on), quadratic ones as quadratic pieces.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "fontdata/comparisons.h"
#include "geometry/contour_msi.h"
#include "geometry/contour_msi_boxes.h"
#include "geometry/contour_msi_flat_polygon.h"
#include "geometry/contour_msi_probe_pieces.h"
#include "geometry/intersecting.h"

namespace glyphtide {

namespace {

const TCoordinatePoint& At(const TContourMSI& aContour, int64_t aIndex) {
  return aContour.Items(aContour.RealIndexOf(aIndex))->Coordinate;
}
bool OnAt(const TContourMSI& aContour, int64_t aIndex) { return aContour.Items(aContour.RealIndexOf(aIndex))->OnCurve; }

// The cubic piece that starts at point aIndex (on, off, off, on).
bool CubicPieceStartingAt(const TContourMSI& aContour, int64_t aIndex, TBezierCubic& aCurve) {
  if (aContour.BezierCurve() != bcCubicCFF || aContour.Count() < 4) return false;
  if (!OnAt(aContour, aIndex) || OnAt(aContour, aIndex + 1) || OnAt(aContour, aIndex + 2) ||
      !OnAt(aContour, aIndex + 3))
    return false;
  aCurve = {At(aContour, aIndex), At(aContour, aIndex + 1), At(aContour, aIndex + 2), At(aContour, aIndex + 3)};
  return true;
}

// The cubic piece that runs from point aIndex to point aIndex + 1.
bool CubicPieceThrough(const TContourMSI& aContour, int64_t aIndex, TBezierCubic& aCurve) {
  for (int back = 0; back <= 2; ++back)
    if (CubicPieceStartingAt(aContour, aIndex - back, aCurve)) return true;
  return false;
}

// Whether aContour has aCount consecutive points (cyclically) equal to
// aPoints, in that order or in the reverse order, starting at point j.
bool HasRunAt(const TContourMSI& aContour, int32_t j, const TTrueTypePointMSI* const* aPoints, int aCount) {
  bool forward = true, backward = true;
  for (int k = 0; k < aCount && (forward || backward); ++k) {
    const TTrueTypePointMSI* q = aContour.RealPoint(j + k);
    forward = forward && EqualPoints(*q, *aPoints[k]);
    backward = backward && EqualPoints(*q, *aPoints[aCount - 1 - k]);
  }
  return forward || backward;
}

// The points of a contour by x, to find the runs of HasRunAt: a run starts
// at a point equal to the first or the last of aPoints, whose x lies within
// the tolerance of EqualPoints of theirs. Contours with a NaN coordinate
// are searched point by point.
class TRunFinder {
 public:
  explicit TRunFinder(const TContourMSI& aContour) : fContour(aContour) {
    fByX.reserve(static_cast<size_t>(aContour.Count()));
    for (int32_t j = 0; j < aContour.Count(); ++j) {
      const double x = aContour.Items(j)->Coordinate.X;
      if (std::isnan(x)) {
        fByX.clear();
        fPlain = true;
        return;
      }
      fByX.push_back({x, j});
    }
    std::sort(fByX.begin(), fByX.end(), [](const TEntry& a, const TEntry& b) { return a.X < b.X; });
  }

  bool HasRun(const TTrueTypePointMSI* const* aPoints, int aCount) const {
    if (fPlain) {
      for (int32_t j = 0; j < fContour.Count(); ++j)
        if (HasRunAt(fContour, j, aPoints, aCount)) return true;
      return false;
    }
    return HasRunNear(aPoints[0]->Coordinate.X, aPoints, aCount) ||
           HasRunNear(aPoints[aCount - 1]->Coordinate.X, aPoints, aCount);
  }

 private:
  struct TEntry {
    double X;
    int32_t Index;
  };
  // Twice the tolerance: every x that AlmostEqual takes for aX lies inside.
  bool HasRunNear(double aX, const TTrueTypePointMSI* const* aPoints, int aCount) const {
    const double reach = 2 * cAlmostEqualTolerance;
    auto it = std::lower_bound(fByX.begin(), fByX.end(), aX - reach,
                               [](const TEntry& e, double x) { return e.X < x; });
    for (; it != fByX.end() && !(it->X > aX + reach); ++it)
      if (HasRunAt(fContour, it->Index, aPoints, aCount)) return true;
    return false;
  }

  const TContourMSI& fContour;
  std::vector<TEntry> fByX;
  bool fPlain = false;
};

bool HasRun(const TContourMSI& aContour, const TTrueTypePointMSI* const* aPoints, int aCount) {
  const int32_t n = aContour.Count();
  for (int32_t j = 0; j < n; ++j)
    if (HasRunAt(aContour, j, aPoints, aCount)) return true;
  return false;
}

enum class TClassification { clNone, clInside, clOutside, clMixed };
using enum TClassification;

void Vote(TClassification& aResult, bool aInside) {
  if (aInside) {
    aResult = aResult == clNone ? clInside : (aResult == clOutside ? clMixed : aResult);
  } else {
    aResult = aResult == clNone ? clOutside : (aResult == clInside ? clMixed : aResult);
  }
}

// How the pieces of aSelf that aOther does not share lie relative to aOther.
// Points outside the box of aOther are neither on it nor in it, and are
// none of its points; once mixed, the result stays so.
TClassification ClassifyAgainst(const TContourMSI& aSelf, const TContourMSI& aOther) {
  const TProbeScope scope;
  TClassification result = clNone;
  const TMSIBox box = TMSIBox::Of(aOther);
  const TRunFinder runs(aOther);
  int32_t i = 0;
  while (i < aSelf.Count() && result != clMixed) {
    const TTrueTypePointMSI* p[4] = {aSelf.RealPoint(i), aSelf.RealPoint(i + 1), aSelf.RealPoint(i + 2),
                                     aSelf.RealPoint(i + 3)};
    TBezierCubic cubic;
    TCoordinatePoint probe;
    int pieceCount;
    int32_t advance;
    if (p[1]->OnCurve) {
      pieceCount = 2;
      probe = CoordinateMidPoint(p[0]->Coordinate, p[1]->Coordinate);
      advance = 1;
    } else if (CubicPieceStartingAt(aSelf, i, cubic)) {
      pieceCount = 4;
      probe = CubicPointAt(cubic, 0.5);
      advance = 3;
    } else {
      pieceCount = 3;
      probe = QuadraticPointAt(p[0]->Coordinate, p[1]->Coordinate, p[2]->Coordinate, 0.5);
      advance = 2;
    }
    if (box.MayHold(p[0]->Coordinate) && box.MayHold(p[pieceCount - 1]->Coordinate) &&
        runs.HasRun(p, pieceCount)) {
      i += pieceCount == 4 ? advance : 1;
      continue;
    }
    i += advance;
    const ContoursMSI::TPointLocation location = aOther.ProbeLocation(probe);
    if (location != plOnContour) Vote(result, location == plInside);
  }
  return result;
}

}  // namespace

bool TContourMSI::PointInContour(double X, double Y) const { return FlatPieces().Contains(X, Y); }

void TFlatPieces::Build(const TContourMSI& aContour) {
  Box = TMSIBox::Of(aContour);
  Pieces.clear();
  const bool quadratic = aContour.BezierCurve() == bcQuadraticTTF;
  const int32_t n = aContour.Count();
  const auto points = aContour.begin();
  const auto point = [&](int32_t k) -> const TCoordinatePoint& { return points[k < n ? k : k % n]->Coordinate; };
  const auto on = [&](int32_t k) { return points[k < n ? k : k % n]->OnCurve; };
  int32_t i = 0;
  while (i < n) {
    TPiece piece;
    if (quadratic ? on(i + 1) : on(i + 1) || on(i + 2)) {
      piece = {2, {point(i), point(i + 1)}};
      i += 1;
    } else if (quadratic) {
      piece = {3, {point(i), point(i + 1), point(i + 2)}};
      i += 2;
    } else {
      piece = {4, {point(i), point(i + 1), point(i + 2), point(i + 3)}};
      i += 3;
    }
    Pieces.push_back(piece);
  }
  Index();
}

namespace {

// More than twice the drop distance apart in x or in y, beyond rounding.
constexpr double kApart = 2 * TFlatPolygon::kDropDistance + 1e-6;

bool Finite(const TCoordinatePoint& aPoint) { return std::isfinite(aPoint.X) && std::isfinite(aPoint.Y); }

// The walk point by point, as TFlatPolygon takes a whole piece.
void Walk(TFlatPolygon& aPolygon, const TFlatPieces::TPiece& aPiece) {
  const TCoordinatePoint* p = aPiece.Points;
  if (aPiece.Count == 2)
    aPolygon.AddLine(p[0], p[1]);
  else if (aPiece.Count == 3)
    aPolygon.AddQuadraticPiece({p[0], p[1], p[2]});
  else
    aPolygon.AddCubicPiece({p[0], p[1], p[2], p[3]});
}

// Every point of the piece lies below, or every point above, the row Y by
// more than the tolerance: the walk takes it as its chord, whose edge has
// both ends on that side. The tests are monotonic in y, so the range's
// ends decide them for all its points; NaN decides nothing.
bool OneSided(const TFlatPieces::TPiece& aPiece, double Y) {
  return LessNotAlmostEqual(aPiece.Top, Y) || GreaterNotAlmostEqual(aPiece.Bottom, Y);
}

}  // namespace

// A piece is Skippable when its ends are finite, neither lies within the
// drop distance of the contour's first point, and they lie more than twice
// the drop distance apart. In a run of one-sided pieces the walk adds each
// piece's start (the end of the piece before, its last point added) and
// end. Before a Skippable piece's end comes, the last kept point is its
// start or within the drop distance of it (the start is not near the first
// point, so only the last kept point can have dropped it), so the end lies
// more than the drop distance from it and from the first point: the walk
// keeps it. Edges between points of the run join points on one side of the
// row and never count; only the edge into the first kept point of the run
// can. With the run's first and last pieces Skippable, the walk's count and
// last kept point are those of keeping the first piece's end and the last
// piece's end alone.
void TFlatPieces::Index() {
  if (Pieces.empty()) return;
  const TCoordinatePoint first = Pieces[0].Points[0];
  for (TPiece& piece : Pieces) {
    const TCoordinatePoint& start = piece.Points[0];
    const TCoordinatePoint& end = piece.Points[piece.Count - 1];
    bool finite = true;
    piece.Bottom = piece.Top = start.Y;
    for (int32_t k = 0; k < piece.Count; ++k) {
      finite = finite && Finite(piece.Points[k]);
      piece.Bottom = std::min(piece.Bottom, piece.Points[k].Y);
      piece.Top = std::max(piece.Top, piece.Points[k].Y);
    }
    if (!finite) piece.Bottom = piece.Top = NAN;
    piece.Skippable = finite && !TFlatPolygon::Near(first, start) && !TFlatPolygon::Near(first, end) &&
                      (std::fabs(end.X - start.X) > kApart || std::fabs(end.Y - start.Y) > kApart);
  }
}

bool TFlatPieces::Contains(double X, double Y) const {
  // Outside the box no edge of the flattened contour is crossed, or all
  // are, an even number.
  if (!Box.MayHold({X, Y})) return false;
  TFlatPolygon polygon(X, Y);
  const size_t n = Pieces.size();
  size_t j = 0;
  while (j < n) {
    if (j == 0 || !OneSided(Pieces[j], Y)) {
      Walk(polygon, Pieces[j++]);
      continue;
    }
    size_t last = j;
    while (last + 1 < n && OneSided(Pieces[last + 1], Y)) ++last;
    if (Pieces[j].Skippable && Pieces[last].Skippable) {
      polygon.AddKeptPoint(Pieces[j].Points[Pieces[j].Count - 1]);
      if (last > j) polygon.AddKeptPoint(Pieces[last].Points[Pieces[last].Count - 1]);
    } else {
      for (size_t k = j; k <= last; ++k) Walk(polygon, Pieces[k]);
    }
    j = last + 1;
  }
  return polygon.Contains();
}

TCoordinatePoint TContourMSI::HalfWayAfterPoint(int32_t Index) const {
  TBezierCubic cubic;
  const int64_t i = Index;
  if (!(OnAt(*this, i) && OnAt(*this, i + 1)) && CubicPieceThrough(*this, i, cubic)) return CubicPointAt(cubic, 0.5);
  const TCoordinatePoint &a = At(*this, i - 1), &b = At(*this, i), &c = At(*this, i + 1), &d = At(*this, i + 2);
  // On the curve itself: the middle of a chord can lie across a thin sliver
  // between two nearly tangent curves.
  if (OnAt(*this, i) && !OnAt(*this, i + 1) && OnAt(*this, i + 2)) return QuadraticPointAt(b, c, d, 0.25);
  if (!OnAt(*this, i) && OnAt(*this, i + 1) && OnAt(*this, i - 1)) return QuadraticPointAt(a, b, c, 0.75);
  const TCoordinatePoint p = OnAt(*this, i) ? b : QuadraticPointAt(a, b, c, 0.5);
  const TCoordinatePoint q = OnAt(*this, i + 1) ? c : QuadraticPointAt(b, c, d, 0.5);
  return CoordinateMidPoint(p, q);
}

ContoursMSI::TPointLocation TContourMSI::PointLocation(const TCoordinatePoint& aProbe) const {
  // Inside a scope the even-odd pieces are kept, and with them the box.
  const bool kept = TProbeScope::Current() != 0;
  if (!(kept ? FlatPieces().Box : TMSIBox::Of(*this)).MayHold(aProbe)) return plOutside;
  if (PointOnOutline(aProbe, 0)) return plOnContour;
  return PointInContour(aProbe.X, aProbe.Y) ? plInside : plOutside;
}

// Inside a probe scope the contour does not move: a location found once
// holds for the scope.
ContoursMSI::TPointLocation TContourMSI::ProbeLocation(const TCoordinatePoint& aProbe) const {
  const uint64_t scope = TProbeScope::Current();
  if (scope == 0) return PointLocation(aProbe);
  if (!fProbePieces) fProbePieces = std::make_unique<TProbePieces>();
  TProbePieces& kept = *fProbePieces;
  if (kept.LocationScope != scope) {
    kept.Locations.Found.clear();
    kept.LocationScope = scope;
  }
  const TProbeLocations::TKey key{std::bit_cast<uint64_t>(aProbe.X), std::bit_cast<uint64_t>(aProbe.Y)};
  if (const auto found = kept.Locations.Found.find(key); found != kept.Locations.Found.end())
    return static_cast<ContoursMSI::TPointLocation>(found->second);
  const ContoursMSI::TPointLocation location = PointLocation(aProbe);
  kept.Locations.Found.emplace(key, static_cast<uint8_t>(location));
  return location;
}

ContoursMSI::TPointLocation TContourMSI::PointLocationHalfWayAfterPoint(const TContourMSI& aOtherContour,
                                                                        int32_t aPointIndex) const {
  return ProbeLocation(aOtherContour.HalfWayAfterPoint(aPointIndex));
}

TOverlapStatus TContourMSI::OverlapStatus(const TContourMSI& TheOtherContour) const {
  if (IsEmpty() || TheOtherContour.IsEmpty()) return osNotOverlapping;
  if (IsEqual(TheOtherContour)) return osEqual;
  const TClassification a = ClassifyAgainst(*this, TheOtherContour);
  if (a == clMixed) return osOverlapping;
  if (a == clInside) return osInside;
  const TClassification b = ClassifyAgainst(TheOtherContour, *this);
  if (b == clInside) return osOutside;
  if (b == clOutside) return osNotOverlapping;
  return a == clOutside ? osOutside : osNotOverlapping;
}

bool TContourMSI::AllSegmentMidpointsInside(const TContourMSI& aOtherContour) const {
  for (int32_t i = 0; i < Count(); ++i) {
    const TTrueTypePointMSI* p[2] = {RealPoint(i), RealPoint(i + 1)};
    if (HasRun(aOtherContour, p, 2)) continue;
    TBezierCubic cubic;
    TCoordinatePoint probe;
    if (p[1]->OnCurve && p[0]->OnCurve) {
      probe = CoordinateMidPoint(p[0]->Coordinate, p[1]->Coordinate);
    } else if (CubicPieceThrough(*this, i, cubic)) {
      probe = CubicPointAt(cubic, 0.5);
    } else if (p[1]->OnCurve) {
      probe = CoordinateMidPoint(p[0]->Coordinate, p[1]->Coordinate);
    } else {
      probe = QuadraticPointAt(p[0]->Coordinate, p[1]->Coordinate, RealPoint(i + 2)->Coordinate, 0.5);
    }
    if (!aOtherContour.PointInContour(probe.X, probe.Y)) return false;
  }
  return true;
}

}  // namespace glyphtide
