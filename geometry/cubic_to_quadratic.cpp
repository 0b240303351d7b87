#include "geometry/cubic_to_quadratic.h"

#include <cmath>
#include <iterator>
#include <vector>

#include "geometry/contour.h"
#include "geometry/equation_solvers.h"
#include "geometry/intersecting.h"
#include "geometry/quadratic_nearest.h"

namespace glyphtide {

namespace {

constexpr double kFitThreshold = 10.0;
constexpr double kMissedError = 9999.0;
constexpr int32_t kMaxDepth = 20;
// The error measure stops once it reaches the tolerance, so it would accept
// any fit for a tolerance of 0 or below: smaller tolerances work as this one.
constexpr double kMinimumTolerance = 1e-6;

double EffectiveTolerance(double aTolerance) { return aTolerance > kMinimumTolerance ? aTolerance : kMinimumTolerance; }

// Cuts the cubic into aCount pieces of equal parameter length and hands
// them to aVisit in order until it returns false; true when all were taken.
template <class Visit>
bool ForEachPiece(const TBezierCubic& aCubic, int32_t aCount, Visit aVisit) {
  TBezierCubic remainder = aCubic;
  for (int32_t k = aCount; k >= 1; --k) {
    TBezierCubic piece = remainder;
    if (k > 1) {
      const TCubicSplit split = SplitCubic(remainder, 1.0 / k);
      piece = CubicSplitLeft(split);
      remainder = CubicSplitRight(split);
    }
    if (!aVisit(piece)) return false;
  }
  return true;
}

// The pieces of one piece count and their fits, as far as they were taken.
struct TPieceFits {
  int32_t Count = 0;
  TBezierCubic Pieces[kMaxQuadraticPieces];
  TQuadraticFit Fits[kMaxQuadraticPieces];

