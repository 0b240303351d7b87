// Quadratic fitting of the traced contours: each span between marked
// points becomes one quadratic whose control point a pattern search finds,
// shortened by bisection where no control point fits closely enough.
#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "foundation/rounding.h"
#include "geometry/intersecting.h"
#include "handwriting/bitmap_to_contours.h"
#include "handwriting/quadratic_samples.h"

namespace glyphtide {

namespace {

constexpr double kMaxMeanError = 0.45;
constexpr double kMaxError = 1.45;
constexpr double kMaxRun = 500;
constexpr double kNoDistance = TQuadraticCurveSamples::kNoDistance;

class TSpanPoints {
 public:
  explicit TSpanPoints(const TContour& aContour) : fContour(aContour), fCount(aContour.Count()) {}

  int32_t Wrap(int64_t i) const { return int32_t(((i % fCount) + fCount) % fCount); }
  const TCoordinatePoint& At(int64_t i) const { return fContour.Items(Wrap(i))->Coordinate; }
  bool Marked(int64_t i) const {
    return static_cast<const TAdvancedTrueTypePoint*>(fContour.Items(Wrap(i)))->IsOncurve;
  }
  // The number of points strictly between s and e, walking forward.
  int32_t Interior(int32_t s, int32_t e) const { return std::max(0, Wrap(int64_t{e} - s) - 1); }

 private:
  const TContour& fContour;
  int32_t fCount;
};

double SquaredDistance(const TCoordinatePoint& a, const TCoordinatePoint& b) {
  const double dx = a.X - b.X, dy = a.Y - b.Y;
  return dx * dx + dy * dy;
}

TCoordinatePoint QuadraticAt(const TCoordinatePoint& P0, const TCoordinatePoint& C, const TCoordinatePoint& P2,
                             double t) {
  const double u = 1 - t;
  return {u * u * P0.X + 2 * t * u * C.X + t * t * P2.X, u * u * P0.Y + 2 * t * u * C.Y + t * t * P2.Y};
}

// The parameter step of the nearest-point march is 1 / divisor: five
// samples per unit of the control polygon and 100 more, at most 1000 per
// curve.
double SampleDivisor(const TCoordinatePoint& P0, const TCoordinatePoint& C, const TCoordinatePoint& P2) {
  const double polygonLength = CoordinateDistance(P0, C) + CoordinateDistance(C, P2);
  const double samples = 5 * (std::nearbyint(polygonLength) + 20);
  return std::min(samples + 1, 1000.0);
}

double SampleStep(const TCoordinatePoint& P0, const TCoordinatePoint& C, const TCoordinatePoint& P2) {
  return 1 / SampleDivisor(P0, C, P2);
}

// From t forward while the samples come closer to P; t becomes the closest
// sample, -1 when no sample was taken.
TCoordinatePoint MarchToNearest(const TCoordinatePoint& P0, const TCoordinatePoint& C, const TCoordinatePoint& P2,
                                const TCoordinatePoint& P, double aStep, double& t) {
  double best = kNoDistance, bestT = -1;
  for (double sample = t; sample <= 1; sample += aStep) {
    const double d = SquaredDistance(P, QuadraticAt(P0, C, P2, sample));
    if (!(d < best)) break;
    best = d;
    bestT = sample;
  }
  t = bestT;
  return QuadraticAt(P0, C, P2, bestT);
}

// Both factors apply to a point one step from one end and two from the other.
double EndWeight(int32_t aStepsFromStart, int32_t aStepsFromEnd) {
  double weight = 1;
  if (aStepsFromStart == 1 || aStepsFromEnd == 1) weight *= 3;
  if (aStepsFromStart == 2 || aStepsFromEnd == 2) weight *= 2;
  return weight;
}

constexpr int32_t kDirections[8][2] = {{1, 1}, {0, 1}, {1, 0}, {-1, 1}, {1, -1}, {-1, 0}, {0, -1}, {-1, -1}};

constexpr double kNoBound = std::numeric_limits<double>::infinity();

}  // namespace

// The points of one span, from s to e, side by side.
class TBitmapToContours::TFittingSpan {
 public:
  TFittingSpan(const TContour& aContour, int32_t s, int32_t e) {
    const TSpanPoints points(aContour);
    const int32_t k = points.Interior(s, e);
    fPoints.reserve(size_t(k) + 2);
    for (int32_t j = 0; j <= k; ++j) fPoints.push_back(points.At(int64_t{s} + j));
    fPoints.push_back(points.At(e));
    fBoxLeft = double(RoundToInt(std::min(P0().X, P2().X)));
    fBoxRight = double(RoundToInt(std::max(P0().X, P2().X)));
    fBoxTop = double(RoundToInt(std::min(P0().Y, P2().Y)));
    fBoxBottom = double(RoundToInt(std::max(P0().Y, P2().Y)));
    fWeights.resize(size_t(k) + 1);
    for (int32_t j = 1; j <= k; ++j) fWeights[size_t(j)] = EndWeight(j, k + 1 - j);
  }

