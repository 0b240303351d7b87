// Fitting of the traced contours: the lattice polygon is read for the
// written shape rather than its pixel staircase. Its corners (where the
// boundary turns sharply) stay on-curve points; long straight runs become
// lines with on-curve ends; everything between is one smooth quadratic
// spline whose on-curve points are implied, meeting a neighbouring line
// along its direction.
#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "foundation/rounding.h"
#include "geometry/geometry_types.h"
#include "geometry/quadratic_spline_fit.h"
#include "handwriting/bitmap_to_contours.h"
#include "handwriting/tracer_tolerance.h"

namespace glyphtide {

namespace {

// Chords of this many steps either side of a lattice point measure its turn.
constexpr int32_t kCornerReach = 4;
// A lattice point turning more than this (degrees) between those chords,
// and most among its neighbours, is a corner.
constexpr double kCornerAngle = 47;
// A straight run inside a curve: at least this long (pixels), no sample
// farther than kLineTolerance from the run's line and no bow of more than
// kLineBow (pixels) across it.
constexpr double kMinimumLineLength = 20;
constexpr double kLineTolerance = 0.6;
constexpr double kLineBow = 0.2;
// A run whose bow means it turns more than this (degrees) from end to end
// is a piece of an arc, not a line: a large arc's short chord bows little.
constexpr double kLineTurn = 2;
constexpr int64_t kLineGap = 6;

constexpr double kDegrees = 180.0 / 3.14159265358979323846;
// The radius (pixels) of a bend that gets twice a straight path's pieces,
// and the samples either side that measure a bend.
constexpr double kBendLength = 20;
constexpr int64_t kBendReach = 3;

double Length(const TCoordinatePoint& a) { return std::sqrt(CoordinateDot(a, a)); }

double AngleBetween(const TCoordinatePoint& a, const TCoordinatePoint& b) {
  const double la = Length(a), lb = Length(b);
  if (la == 0 || lb == 0) return 0;
  return std::acos(std::clamp(CoordinateDot(a, b) / (la * lb), -1.0, 1.0)) * kDegrees;
}

TCoordinatePoint Unit(const TCoordinatePoint& a) {
  const double l = Length(a);
  return l > 0 ? a * (1 / l) : TCoordinatePoint{1, 0};
}

// An arc of sagitta aBow over a chord of aLength turns by 8 aBow / aLength
// (radians) from end to end.
bool BowIsArc(double aBow, double aLength) {
  const double bow = std::fabs(aBow);
  return bow > kLineBow || 8 * bow > aLength * kLineTurn / kDegrees;
}

// A straight run of samples first .. last (indexes into the unrolled
// samples) and the line's ends.
struct TLineRun {
  int64_t First = 0;
  int64_t Last = 0;
  TCoordinatePoint From, To;
};

// What ends a curve section: a corner point or the end of a line.
struct TFeature {
  bool IsLine = false;
  int64_t First = 0;  // a corner's lattice index, a line's first sample
  int64_t Last = 0;   // a line's last sample
  TCoordinatePoint From, To;
  // A line's end moved onto the corner beside it.
  bool StartsAtCorner = false;
  bool EndsAtCorner = false;
};

// Where no grey tells where the edge lies, the samples are the pixel
// staircase: they are averaged over a few steps either side (more in
// larger pictures, one more per this many rows) but not across a corner,
// and the splines may stay farther from them. The staircase is half a
// pixel deep at every resolution, so these limits do not grow with the
// picture.
constexpr double kStaircasePixelsPerReach = 150;
constexpr double kStaircaseMaxError = 0.7;
constexpr double kStaircaseRmsError = 0.2;

// A line this few samples from a corner runs on to the corner, when the
// corner lies this close to the line (pixels): a corner off the line (a
// stroke's round end) is met by a curve.
constexpr int64_t kCornerGap = 4;
constexpr double kCornerOffLine = 0.75;
// How far a corner may move to where its two lines meet (pixels).
constexpr double kCornerShift = 1.5;

// The grey values of the picture (ink dark), row by row; none when the
// ink's edges were moved by smoothing or growing.
struct TEdgeGreys {
  const uint8_t* Values = nullptr;
  int32_t Width = 0;
  int32_t Height = 0;