  void Add(const TBezierCubic& aPiece, const TQuadraticFit& aFit) {
    Pieces[Count] = aPiece;
    Fits[Count] = aFit;
    ++Count;
  }
};

// Whether all aCount pieces fit; aFits holds the pieces up to the first
// that does not.
bool AllPiecesFit(const TBezierCubic& aCubic, int32_t aCount, double aTolerance, TPieceFits& aFits) {
  aFits.Count = 0;
  return ForEachPiece(aCubic, aCount, [&](const TBezierCubic& aPiece) {
    aFits.Add(aPiece, FitQuadraticToCubic(aPiece, aTolerance));
    return aFits.Fits[aFits.Count - 1].Ok;
  });
}

// The first piece count up to the bound whose pieces all fit, with their
// fits in aFits; 0 when none.
int32_t FittingPieceCount(const TBezierCubic& aCubic, double aTolerance, TPieceFits& aFits) {
  for (int32_t n = 1; n <= kMaxQuadraticPieces; ++n)
    if (AllPiecesFit(aCubic, n, aTolerance, aFits)) return n;
  return 0;
}

// Between two pieces the implied midpoint of their control points stands
// for the split point only while moving the piece ends there keeps both
// pieces within the tolerance; otherwise, or when aExplicitJoints, the split
// point is appended on-curve.
bool NeedsJoint(const TQuadraticFit& aPrevious, const TQuadraticFit& aFit, const TCoordinatePoint& aJoint,
                double aTolerance, bool aExplicitJoints) {
  const double shift = CoordinateDistance(CoordinateMidPoint(aPrevious.ControlPoint, aFit.ControlPoint), aJoint);
  const double allowance = aTolerance - std::fmax(aPrevious.Error, aFit.Error);
  return aExplicitJoints || !aPrevious.Ok || !aFit.Ok || shift > allowance;
}

// Appends the start point on-curve, the control point of every fit
// off-curve and the split points that are needed on-curve.
void AppendFits(TContour& aContour, const TBezierCubic& aCubic, double aTolerance, const TPieceFits& aFits) {
  aContour.AddNewCoordinatePoint(aCubic.PointA, true);
  for (int32_t k = 0; k < aFits.Count; ++k) {
    const TCoordinatePoint& joint = aFits.Pieces[k].PointA;
    if (k > 0 && NeedsJoint(aFits.Fits[k - 1], aFits.Fits[k], joint, aTolerance, false))
      aContour.AddNewCoordinatePoint(joint, true);
    aContour.AddNewCoordinatePoint(aFits.Fits[k].ControlPoint, false);
  }
}

// The same for aCount pieces fitted one after the other, any count.
void AppendPieces(TContour& aContour, const TBezierCubic& aCubic, double aTolerance, int32_t aCount,
                  bool aExplicitJoints) {
  aContour.AddNewCoordinatePoint(aCubic.PointA, true);
  bool first = true;
  TQuadraticFit previous;
  ForEachPiece(aCubic, aCount, [&](const TBezierCubic& aPiece) {
    const TQuadraticFit fit = FitQuadraticToCubic(aPiece, aTolerance);
    if (!first && NeedsJoint(previous, fit, aPiece.PointA, aTolerance, aExplicitJoints))
      aContour.AddNewCoordinatePoint(aPiece.PointA, true);
    aContour.AddNewCoordinatePoint(fit.ControlPoint, false);
    previous = fit;
    first = false;
    return true;
  });
}

void ApproximatePiece(TContour& aContour, const TBezierCubic& aCubic, double aTolerance, double t0, double t1,
                      int32_t aDepth) {
  ++aDepth;
  if (TIntersecting::FlatCubic(aCubic, t1 - t0) || aDepth > kMaxDepth) {
    aContour.AddNewCoordinatePoint(aCubic.PointA, true);
    return;
  }
  const auto splitAt = [&](double u) {
    const TCubicSplit split = SplitCubic(aCubic, u);
    const double tm = t0 + (t1 - t0) * u;
    ApproximatePiece(aContour, CubicSplitLeft(split), aTolerance, t0, tm, aDepth);
    ApproximatePiece(aContour, CubicSplitRight(split), aTolerance, tm, t1, aDepth);
  };
  TExtremes inflections;
  if (CubicInflectionParameters(aCubic, inflections)) {
    splitAt(inflections[0]);
    return;
  }
  TPieceFits fits;
  if (FittingPieceCount(aCubic, aTolerance, fits) > 0) {
    AppendFits(aContour, aCubic, aTolerance, fits);
    return;
  }
  // The search is bounded: a piece that needs more quadratics is halved.
  splitAt(0.5);
}

double SquaredDistance(const TCoordinatePoint& a, const TCoordinatePoint& b) {
  const double dx = a.X - b.X, dy = a.Y - b.Y;
  return dx * dx + dy * dy;
}

// The Bernstein weights of one parameter, computed as CubicPointAt does, so
// that a point from them is the point CubicPointAt gives.
struct TCubicWeights {
  double A, B, C, D;

  explicit TCubicWeights(double t) {
    const double s = 1 - t;
    A = s * s * s;
    B = 3 * s * s * t;
    C = 3 * s * t * t;
    D = t * t * t;
  }
  TCoordinatePoint PointOf(const TBezierCubic& aCubic) const {
    return {A * aCubic.PointA.X + B * aCubic.PointB.X + C * aCubic.PointC.X + D * aCubic.PointD.X,
            A * aCubic.PointA.Y + B * aCubic.PointB.Y + C * aCubic.PointC.Y + D * aCubic.PointD.Y};
  }
};

constexpr int kDistanceSamples = 40;

// The weights of the first sampling level of DistanceToCubic, t = k / 40.
struct TLevelWeights {
  std::vector<TCubicWeights> Weights;

  TLevelWeights();
};

// The points of the first sampling level of DistanceToCubic, at
// t = k / 40, taken as they are first needed: they are the same for every
// point measured against the cubic.
class TCubicSamples {
 public:
  explicit TCubicSamples(const TBezierCubic& aCubic) : fCubic(aCubic) {}

