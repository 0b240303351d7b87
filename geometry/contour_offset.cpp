// Offsetting a contour: every point moves sideways by the offset of its
// edges; corners are mitred, a mitre that would be too long becomes a bevel,
// and a bevel gives way to the crossing of the offset pieces around it.
#include <algorithm>
#include <cmath>
#include <vector>

#include "geometry/contour.h"
#include "geometry/contour_visitors.h"
#include "geometry/intersecting.h"

namespace glyphtide {

namespace {

constexpr double kDegToRad = 0.017453292519943295;

// An on-curve point, marked virtual, at the midpoint of every two
// neighbouring off-curve points.
void InsertVirtualMidpoints(TContour& aContour) {
  for (int32_t i = aContour.Count() - 1; i >= 0; --i) {
    const TTrueTypePoint* a = aContour.Items(i);
    const TTrueTypePoint* b = aContour.RealPoint(i + 1);
    if (a->OnCurve || b->OnCurve) continue;
    aContour.InsertNewCoordinatePoint(i + 1, CoordinateMidPoint(a->Coordinate, b->Coordinate), true)->MarkVirtual();
  }
}

// Every run of off-curve points of a cubic contour is a pair, so that its
// segments cover all points.
bool ValidCubicPattern(const TContour& aContour) {
  int32_t first = -1;
  for (int32_t i = 0; i < aContour.Count(); ++i)
    if (aContour.Items(i)->OnCurve) {
      first = i;
      break;
    }
  if (first < 0) return false;
  int32_t run = 0;
  for (int32_t k = 1; k <= aContour.Count(); ++k) {
    if (!aContour.RealPoint(first + k)->OnCurve) {
      ++run;
    } else {
      if (run != 0 && run != 2) return false;
      run = 0;
    }
  }
  return true;
}

class TOffsetBuilder {
 public:
  TOffsetBuilder(const TContour& aSource, int32_t SizeX, int32_t SizeY, TContour& aTarget)
      : fSource(aSource),
        fTarget(aTarget),
        fAllowance(std::sqrt(double(SizeX) * SizeX + double(SizeY) * SizeY)),
        fSx(aSource.BezierCurve() == bcCubicCFF ? -double(SizeX) : double(SizeX)),
        fSy(aSource.BezierCurve() == bcCubicCFF ? -double(SizeY) : double(SizeY)) {}

  // Appends the offset of the point at aIndex; returns whether it became a
  // bevel of two points.
  bool AddCorner(int32_t aIndex) const {
    const TTrueTypePoint& a = *fSource.RealPoint(aIndex - 1);
    const TTrueTypePoint& b = *fSource.Items(aIndex);
    const TTrueTypePoint& c = *fSource.RealPoint(aIndex + 1);
    const double beta1 = CoordinateBearingDegrees(a.Coordinate, b.Coordinate);
    const double beta2 = CoordinateBearingDegrees(b.Coordinate, c.Coordinate);
    const TCoordinatePoint o1 = Offset(beta1);
    const TLineDouble line1 = {a.Coordinate + o1, b.Coordinate + o1};
    TLineDouble line2 = line1;
    TCoordinatePoint x = b.Coordinate + o1;
    bool tooSharp = false;
    if (std::fabs(beta1 - beta2) > 0.01) {
      const TCoordinatePoint o2 = Offset(beta2);
      line2 = {b.Coordinate + o2, c.Coordinate + o2};
      tooSharp = !TIntersecting::IntersectingFullLines(line1, line2, x);
    }
    const TCoordinatePoint foot1 = TIntersecting::ClosestPointOnLine(line1, b.Coordinate);
    const TCoordinatePoint foot2 = TIntersecting::ClosestPointOnLine(line2, b.Coordinate);
    if (!tooSharp) {
      const double m = CoordinateDistance(b.Coordinate, x);
      const double d = CoordinateDistance(x, foot1) + CoordinateDistance(x, foot2);
      tooSharp = GreaterNotAlmostEqual(m, 2 * fAllowance) && GreaterNotAlmostEqual(m + d, 6 * fAllowance);
    }
    if (tooSharp && b.OnCurve) {
      fTarget.AddNewCoordinatePoint(foot1, true, {ttpfCustom});
      fTarget.AddNewCoordinatePoint(foot2, true, {ttpfCustom});
      return true;
    }
    if (tooSharp) x = std::fabs(beta1 - beta2) < 90 ? b.Coordinate + o1 : b.Coordinate - o1;
    fTarget.AddNewCoordinatePoint(x, b.OnCurve, b.Flags);
    return false;
  }

 private:
  // The offset of an edge with bearing aBearing (degrees from +Y).
  TCoordinatePoint Offset(double aBearing) const {
    return {-fSx * std::cos(aBearing * kDegToRad), fSy * std::sin(aBearing * kDegToRad)};
  }