  // The share of pixel (x, y) the ink covers; none outside the picture.
  double Coverage(int64_t x, int64_t y) const {
    if (x < 0 || y < 0 || x >= Width || y >= Height) return 0;
    // Black over white loads as grey 1: (255 x 255) >> 8 is 254.
    return std::min(1.0, (255 - Values[size_t(y) * size_t(Width) + size_t(x)]) / 254.0);
  }
};

// The edge between the ink pixel and the background pixel beside a unit
// step lies where their coverages say: an edge across the background pixel
// covers part of it, one across the ink pixel leaves part of that bare.
// The step's midpoint moves that far out (or in), at most kEdgeShift.
constexpr double kEdgeShift = 0.75;

TCoordinatePoint EdgeSample(const TCoordinatePoint& P, const TCoordinatePoint& Q, const TEdgeGreys& aGreys) {
  const TCoordinatePoint mid = CoordinateMidPoint(P, Q);
  if (!aGreys.Values) return mid;
  const double dx = Q.X - P.X, dy = Q.Y - P.Y;
  if (std::fabs(dx) + std::fabs(dy) != 1) return mid;
  // The ink lies on the right of the step (y down): (-dy, dx).
  const double ix = mid.X - 0.5 * dy, iy = mid.Y + 0.5 * dx;
  const double ox = mid.X + 0.5 * dy, oy = mid.Y - 0.5 * dx;
  const double shift = aGreys.Coverage(int64_t(std::floor(ix)), int64_t(std::floor(iy))) +
                       aGreys.Coverage(int64_t(std::floor(ox)), int64_t(std::floor(oy))) - 1;
  const double d = std::clamp(shift, -kEdgeShift, kEdgeShift);
  return {mid.X + d * dy, mid.Y - d * dx};
}

// The share of the spline's parameter of each step of a path (from point
// k to k + 1; a closed path also from its last point to its first): its
// length, more where the path bends, so that the pieces gather where a
// quadratic can follow the shape only over a short way. A piece's error
// grows with its length to the fourth power and with the curvature to the
// third, so the pieces' density goes with the curvature to the 3/4.
std::vector<double> CurvatureWeights(const std::vector<TCoordinatePoint>& aPath, bool aClosed) {
  const int64_t n = int64_t(aPath.size());
  const int64_t steps = aClosed ? n : n - 1;
  std::vector<double> weights(size_t(std::max<int64_t>(steps, 0)));
  const auto at = [&](int64_t i) -> const TCoordinatePoint& {
    if (aClosed) return aPath[size_t(((i % n) + n) % n)];
    return aPath[size_t(std::clamp<int64_t>(i, 0, n - 1))];
  };
  // Each point's bend once: a step averages those of its two ends.
  std::vector<double> curvature(size_t(std::max<int64_t>(n, 0)));
  for (int64_t i = 0; i < n; ++i) {
    const TCoordinatePoint a = at(i) - at(i - kBendReach), b = at(i + kBendReach) - at(i);
    const double length = 0.5 * (Length(a) + Length(b));
    curvature[size_t(i)] = length > 0 ? AngleBetween(a, b) / kDegrees / length : 0.0;
  }
  for (int64_t k = 0; k < steps; ++k) {
    const double length = CoordinateDistance(at(k), at(k + 1));
    const double bend = 0.5 * (curvature[size_t(k)] + curvature[size_t((k + 1) % n)]);
    weights[size_t(k)] = length * (1 + std::pow(bend * kBendLength, 0.75));
  }
  return weights;
}

class TContourFitter {
 public:
  TContourFitter(const TContour& aTraced, const TEdgeGreys& aGreys, int32_t aPictureRows);

  void Fit(TContour& aFitted);

 private:
  int64_t Wrap(int64_t i) const { return ((i % fCount) + fCount) % fCount; }
  const TCoordinatePoint& Lattice(int64_t i) const { return fLattice[size_t(Wrap(i))]; }
  // The midpoint of the step from lattice point i to i + 1.
  const TCoordinatePoint& Sample(int64_t i) const { return fSamples[size_t(Wrap(i))]; }
  double TurnAt(int64_t i, int32_t aReach) const {
    return AngleBetween(Lattice(i) - Lattice(i - aReach), Lattice(i + aReach) - Lattice(i));
  }
  std::vector<int64_t> FindCorners() const;
  // Straight runs among the samples aFirst .. aLast.
  void FindLines(int64_t aFirst, int64_t aLast, std::vector<TLineRun>& aLines) const;
  // The line through the samples aFirst .. aLast when they are straight.
  std::optional<TLineRun> StraightRun(int64_t aFirst, int64_t aLast, bool aCheckBow) const;
  std::vector<TFeature> Features(const std::vector<int64_t>& aCorners) const;
  // Lines near a corner run on to it; a corner between two lines moves to
  // where they meet.
  void JoinCornersAndLines(std::vector<TFeature>& aFeatures) const;
  void AddSection(const TFeature& aBefore, const TFeature& aAfter, TContour& aFitted) const;
  void FitClosed(TContour& aFitted) const;