  const TBezierCubic& Cubic() const { return fCubic; }
  const TCoordinatePoint& At(int k) {
    static const TLevelWeights weights;
    for (; fTaken <= k; ++fTaken) fPoints[fTaken] = weights.Weights[size_t(fTaken)].PointOf(fCubic);
    return fPoints[k];
  }

  static constexpr double kStep = (1.0 - 0.0) / kDistanceSamples;

 private:
  const TBezierCubic& fCubic;
  TCoordinatePoint fPoints[kDistanceSamples + 1];
  int fTaken = 0;
};

TLevelWeights::TLevelWeights() {
  for (int k = 0; k <= kDistanceSamples; ++k) Weights.emplace_back(0 + k * TCubicSamples::kStep);
}

using TLevelDistances = double[kDistanceSamples + 1];

// The squared distances of aPoint from the cubic at t = aFrom + k·aStep, all
// of them in one loop without branches (which the compiler can vectorize).
void LevelDistances(const TBezierCubic& aCubic, const TCoordinatePoint& aPoint, double aFrom, double aStep,
                    TLevelDistances& aDistances) {
  for (int k = 0; k <= kDistanceSamples; ++k)
    aDistances[k] = SquaredDistance(TCubicWeights(aFrom + k * aStep).PointOf(aCubic), aPoint);
}

// The distance from aPoint to the cubic, found by sampling and refining
// around the best sample; a sample within aEnough ends the search early,
// since the caller only needs to know that the distance is no larger.
double DistanceToCubic(TCubicSamples& aSamples, const TCoordinatePoint& aPoint, double aEnough) {
  const double enough = aEnough * aEnough;
  double from = 0, to = 1, best = INFINITY, bestT = 0;
  TLevelDistances distances;
  for (int level = 0; level < 3; ++level) {
    const double step = (to - from) / kDistanceSamples;
    if (level > 0) LevelDistances(aSamples.Cubic(), aPoint, from, step, distances);
    for (int k = 0; k <= kDistanceSamples; ++k) {
      const double t = from + k * step;
      const double d = level == 0 ? SquaredDistance(aSamples.At(k), aPoint) : distances[k];
      if (d < best) {
        best = d;
        bestT = t;
        if (best <= enough) return std::sqrt(best);
      }
    }
    from = std::fmax(0, bestT - step);
    to = std::fmin(1, bestT + step);
  }
  return std::sqrt(best);
}

// The other way round: how far the quadratic strays from the cubic at its
// quarter points and at its vertex, where a quadratic that cuts a tight turn
// of the cubic short (or overshoots it) is farthest away.
double OvershootError(const TBezierQuadratic& aQuadratic, const TBezierCubic& aCubic, double aTolerance,
                      double aError) {
  const TCoordinatePoint a = aQuadratic.PointB - aQuadratic.PointA;
  const TCoordinatePoint b = aQuadratic.PointA - 2 * aQuadratic.PointB + aQuadratic.PointC;
  const double bb = b.X * b.X + b.Y * b.Y;
  const double vertex = bb > 1e-12 ? -(a.X * b.X + a.Y * b.Y) / bb : 0.5;
  TCubicSamples samples(aCubic);
  double error = aError;
  for (const double t : {0.25, 0.5, 0.75, vertex}) {
    if (t <= 0 || t >= 1) continue;
    const double d = DistanceToCubic(samples, QuadraticPointAt(aQuadratic, t), error);
    if (!(d <= aTolerance)) return kMissedError;
    error = std::fmax(error, d);
  }
  return error;
}

}  // namespace

namespace {

// The parameters at which the fit error samples the cubic: seven ranges,
// each stepped by 0.02 from its start, the middle of the curve first.
constexpr double kErrorRanges[][2] = {{0.2, 0.3}, {0.7, 0.8}, {0.45, 0.55}, {0, 0.2}, {0.3, 0.45}, {0.55, 0.7}, {0.8, 1}};
constexpr int32_t kErrorRangeCount = int32_t(std::size(kErrorRanges));

// The weights of every sampled parameter, range after range; the same for
// every cubic, so worked out once.
struct TErrorSamples {
  std::vector<TCubicWeights> Weights;
  int32_t RangeEnd[kErrorRangeCount];