  const TCoordinatePoint& P0() const { return fPoints.front(); }
  const TCoordinatePoint& P2() const { return fPoints.back(); }
  // Interior points are 1 .. Interior().
  int32_t Interior() const { return int32_t(fPoints.size()) - 2; }
  const TCoordinatePoint& operator[](int32_t j) const { return fPoints[size_t(j)]; }

  // C inside the box of the two ends, whose edges are rounded.
  TCoordinatePoint Clamp(TCoordinatePoint C) const {
    C.X = std::clamp(C.X, fBoxLeft, fBoxRight);
    C.Y = std::clamp(C.Y, fBoxTop, fBoxBottom);
    return C;
  }

  // The errors of the quadratic through the ends with the clamped control
  // point C. The sum only grows, so once the mean error so far reaches
  // aBound the measuring stops: the fit cannot be better than aBound, and
  // its errors are then partial.
  TSegmentFit Measure(const TCoordinatePoint& C, double aBound) const;
  // Measure with the march of TCurve.
  template <class TCurve>
  TSegmentFit MeasureWith(const TCoordinatePoint& C, double aBound) const;
  TSegmentFit MeasureWide(const TCoordinatePoint& C, double aBound) const;

 private:
  std::vector<TCoordinatePoint> fPoints;
  // The weight of each interior point's error, 1 .. Interior().
  std::vector<double> fWeights;
  // The box of the two ends, its edges rounded.
  double fBoxLeft, fBoxRight, fBoxTop, fBoxBottom;
};

#ifdef GLYPHTIDE_WIDE_MARCH
// The whole measuring compiled for AVX2, the march inlined into it.
__attribute__((target("avx2"), flatten)) TSegmentFit TBitmapToContours::TFittingSpan::MeasureWide(
    const TCoordinatePoint& C, double aBound) const {
  return MeasureWith<TWideQuadraticCurveSamples>(C, aBound);
}
#endif

TSegmentFit TBitmapToContours::TFittingSpan::Measure(const TCoordinatePoint& C, double aBound) const {
#ifdef GLYPHTIDE_WIDE_MARCH
  if (WideMarchAvailable()) return MeasureWide(C, aBound);
#endif
  return MeasureWith<TQuadraticCurveSamples>(C, aBound);
}

template <class TCurve>
TSegmentFit TBitmapToContours::TFittingSpan::MeasureWith(const TCoordinatePoint& C, double aBound) const {
  const TCoordinatePoint& P0 = this->P0();
  const TCoordinatePoint& P2 = this->P2();
  const int32_t k = Interior();
  const double denominator = double(k + 1) * double(k + 1);
  const double divisor = SampleDivisor(P0, C, P2);
  // Stopping once sum / denominator >= aBound, with a margin far above the
  // rounding of that division, so that it stops only where it would.
  const double limit = aBound * denominator * (1 + 1e-9);
  const double* weights = fWeights.data();
  double sum = 0, run = 0, maxRun = 0, maxError = -1;
  // The error of interior point j at squared distance d; false once the
  // measuring stops.
  const auto add = [&](int32_t j, double d) {
    run = d < 0.1 ? 0 : run + d;
    maxRun = std::max(maxRun, run);
    maxError = std::max(maxError, d);
    sum += d * weights[j];
    return !(sum >= limit);
  };
  int32_t j = 1;
  double t = 0;
  bool going = true;
  // The march starts at sample 0 and goes on from the sample it stopped
  // at, so it stays on the prepared samples until a march takes none.
  if (divisor >= 1 && divisor <= 1000) {
    const TCurve curve(TQuadraticSamples::ForDivisor(int32_t(divisor)), P0, C, P2);
    int32_t from = 0;
    for (; going && j <= k; ++j) {
      const TCoordinatePoint& P = fPoints[size_t(j)];
      double d;
      from = curve.Nearest(P, from, d);
      if (from < 0) {
        t = -1;
        going = add(j, SquaredDistance(P, QuadraticAt(P0, C, P2, t)));
        ++j;
        break;
      }
      going = add(j, d);
    }
  }
  for (; going && j <= k; ++j)
    going = add(j, SquaredDistance(fPoints[size_t(j)], MarchToNearest(P0, C, P2, fPoints[size_t(j)], 1 / divisor, t)));
  TSegmentFit fit;
  fit.MeanError = sum / denominator;
  fit.MaxError = maxError;
  fit.MaxRun = maxRun;
  fit.Straight = (P0.X == C.X && C.X == P2.X) || (P0.Y == C.Y && C.Y == P2.Y);
  fit.ControlPoint = C;
  return fit;
}

TCoordinatePoint TBitmapToContours::NearestPointOnQuadratic(const TCoordinatePoint& P0, const TCoordinatePoint& C,
                                                            const TCoordinatePoint& P2, const TCoordinatePoint& P,
                                                            double& t) {
  return MarchToNearest(P0, C, P2, P, SampleStep(P0, C, P2), t);
}

TSegmentFit TBitmapToContours::MeasureFitError(const TContour& aContour, int32_t s, int32_t e,
                                               TCoordinatePoint C) const {
  const TFittingSpan span(aContour, s, e);
  return span.Measure(span.Clamp(C), kNoBound);
}

bool TBitmapToContours::FitAccepted(const TSegmentFit& aFit) const {
  return aFit.MeanError <= kMaxMeanError && aFit.MaxError <= FSmoothFilter / 4.0 + kMaxError && aFit.MaxRun <= kMaxRun;
}

// A trial is taken only when its mean error is strictly below the best so
// far, which never rises. So a control point measured before in this
// search (after clamping) can never be taken, and a trial is measured only
// as far as it can still beat the best.
TSegmentFit TBitmapToContours::SearchSpan(const TFittingSpan& span, TCoordinatePoint aStart, double aStep) const {
  // One trial per direction and halving of the step, most of them new.
  thread_local std::vector<TCoordinatePoint> measured;
  measured.assign(1, span.Clamp(aStart));
  TSegmentFit best = span.Measure(measured.front(), kNoBound);
  TCoordinatePoint current = aStart;
  double step = aStep;
  do {
    const TCoordinatePoint base = current;
    for (const auto& direction : kDirections) {
      const TCoordinatePoint trial{base.X + direction[0] * step, base.Y + direction[1] * step};
      const TCoordinatePoint clamped = span.Clamp(trial);
      if (std::find(measured.begin(), measured.end(), clamped) != measured.end()) continue;
      measured.push_back(clamped);
      const TSegmentFit r = span.Measure(clamped, best.MeanError);
      if (r.MeanError < best.MeanError) {
        best = r;
        current = trial;
      }
    }
    step /= 2;
  } while (step >= 0.2);
  best.Accepted = FitAccepted(best);
  return best;
}

TSegmentFit TBitmapToContours::SearchControlPoint(const TContour& aContour, int32_t s, int32_t e,
                                                  TCoordinatePoint aStart, double aStep) const {
  const TFittingSpan span(aContour, s, e);
  return SearchSpan(span, aStart, aStep);
}

TSegmentFit TBitmapToContours::FitSpan(const TContour& aContour, int32_t s, int32_t e) const {
  const TFittingSpan span(aContour, s, e);
  const TLineDouble chord{span.P0(), span.P2()};
  double farthest = 0;
  int32_t farthestIndex = -1;
  for (int32_t j = 1; j <= span.Interior(); ++j) {
    const double d = TIntersecting::DistancePointToLine(span[j], chord);
    if (d > farthest) {
      farthest = d;
      farthestIndex = j;
    }
  }
  if (farthestIndex >= 0) return SearchSpan(span, span[farthestIndex].Round(), (span.Interior() + 2) / 2.0);
  TSegmentFit fit;
  fit.Straight = true;
  fit.ControlPoint = chord[0].Round();
  fit.MaxError = 0;
  fit.Accepted = true;
  return fit;
}

}  // namespace glyphtide