  // The tolerance of the splines: looser where the samples are the pixel
  // staircase itself (no grey told where the edge lies).
  TSplineTolerance Tolerance() const;
  // A pixel staircase hides the bow of a short piece of a large arc: in a
  // taller picture its lines must be longer.
  double MinimumLineLength() const { return fStaircase ? kMinimumLineLength * fToleranceScale : kMinimumLineLength; }
  void SmoothStaircase(int32_t aHalf, const std::vector<int64_t>& aCorners);

  int64_t fCount;
  int32_t fReach;
  bool fStaircase = true;
  // Samples either side that smooth a staircase.
  int32_t fStaircaseReach;
  // How much the spline tolerance grows for the picture's size.
  double fToleranceScale;
  std::vector<TCoordinatePoint> fLattice;
  std::vector<TCoordinatePoint> fSamples;
};

TContourFitter::TContourFitter(const TContour& aTraced, const TEdgeGreys& aGreys, int32_t aPictureRows)
    : fCount(aTraced.Count()),
      fToleranceScale(TracerToleranceScale(aPictureRows)) {
  fLattice.reserve(size_t(fCount));
  for (int32_t i = 0; i < aTraced.Count(); ++i) fLattice.push_back(aTraced.Items(i)->Coordinate);
  fSamples.reserve(size_t(fCount));
  for (int64_t i = 0; i < fCount; ++i) {
    fSamples.push_back(EdgeSample(Lattice(i), Lattice(i + 1), aGreys));
    fStaircase = fStaircase && fSamples.back() == CoordinateMidPoint(Lattice(i), Lattice(i + 1));
  }
  // A staircase turns sharply at every step: in a larger picture its
  // corners are measured over longer chords.
  const int64_t reach = fStaircase ? RoundToInt(kCornerReach * fToleranceScale) : kCornerReach;
  fReach = int32_t(std::clamp<int64_t>(fCount / 4, 1, reach));
  fStaircaseReach = std::clamp(RoundToInt(aGreys.Height / kStaircasePixelsPerReach), 2, 4);
}

void TContourFitter::SmoothStaircase(int32_t aHalf, const std::vector<int64_t>& aCorners) {
  if (fCount <= 4 * aHalf) return;
  // A corner at lattice point k lies between samples k - 1 and k; the
  // average of a sample takes no sample beyond a corner.
  std::vector<bool> cornerAt(size_t(fCount), false);
  for (const int64_t k : aCorners) cornerAt[size_t(Wrap(k))] = true;
  // As many samples either side, so that a straight run of steps keeps
  // its samples where they are.
  std::vector<TCoordinatePoint> smoothed(fSamples.size());
  for (int64_t i = 0; i < fCount; ++i) {
    int64_t reach = 0;
    while (reach < aHalf && !cornerAt[size_t(Wrap(i + reach + 1))] && !cornerAt[size_t(Wrap(i - reach))]) ++reach;
    TCoordinatePoint sum = Sample(i) * double(reach + 1);
    double weights = double(reach + 1);
    for (int64_t d = 1; d <= reach; ++d) {
      sum = sum + (Sample(i + d) + Sample(i - d)) * double(reach + 1 - d);
      weights += 2 * double(reach + 1 - d);
    }
    smoothed[size_t(i)] = {sum.X / weights, sum.Y / weights};
  }
  fSamples = std::move(smoothed);
}

TSplineTolerance TContourFitter::Tolerance() const {
  TSplineTolerance tolerance;
  if (fStaircase) {
    tolerance.MaxError = kStaircaseMaxError;
    tolerance.RmsError = kStaircaseRmsError;
  } else {
    tolerance.MaxError *= fToleranceScale;
    tolerance.RmsError *= fToleranceScale;
  }
  return tolerance;
}

std::vector<int64_t> TContourFitter::FindCorners() const {
  std::vector<double> turn(static_cast<size_t>(fCount)), score(static_cast<size_t>(fCount));
  const int32_t half = std::max(1, (fReach + 1) / 2);
  for (int64_t i = 0; i < fCount; ++i) {
    // The edge samples either side: steadier than the lattice's staircase.
    turn[size_t(i)] = AngleBetween(Sample(i - 1) - Sample(i - 1 - fReach), Sample(i + fReach) - Sample(i));
    // Among the points of one corner, the one that also turns over the
    // shorter chords is the corner itself.
    score[size_t(i)] = turn[size_t(i)] + TurnAt(i, half) + 0.5 * TurnAt(i, 1);
  }
  std::vector<int64_t> corners;
  for (int64_t i = 0; i < fCount; ++i) {
    if (turn[size_t(i)] < kCornerAngle) continue;
    bool best = true;
    // The best scored among the points that turn enough, the first of equal
    // scores; corners as close as half the reach stay apart.
    for (int64_t d = -half; d <= half && best; ++d) {
      if (d == 0) continue;
      const size_t j = size_t(Wrap(i + d));
      if (turn[j] < kCornerAngle) continue;
      const double other = score[j];
      best = other < score[size_t(i)] || (other == score[size_t(i)] && d > 0);
    }
    if (best) corners.push_back(i);
  }
  return corners;
}

std::optional<TLineRun> TContourFitter::StraightRun(int64_t aFirst, int64_t aLast, bool aCheckBow) const {
  const int64_t count = aLast - aFirst + 1;
  if (count < 2) return std::nullopt;
  // The least-squares line: the centre and the principal direction.
  TCoordinatePoint centre{0, 0};
  for (int64_t i = aFirst; i <= aLast; ++i) centre = centre + Sample(i);
  centre = centre * (1.0 / double(count));
  double sxx = 0, sxy = 0, syy = 0;
  for (int64_t i = aFirst; i <= aLast; ++i) {
    const TCoordinatePoint d = Sample(i) - centre;
    sxx += d.X * d.X;
    sxy += d.X * d.Y;
    syy += d.Y * d.Y;
  }
  const double angle = 0.5 * std::atan2(2 * sxy, sxx - syy);
  TCoordinatePoint direction{std::cos(angle), std::sin(angle)};
  // Runs along a pixel row or column keep their exact direction.
  if (syy == 0) direction = {1, 0};
  if (sxx == 0) direction = {0, 1};
  if (CoordinateDot(direction, Sample(aLast) - Sample(aFirst)) < 0) direction = direction * -1;
  const TCoordinatePoint normal{-direction.Y, direction.X};
  double low = 0, high = 0, bow = 0, bowNorm = 0;
  for (int64_t i = aFirst; i <= aLast; ++i) {
    const TCoordinatePoint d = Sample(i) - centre;
    const double r = CoordinateDot(d, normal);
    if (std::fabs(r) > kLineTolerance) return std::nullopt;
    const double along = CoordinateDot(d, direction);
    low = std::min(low, along);
    high = std::max(high, along);
    // The run's share of a parabola over its length: an arc bows.
    const double s = (double(i - aFirst) + 0.5) / double(count);
    const double q = 4 * s * (1 - s) - 2.0 / 3.0;
    bow += r * q;
    bowNorm += q * q;
  }
  if (aCheckBow && bowNorm > 0 && BowIsArc(bow / bowNorm, high - low)) return std::nullopt;
  TLineRun run;
  run.First = aFirst;
  run.Last = aLast;
  run.From = centre + direction * low;
  run.To = centre + direction * high;
  return run;
}

void TContourFitter::FindLines(int64_t aFirst, int64_t aLast, std::vector<TLineRun>& aLines) const {
  const int64_t shortest = int64_t(MinimumLineLength());
  int64_t a = aFirst;
  while (a + shortest - 1 <= aLast) {
    std::optional<TLineRun> run = StraightRun(a, a + shortest - 1, true);
    if (!run) {
      ++a;
      continue;
    }
    // Grow by doubling steps, then halve back to the longest straight run.
    int64_t good = a + shortest - 1, step = shortest;
    int64_t bad = -1;
    while (bad < 0) {
      const int64_t next = std::min(aLast, good + step);
      if (next == good) break;
      std::optional<TLineRun> longer = StraightRun(a, next, true);
      if (longer) {
        run = longer;
        good = next;
        step *= 2;
      } else {
        bad = next;
      }
    }
    while (bad > good + 1) {
      const int64_t middle = (good + bad) / 2;
      std::optional<TLineRun> longer = StraightRun(a, middle, true);
      if (longer) {
        run = longer;
        good = middle;
      } else {
        bad = middle;
      }
    }
    if (CoordinateDistance(run->From, run->To) >= MinimumLineLength()) {
      aLines.push_back(*run);
      // Room for a curve to turn between two lines.
      a = good + 1 + kLineGap;
    } else {
      ++a;
    }
  }
}

std::vector<TFeature> TContourFitter::Features(const std::vector<int64_t>& aCorners) const {
  std::vector<TFeature> features;
  const auto addLines = [&](int64_t aFirst, int64_t aLast) {
    std::vector<TLineRun> lines;
    FindLines(aFirst, aLast, lines);
    for (const TLineRun& line : lines) features.push_back({true, line.First, line.Last, line.From, line.To});
  };
  if (aCorners.empty()) {
    addLines(0, fCount - 1);
    return features;
  }
  for (size_t k = 0; k < aCorners.size(); ++k) {
    const int64_t corner = aCorners[k];
    int64_t next = k + 1 < aCorners.size() ? aCorners[k + 1] : aCorners.front() + fCount;
    features.push_back({false, corner, corner, Lattice(corner), Lattice(corner)});
    // The samples between the two corners, corner .. next - 1, on one line:
    // the side is that line, its ends where it meets its neighbours.
    const bool longSide = next - corner >= int64_t(MinimumLineLength());
    const std::optional<TLineRun> side = StraightRun(corner, next - 1, longSide);
    if (side)
      features.push_back({true, side->First, side->Last, side->From, side->To});
    else
      addLines(corner, next - 1);
  }
  return features;
}

// The distance of a point from the line through a line feature's ends.
double OffLine(const TCoordinatePoint& aPoint, const TFeature& aLine) {
  const TCoordinatePoint d = aLine.To - aLine.From;
  const double length = Length(d);
  if (length == 0) return CoordinateDistance(aPoint, aLine.From);
  const TCoordinatePoint w = aPoint - aLine.From;
  return std::fabs(d.X * w.Y - d.Y * w.X) / length;
}

bool LinesMeet(const TFeature& a, const TFeature& b, TCoordinatePoint& aPoint) {
  const TCoordinatePoint da = a.To - a.From, db = b.To - b.From;
  const double cross = da.X * db.Y - da.Y * db.X;
  if (std::fabs(cross) < 1e-9 * Length(da) * Length(db)) return false;
  const TCoordinatePoint w = b.From - a.From;
  const double t = (w.X * db.Y - w.Y * db.X) / cross;
  aPoint = a.From + da * t;
  return true;
}

void TContourFitter::JoinCornersAndLines(std::vector<TFeature>& aFeatures) const {
  const size_t count = aFeatures.size();
  if (count < 2) return;
  for (size_t k = 0; k < count; ++k) {
    TFeature& corner = aFeatures[k];
    if (corner.IsLine) continue;
    TFeature& before = aFeatures[(k + count - 1) % count];
    TFeature& after = aFeatures[(k + 1) % count];
    if (&before == &after) continue;
    const bool lineBefore = before.IsLine && !before.EndsAtCorner && Wrap(corner.First - before.Last - 1) <= kCornerGap &&
                            OffLine(corner.From, before) <= kCornerOffLine;
    const bool lineAfter = after.IsLine && !after.StartsAtCorner && Wrap(after.First - corner.First) <= kCornerGap &&
                           OffLine(corner.From, after) <= kCornerOffLine;
    TCoordinatePoint meeting;
    if (lineBefore && lineAfter && LinesMeet(before, after, meeting) &&
        CoordinateDistance(meeting, corner.From) <= kCornerShift)
      corner.From = corner.To = meeting;
    if (lineBefore) {
      before.To = corner.From;
      before.EndsAtCorner = true;
    }
    if (lineAfter) {
      after.From = corner.From;
      after.StartsAtCorner = true;
    }
  }
}

// The samples strictly between two features as one spline.
void TContourFitter::AddSection(const TFeature& aBefore, const TFeature& aAfter, TContour& aFitted) const {
  if (aBefore.EndsAtCorner || aAfter.StartsAtCorner) return;
  const int64_t first = aBefore.IsLine ? aBefore.Last + 1 : aBefore.First;
  int64_t last = aAfter.IsLine ? aAfter.First - 1 : aAfter.First - 1;
  while (last < first - 1) last += fCount;
  if (last < first) return;
  TSplineEnds ends;
  ends.Start = aBefore.To;
  ends.End = aAfter.From;
  if (aBefore.IsLine) ends.StartDirection = Unit(aBefore.To - aBefore.From);
  if (aAfter.IsLine) ends.EndDirection = Unit(aAfter.To - aAfter.From);
  std::vector<TCoordinatePoint> samples;
  samples.reserve(size_t(last - first + 1));
  for (int64_t i = first; i <= last; ++i) samples.push_back(Sample(i));
  std::vector<TCoordinatePoint> path;
  path.reserve(samples.size() + 2);
  path.push_back(ends.Start);
  path.insert(path.end(), samples.begin(), samples.end());
  path.push_back(ends.End);
  const std::vector<double> weights = CurvatureWeights(path, false);
  const TQuadraticSpline spline = FitOpenQuadraticSpline(ends, samples, weights, 1, Tolerance());
  for (const TCoordinatePoint& c : spline.Controls) aFitted.AddNewCoordinatePoint(c, false);
}

void TContourFitter::FitClosed(TContour& aFitted) const {
  const std::vector<double> weights = CurvatureWeights(fSamples, true);
  const TQuadraticSpline spline = FitClosedQuadraticSpline(fSamples, weights, 4, Tolerance());
  if (spline.Controls.empty()) return;
  // One explicit on-curve point, where the last piece meets the first.
  aFitted.AddNewCoordinatePoint(CoordinateMidPoint(spline.Controls.back(), spline.Controls.front()), true);
  for (const TCoordinatePoint& c : spline.Controls) aFitted.AddNewCoordinatePoint(c, false);
}

void TContourFitter::Fit(TContour& aFitted) {
  if (fCount < 3) {
    for (const TCoordinatePoint& p : fLattice) aFitted.AddNewCoordinatePoint(p, true);
    return;
  }
  const std::vector<int64_t> corners = FindCorners();
  if (fStaircase) {
    SmoothStaircase(fStaircaseReach, corners);
  }
  std::vector<TFeature> features = Features(corners);
  JoinCornersAndLines(features);
  if (features.empty()) {
    FitClosed(aFitted);
    return;
  }
  for (size_t k = 0; k < features.size(); ++k) {
    const TFeature& feature = features[k];
    const TFeature& next = features[(k + 1) % features.size()];
    if (!feature.StartsAtCorner) aFitted.AddNewCoordinatePoint(feature.From, true);
    if (feature.IsLine && !feature.EndsAtCorner) aFitted.AddNewCoordinatePoint(feature.To, true);
    TFeature after = next;
    // The feature after the last is the first one, a round later.
    if (k + 1 == features.size()) {
      after.First += fCount;
      after.Last += fCount;
    }
    AddSection(feature, after, aFitted);
  }
}

}  // namespace

void TBitmapToContours::FitQuadraticSegments() {
  if (fContours->Count() == 0) return;
  auto fitted = std::make_unique<TOutlineContours>();
  int64_t total = 0, done = 0;
  for (int32_t i = 0; i < fContours->Count(); ++i) total += fContours->Items(i)->Count();
  TEdgeGreys greys;
  if (!fEdgeGreys.empty() && fEdgeGreys.size() == size_t(fSourceWidth) * size_t(fSourceHeight))
    greys = {fEdgeGreys.data(), fSourceWidth, fSourceHeight};
  for (int32_t i = 0; i < fContours->Count() && !Terminated(); ++i) {
    const TContour& traced = *fContours->Items(i);
    if (done > 0) UpdateProgress(u"Retrieving Contours", 11 + RoundToInt(88 * double(done) / double(total)));
    TContour& contour = *fitted->Add(std::make_unique<TContour>(bcQuadraticTTF));
    TContourFitter(traced, greys, fSourceHeight).Fit(contour);
    done += traced.Count();
  }
  fContours = std::move(fitted);
  fTracedPoints.clear();
}

}  // namespace glyphtide