  const TContour& fSource;
  TContour& fTarget;
  double fAllowance;
  double fSx;
  double fSy;
};

// The corner-fixing visitor with what it needs to know of the bevels of the
// temporary contour.
class TFixCornersVisitor : public TContourFixCorners {
 public:
  std::vector<bool> BevelStart;  // per point of the temporary contour: first point of a bevel
  int32_t StartIndex = -1;       // temporary point whose place becomes the first point
  int32_t StartOutput = -1;      // where that place landed in Contour
  bool KeepNextStart = false;    // the next segment's start is appended even when virtual

  void Visit(const TContourSegment& S);

 private:
  bool LeadsIntoBevel(const TContourSegment& S) const {
    return S.FlagsLast.Contains(ttpfCustom) && S.LastIndex >= 0 &&
           static_cast<size_t>(S.LastIndex) < BevelStart.size() && BevelStart[static_cast<size_t>(S.LastIndex)];
  }
  void Add(const TCoordinatePoint& aPoint, bool OnCurve) { Contour->AddNewCoordinatePoint(aPoint, OnCurve); }
  void AddControl(const TCoordinatePoint& aPoint) { Add(aPoint, false); }
  void AddQuadraticControl(const TBezierQuadratic& aHalf) {
    if (!TIntersecting::QuadraticControlOnEnd(aHalf)) AddControl(aHalf.PointB);
  }
  // Appends S up to its crossing with R and the rest of R; the index of the
  // crossing point in Contour, or -1 when they do not cross.
  int32_t AddCrossing(const TContourSegment& S, const TContourSegment& R);
  void AddPlain(const TContourSegment& S);
};

int32_t TFixCornersVisitor::AddCrossing(const TContourSegment& S, const TContourSegment& R) {
  const TSegmentType s = S.SegmentType, r = R.SegmentType;
  int32_t crossing = -1;
  const auto addCrossing = [&](const TCoordinatePoint& aPoint) {
    crossing = Contour->Count();
    Add(aPoint, true);
  };
  if (s == stLine && r == stLine) {
    TCoordinatePoint x;
    if (!TIntersecting::IntersectingLines(S.ToLine(), R.ToLine(), nullptr, x)) return -1;
    Add(S.fPoint1, true);
    addCrossing(x);
  } else if (s == stLine && (r == stQuadratic || r == stCubic)) {
    TIntersectingLineBezier found;
    if (r == stQuadratic) {
      TIntersecting::IntersectingBezierWithDoubleLine(R.ToBezierRecQuadratic(), S.ToLine(), nullptr, nullptr, found);
    } else {
      TIntersecting::IntersectingBezierCubicWithDoubleLine(R.ToBezierRecCubic(), S.ToLine(), nullptr, nullptr, found);
    }
    if (!found.FoundIt()) return -1;
    const double t = found.Match[0].CrossT;
    Add(S.fPoint1, true);
    if (r == stQuadratic) {
      const TBezierQuadratic half = QuadraticSplitRight(SplitQuadratic(R.ToBezierRecQuadratic(), t));
      addCrossing(half.PointA);
      AddQuadraticControl(half);
    } else {
      const TBezierCubic half = CubicSplitRight(SplitCubic(R.ToBezierRecCubic(), t));
      addCrossing(half.PointA);
      AddControl(half.PointB);
      AddControl(half.PointC);
    }
  } else if ((s == stQuadratic || s == stCubic) && r == stLine) {
    TIntersectingLineBezier found;
    if (s == stQuadratic) {
      TIntersecting::IntersectingBezierWithDoubleLine(S.ToBezierRecQuadratic(), R.ToLine(), nullptr, nullptr, found);
    } else {
      TIntersecting::IntersectingBezierCubicWithDoubleLine(S.ToBezierRecCubic(), R.ToLine(), nullptr, nullptr, found);
    }
    if (!found.FoundIt()) return -1;
    const double t = found.Match[0].CrossT;
    Add(S.fPoint1, true);
    if (s == stQuadratic) {
      const TBezierQuadratic half = QuadraticSplitLeft(SplitQuadratic(S.ToBezierRecQuadratic(), t));
      AddQuadraticControl(half);
      addCrossing(half.PointC);
    } else {
      const TBezierCubic half = CubicSplitLeft(SplitCubic(S.ToBezierRecCubic(), t));
      if (!TIntersecting::CubicControlsOnEnds(half)) {
        AddControl(half.PointB);
        AddControl(half.PointC);
      }
      addCrossing(half.PointD);
    }
  } else if (s == stQuadratic && r == stQuadratic) {
    TIntersectingBeziers found;
    TIntersecting::IntersectingBeziers(S.ToBezierRecQuadratic(), R.ToBezierRecQuadratic(), nullptr, nullptr, found);
    if (!found.FoundIt()) return -1;
    const TIntersectingMatchBeziers& match = found.Match[0];
    Add(S.fPoint1, true);
    AddQuadraticControl(QuadraticSplitLeft(SplitQuadratic(S.ToBezierRecQuadratic(), match.CrossT1)));
    addCrossing(match.CrossPoint);
    AddQuadraticControl(QuadraticSplitRight(SplitQuadratic(R.ToBezierRecQuadratic(), match.CrossT2)));
  } else if (s == stCubic && r == stCubic) {
    TIntersectingBeziers found;
    TIntersecting::IntersectingBeziersCubic(S.ToBezierRecCubic(), R.ToBezierRecCubic(), nullptr, nullptr, found);
    if (!found.FoundIt()) return -1;
    const TIntersectingMatchBeziers& match = found.Match[0];
    Add(S.fPoint1, true);
    const TBezierCubic first = CubicSplitLeft(SplitCubic(S.ToBezierRecCubic(), match.CrossT1));
    if (!TIntersecting::CubicControlsOnEnds(first)) {
      AddControl(first.PointB);
      AddControl(first.PointC);
    }
    addCrossing(match.CrossPoint);
    const TBezierCubic second = CubicSplitRight(SplitCubic(R.ToBezierRecCubic(), match.CrossT2));
    AddControl(second.PointB);
    AddControl(second.PointC);
  }
  return crossing;
}

void TFixCornersVisitor::AddPlain(const TContourSegment& S) {
  const bool keepStart = KeepNextStart;
  KeepNextStart = false;
  if (S.FirstIndex == StartIndex) StartOutput = Contour->Count();
  switch (S.SegmentType) {
    case stPoint:
    case stLine:
      Add(S.fPoint1, true);
      break;
    case stQuadratic:
      if (!S.FirstPointVirtual() || keepStart) Add(S.fPoint1, true);
      AddControl(S.fPoint2);
      break;
    case stCubic:
      Add(S.fPoint1, true);
      AddControl(S.fPoint2);
      AddControl(S.fPoint3);
      break;
    default:
      break;
  }
}

void TFixCornersVisitor::Visit(const TContourSegment& S) {
  if (SkipCount >= 1) {
    --SkipCount;
    return;
  }
  if (LeadsIntoBevel(S)) {
    const TContourSegment N = S.GetNextSegment();
    const TContourSegment R = N.GetNextSegment();
    // The three segments follow each other without wrapping past the start
    // of the walk, so that skipping N and R skips what the crossing replaced.
    const bool inOrder = N.SegmentType == stLine && N.FirstIndex == S.LastIndex && R.FirstIndex == N.LastIndex &&
                         S.FirstIndex < N.FirstIndex && N.FirstIndex < R.FirstIndex;
    if (inOrder) {
      const int32_t count = Contour->Count();
      const int32_t crossing = AddCrossing(S, R);
      if (crossing >= 0) {
        if (S.FirstIndex == StartIndex) StartOutput = count;
        if (N.FirstIndex == StartIndex) StartOutput = crossing;
        SkipCount = 2;
        KeepNextStart = R.LastPointVirtual();
        return;
      }
    }
  }
  AddPlain(S);
}

}  // namespace

void TContour::ChangeThickness(int32_t SizeX, int32_t SizeY) {
  if (IsEmpty()) return;
  InitFlags();
  if (BezierCurve() == bcQuadraticTTF) InsertVirtualMidpoints(*this);

  // A cubic contour whose points do not pair up is read the quadratic way,
  // which keeps every point.
  const TBezierCurve kind = BezierCurve() == bcCubicCFF && ValidCubicPattern(*this) ? bcCubicCFF : bcQuadraticTTF;
  TContour temporary(kind);
  TFixCornersVisitor visitor;
  const TOffsetBuilder builder(*this, SizeX, SizeY, temporary);
  for (int32_t i = 0; i < Count(); ++i) {
    const int32_t index = temporary.Count();
    const bool bevel = builder.AddCorner(i);
    visitor.BevelStart.resize(static_cast<size_t>(temporary.Count()), false);
    if (bevel) visitor.BevelStart[static_cast<size_t>(index)] = true;
  }

  // The walk starts at a plain on-curve point, so that no bevel is split
  // between its end and its start; the point that stood first comes first
  // again afterwards.
  int32_t start = 0;
  while (start < temporary.Count()) {
    const TTrueTypePoint* point = temporary.Items(start);
    if (point->OnCurve && !point->IsVirtual() && !point->Flags.Contains(ttpfCustom)) break;
    ++start;
  }
  if (start == temporary.Count()) start = 0;
  const int32_t n = temporary.Count();
  temporary.SetFirstPoint(start);
  std::rotate(visitor.BevelStart.begin(), visitor.BevelStart.begin() + start, visitor.BevelStart.end());
  visitor.StartIndex = start == 0 ? -1 : (n - start) % n;

  Clear();
  visitor.Contour = this;
  temporary.IterateSegments(
      [](TContourSegment& aSegment, void* aData, bool&) { static_cast<TFixCornersVisitor*>(aData)->Visit(aSegment); },
      &visitor);
  if (visitor.StartOutput > 0) SetFirstPoint(visitor.StartOutput);
}

}  // namespace glyphtide