  TErrorSamples() {
    for (int32_t r = 0; r < kErrorRangeCount; ++r) {
      for (double t = kErrorRanges[r][0]; t <= kErrorRanges[r][1]; t += 0.02) Weights.emplace_back(t);
      RangeEnd[r] = int32_t(Weights.size());
    }
  }
};

const TErrorSamples& ErrorSamples() {
  static const TErrorSamples samples;
  return samples;
}

}  // namespace

double QuadraticFitError(const TBezierQuadratic& aQuadratic, const TBezierCubic& aCubic, double aTolerance) {
  aTolerance = EffectiveTolerance(aTolerance);
  const TErrorSamples& samples = ErrorSamples();
  const TQuadraticNearest quadratic(aQuadratic);
  double error = 0;
  int32_t k = 0;
  for (int32_t r = 0; r < kErrorRangeCount && error < aTolerance; ++r) {
    for (; k < samples.RangeEnd[r] && error < aTolerance; ++k) {
      const double distance = quadratic.DistanceAtLeast(samples.Weights[size_t(k)].PointOf(aCubic), aTolerance, error);
      error = distance >= 0 ? distance : kMissedError;
    }
    k = samples.RangeEnd[r];
  }
  if (error < aTolerance) error = OvershootError(aQuadratic, aCubic, aTolerance, error);
  return error;
}

TQuadraticFit FitQuadraticToCubic(const TBezierCubic& aCubic, double aTolerance) {
  aTolerance = EffectiveTolerance(aTolerance);
  const TCoordinatePoint &p0 = aCubic.PointA, &p1 = aCubic.PointB, &p2 = aCubic.PointC, &p3 = aCubic.PointD;
  const double polygon = CoordinateDistance(p0, p1) + CoordinateDistance(p1, p2) + CoordinateDistance(p2, p3);
  TCoordinatePoint cross;
  if (!TIntersecting::SamePointEx(p1, p0) && !TIntersecting::SamePointEx(p2, p3) &&
      TIntersecting::IntersectingFullLines({p0, p1}, {p3, p2}, cross)) {
    const double error = QuadraticFitError({p0, cross, p3}, aCubic, aTolerance);
    if (error < kFitThreshold) return {true, cross, error};
  }
  const TCoordinatePoint a = (3 * p1 - p0) * 0.5;
  const TCoordinatePoint b = (3 * p2 - p3) * 0.5;
  TCoordinatePoint control = CoordinateMidPoint(a, b);
  if (polygon < 0.1) return {true, control, 0};
  if (std::fabs(p0.X - p1.X) <= 0.001 || std::fabs(p0.Y - p1.Y) <= 0.001) control = a;
  if (std::fabs(p2.X - p3.X) <= 0.001 || std::fabs(p2.Y - p3.Y) <= 0.001) control = b;
  const double error = QuadraticFitError({p0, control, p3}, aCubic, aTolerance);
  const bool ok = error < kFitThreshold;
  return {ok, control, ok ? error : 0};
}

void ApproximateCubicWithQuadratics(TContour& aContour, const TBezierCubic& aCubic, double aTolerance) {
  ApproximatePiece(aContour, aCubic, EffectiveTolerance(aTolerance), 0, 1, 0);
}

int32_t CubicQuadraticPieceCount(const TBezierCubic& aCubic, double aTolerance) {
  TPieceFits fits;
  const int32_t count = FittingPieceCount(aCubic, EffectiveTolerance(aTolerance), fits);
  return count > 0 ? count : kMaxQuadraticPieces + 1;
}

void AppendCubicAsQuadraticPieces(TContour& aContour, const TBezierCubic& aCubic, double aTolerance,
                                  int32_t aPieceCount) {
  if (aPieceCount < 1) aPieceCount = 1;
  AppendPieces(aContour, aCubic, EffectiveTolerance(aTolerance), aPieceCount, true);
}

}  // namespace glyphtide
