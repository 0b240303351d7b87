#include "geometry/quadratic_spline_fit.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "geometry/geometry_types.h"

namespace glyphtide {

namespace {

// Pulls each control point a little towards the samples beside it, so that
// a piece with few or no samples stays determined.
constexpr double kRegularisation = 1e-3;
constexpr int32_t kNewtonSteps = 3;
// Solving for the control points and moving each sample's parameter to
// its nearest curve point, in turn.
constexpr int32_t kFitRounds = 3;
constexpr double kShortestHandle = 0.05;
// A spline this many times its largest allowed error from a sample, or
// its allowed root mean square, has missed the shape.
constexpr double kMissedShape = 2;

// A point of the curve as a sum of weighted terms: control points, and the
// fixed ends of an open spline.
struct TTerm {
  int32_t Control;  // index of the control point, or kStartTerm / kEndTerm
  double Weight;
};
constexpr int32_t kStartTerm = -1;
constexpr int32_t kEndTerm = -2;

// Solves the symmetric system aMatrix x = aRight in place (Gaussian
// elimination with partial pivoting); false when it is singular.
bool SolveDense(std::vector<double>& aMatrix, std::vector<double>& aRight, int32_t n) {
  for (int32_t col = 0; col < n; ++col) {
    int32_t pivot = col;
    for (int32_t row = col + 1; row < n; ++row)
      if (std::fabs(aMatrix[size_t(row) * n + col]) > std::fabs(aMatrix[size_t(pivot) * n + col])) pivot = row;
    if (std::fabs(aMatrix[size_t(pivot) * n + col]) < 1e-12) return false;
    if (pivot != col) {
      for (int32_t k = 0; k < n; ++k) std::swap(aMatrix[size_t(col) * n + k], aMatrix[size_t(pivot) * n + k]);
      std::swap(aRight[size_t(col)], aRight[size_t(pivot)]);
    }
    const double diagonal = aMatrix[size_t(col) * n + col];
    // The system is banded (a closed spline's also wraps at its ends): the
    // pivot row's entries beyond its last non-zero one change nothing.
    int32_t last = n - 1;
    while (last > col && aMatrix[size_t(col) * n + last] == 0) --last;
    for (int32_t row = col + 1; row < n; ++row) {
      const double factor = aMatrix[size_t(row) * n + col] / diagonal;
      if (factor == 0) continue;
      for (int32_t k = col; k <= last; ++k) aMatrix[size_t(row) * n + k] -= factor * aMatrix[size_t(col) * n + k];
      aRight[size_t(row)] -= factor * aRight[size_t(col)];
    }
  }
  for (int32_t row = n - 1; row >= 0; --row) {
    double sum = aRight[size_t(row)];
    for (int32_t k = row + 1; k < n; ++k) sum -= aMatrix[size_t(row) * n + k] * aRight[size_t(k)];
    aRight[size_t(row)] = sum / aMatrix[size_t(row) * n + row];
  }
  return true;
}

class TSplineFitter {
 public:
  TSplineFitter(const TSplineEnds* aEnds, const std::vector<TCoordinatePoint>& aSamples,
                const std::vector<double>& aWeights)
      : fEnds(aEnds), fSamples(aSamples), fWeights(aWeights) {}

  bool Closed() const { return fEnds == nullptr; }
  int32_t Samples() const { return int32_t(fSamples.size()); }
  int32_t MinimumPieces() const {
    if (Closed()) return 3;
    return fEnds->StartDirection && fEnds->EndDirection ? 2 : 1;
  }

  TQuadraticSpline Fit(int32_t aPieces, const TSplineTolerance& aTolerance);

 private:
  // The terms of the curve point at the parameter u (0 .. pieces) and the
  // piece's three points.
  int32_t Terms(double u, TTerm aTerms[6], double& t, int32_t& aPiece) const;
  void PieceOf(double u, int32_t& aPiece, double& t) const;
  void PiecePoints(int32_t aPiece, TCoordinatePoint& S, TCoordinatePoint& C, TCoordinatePoint& E) const;
  TCoordinatePoint Control(int32_t k) const { return fControls[size_t(Closed() ? (k % fPieces + fPieces) % fPieces : k)]; }
  void InitialParameters();
  bool Solve();
  void Reparameterise();
  void Measure(TQuadraticSpline& aResult) const;
  // The unknowns of control k: its first unknown's index; directional
  // control points have one unknown, the others two.
  bool Directional(int32_t k, TCoordinatePoint& aBase, TCoordinatePoint& aDirection) const;

  const TSplineEnds* fEnds;
  const std::vector<TCoordinatePoint>& fSamples;
  const std::vector<double>& fWeights;
  int32_t fPieces = 0;
  std::vector<TCoordinatePoint> fControls;
  std::vector<double> fParameters;
  std::vector<int32_t> fFirstUnknown;
  int32_t fUnknowns = 0;
};

bool TSplineFitter::Directional(int32_t k, TCoordinatePoint& aBase, TCoordinatePoint& aDirection) const {
  if (Closed()) return false;
  if (k == 0 && fEnds->StartDirection) {
    aBase = fEnds->Start;
    aDirection = *fEnds->StartDirection;
    return true;
  }
  if (k == fPieces - 1 && fEnds->EndDirection) {
    aBase = fEnds->End;
    aDirection = *fEnds->EndDirection * -1;
    return true;
  }
  return false;
}

void TSplineFitter::PieceOf(double u, int32_t& aPiece, double& t) const {
  if (Closed()) {
    u = std::fmod(u, double(fPieces));
    if (u < 0) u += fPieces;
  } else {
    u = std::clamp(u, 0.0, double(fPieces));
  }
  aPiece = std::min(int32_t(u), fPieces - 1);
  t = u - aPiece;
}

int32_t TSplineFitter::Terms(double u, TTerm aTerms[6], double& t, int32_t& aPiece) const {
  PieceOf(u, aPiece, t);
  const int32_t j = aPiece;
  const double b0 = (1 - t) * (1 - t), b1 = 2 * t * (1 - t), b2 = t * t;
  int32_t count = 0;
  if (!Closed() && j == 0) {
    aTerms[count++] = {kStartTerm, b0};
    aTerms[count++] = {0, b1};
  } else {
    aTerms[count++] = {j - 1, b0 / 2};
    aTerms[count++] = {j, b0 / 2 + b1};
  }
  if (!Closed() && j == fPieces - 1) {
    aTerms[count++] = {kEndTerm, b2};
  } else {
    aTerms[count - 1].Weight += b2 / 2;
    aTerms[count++] = {j + 1, b2 / 2};
  }
  if (Closed())
    for (int32_t k = 0; k < count; ++k) aTerms[k].Control = (aTerms[k].Control % fPieces + fPieces) % fPieces;
  return count;
}

void TSplineFitter::PiecePoints(int32_t j, TCoordinatePoint& S, TCoordinatePoint& C, TCoordinatePoint& E) const {
  C = Control(j);
  S = !Closed() && j == 0 ? fEnds->Start : CoordinateMidPoint(Control(j - 1), C);
  E = !Closed() && j == fPieces - 1 ? fEnds->End : CoordinateMidPoint(C, Control(j + 1));
}

void TSplineFitter::InitialParameters() {
  const int32_t n = Samples();
  fParameters.assign(size_t(n), 0);
  double total = 0;
  for (const double w : fWeights) total += w;
  if (total <= 0) total = 1;
  double sum = 0;
  for (int32_t i = 0; i < n; ++i) {
    if (!Closed()) sum += fWeights[size_t(i)];
    fParameters[size_t(i)] = fPieces * sum / total;
    if (Closed()) sum += fWeights[size_t(i)];
  }
}

bool TSplineFitter::Solve() {
  fFirstUnknown.assign(size_t(fPieces), 0);
  fUnknowns = 0;
  TCoordinatePoint base, direction;
  for (int32_t k = 0; k < fPieces; ++k) {
    fFirstUnknown[size_t(k)] = fUnknowns;
    fUnknowns += Directional(k, base, direction) ? 1 : 2;
  }
  const int32_t n = fUnknowns;
  std::vector<double> matrix(size_t(n) * n, 0), right(size_t(n), 0);
  // One sparse row for x and one for y per sample.
  struct TEntry {
    int32_t Unknown;
    double X, Y;
  };
  TTerm terms[6];
  TEntry entries[8];
  const auto addControl = [&](int32_t k, double w, int32_t& count, TCoordinatePoint& known) {
    TCoordinatePoint b, d;
    const int32_t first = fFirstUnknown[size_t(k)];
    if (Directional(k, b, d)) {
      known = known + b * w;
      entries[count++] = {first, d.X * w, d.Y * w};
    } else {
      entries[count++] = {first, w, 0};
      entries[count++] = {first + 1, 0, w};
    }
  };
  for (int32_t i = 0; i < Samples(); ++i) {
    double t;
    int32_t piece;
    const int32_t termCount = Terms(fParameters[size_t(i)], terms, t, piece);
    int32_t count = 0;
    TCoordinatePoint known{0, 0};
    for (int32_t k = 0; k < termCount; ++k) {
      if (terms[k].Control == kStartTerm)
        known = known + fEnds->Start * terms[k].Weight;
      else if (terms[k].Control == kEndTerm)
        known = known + fEnds->End * terms[k].Weight;
      else
        addControl(terms[k].Control, terms[k].Weight, count, known);
    }
    const TCoordinatePoint residual = fSamples[size_t(i)] - known;
    for (int32_t a = 0; a < count; ++a) {
      const TEntry& ea = entries[a];
      right[size_t(ea.Unknown)] += ea.X * residual.X + ea.Y * residual.Y;
      for (int32_t b = 0; b < count; ++b)
        matrix[size_t(ea.Unknown) * n + entries[b].Unknown] += ea.X * entries[b].X + ea.Y * entries[b].Y;
    }
  }
  // The pull towards the current control points (the samples' centre at
  // the start) keeps empty pieces determined.
  for (int32_t k = 0; k < fPieces; ++k) {
    const TCoordinatePoint prior = fControls[size_t(k)];
    const int32_t first = fFirstUnknown[size_t(k)];
    TCoordinatePoint b, d;
    if (Directional(k, b, d)) {
      matrix[size_t(first) * n + first] += kRegularisation;
      right[size_t(first)] += kRegularisation * CoordinateDot(d, prior - b);
    } else {
      matrix[size_t(first) * n + first] += kRegularisation;
      matrix[size_t(first + 1) * n + first + 1] += kRegularisation;
      right[size_t(first)] += kRegularisation * prior.X;
      right[size_t(first + 1)] += kRegularisation * prior.Y;
    }
  }
  if (!SolveDense(matrix, right, n)) return false;
  for (int32_t k = 0; k < fPieces; ++k) {
    const int32_t first = fFirstUnknown[size_t(k)];
    TCoordinatePoint b, d;
    if (Directional(k, b, d))
      // A handle that would point backwards stays a short one along
      // the line, so the join keeps its direction.
      fControls[size_t(k)] = b + d * std::max(kShortestHandle, right[size_t(first)]);
    else
      fControls[size_t(k)] = {right[size_t(first)], right[size_t(first + 1)]};
  }
  return true;
}

// Newton steps towards each sample's nearest curve point, moving into the
// neighbouring piece where the parameter leaves its own.
void TSplineFitter::Reparameterise() {
  for (int32_t i = 0; i < Samples(); ++i) {
    const TCoordinatePoint& D = fSamples[size_t(i)];
    double u = fParameters[size_t(i)];
    for (int32_t step = 0; step < kNewtonSteps; ++step) {
      int32_t j;
      double t;
      PieceOf(u, j, t);
      TCoordinatePoint S, C, E;
      PiecePoints(j, S, C, E);
      const double s = 1 - t;
      const TCoordinatePoint Q = S * (s * s) + C * (2 * t * s) + E * (t * t);
      const TCoordinatePoint d1 = ((C - S) * s + (E - C) * t) * 2;
      const TCoordinatePoint d2 = (S - C * 2 + E) * 2;
      const TCoordinatePoint offset = Q - D;
      const double f = CoordinateDot(offset, d1), fd = CoordinateDot(d1, d1) + CoordinateDot(offset, d2);
      if (fd <= 1e-12) break;
      // At most a piece per step.
      const double move = std::clamp(-f / fd, -1.0, 1.0);
      u = j + t + move;
      if (!Closed()) u = std::clamp(u, 0.0, double(fPieces));
      if (std::fabs(move) < 1e-4) break;
    }
    fParameters[size_t(i)] = u;
  }
}

void TSplineFitter::Measure(TQuadraticSpline& aResult) const {
  double sum = 0, largest = 0;
  for (int32_t i = 0; i < Samples(); ++i) {
    int32_t j;
    double t;
    PieceOf(fParameters[size_t(i)], j, t);
    TCoordinatePoint S, C, E;
    PiecePoints(j, S, C, E);
    const double s = 1 - t;
    const TCoordinatePoint Q = S * (s * s) + C * (2 * t * s) + E * (t * t);
    const double d2 = CoordinateDot(Q - fSamples[size_t(i)], Q - fSamples[size_t(i)]);
    sum += d2;
    largest = std::max(largest, d2);
  }
  aResult.MaxError = std::sqrt(largest);
  aResult.RmsError = Samples() > 0 ? std::sqrt(sum / Samples()) : 0;
}

TQuadraticSpline TSplineFitter::Fit(int32_t aPieces, const TSplineTolerance& aTolerance) {
  fPieces = std::max(aPieces, MinimumPieces());
  InitialParameters();
  // The first prior of each control point: the sample nearest the middle
  // of its piece, or the chord between the ends.
  fControls.assign(size_t(fPieces), {0, 0});
  std::vector<int32_t> nearest(size_t(fPieces), -1);
  for (int32_t i = 0; i < Samples(); ++i) {
    int32_t j;
    double t;
    PieceOf(fParameters[size_t(i)], j, t);
    const int32_t current = nearest[size_t(j)];
    if (current < 0 || std::fabs(t - 0.5) < std::fabs(fParameters[size_t(current)] - j - 0.5))
      nearest[size_t(j)] = i;
  }
  for (int32_t k = 0; k < fPieces; ++k) {
    if (nearest[size_t(k)] >= 0)
      fControls[size_t(k)] = fSamples[size_t(nearest[size_t(k)])];
    else if (!Closed())
      fControls[size_t(k)] = fEnds->Start + (fEnds->End - fEnds->Start) * ((k + 0.5) / fPieces);
    else if (Samples() > 0)
      fControls[size_t(k)] = fSamples.front();
  }
  TQuadraticSpline result;
  for (int32_t round = 0; round < kFitRounds; ++round) {
    if (!Solve()) break;
    Reparameterise();
  }
  Measure(result);
  result.Controls = fControls;
  result.WithinTolerance = result.MaxError <= aTolerance.MaxError && result.RmsError <= aTolerance.RmsError;
  return result;
}

TQuadraticSpline FitGrowing(TSplineFitter& aFitter, int32_t aPieces, const TSplineTolerance& aTolerance) {
  const int32_t minimum = aFitter.MinimumPieces();
  const int32_t limit =
      std::max(minimum, std::min(aTolerance.MaxPieces, aFitter.Samples() / std::max(1, aTolerance.SamplesPerPiece)));
  int32_t pieces = std::clamp(aPieces, minimum, limit);
  TQuadraticSpline result = aFitter.Fit(pieces, aTolerance);
  while (!result.WithinTolerance && pieces < limit) {
    pieces = std::min(limit, pieces + std::max(1, pieces / 3));
    TQuadraticSpline more = aFitter.Fit(pieces, aTolerance);
    // More pieces that hardly come closer follow the noise, not the shape;
    // but a spline far from its samples has missed the shape, and more
    // pieces may still find it.
    const bool better = more.RmsError < 0.99 * result.RmsError || more.MaxError < 0.95 * result.MaxError;
    if (better) {
      result = std::move(more);
    } else if (result.MaxError <= kMissedShape * aTolerance.MaxError &&
               result.RmsError <= kMissedShape * aTolerance.RmsError) {
      break;
    }
  }
  return result;
}

}  // namespace

TQuadraticSpline FitOpenQuadraticSpline(const TSplineEnds& aEnds, const std::vector<TCoordinatePoint>& aSamples,
                                        const std::vector<double>& aWeights, int32_t aPieces,
                                        const TSplineTolerance& aTolerance) {
  TSplineFitter fitter(&aEnds, aSamples, aWeights);
  return FitGrowing(fitter, aPieces, aTolerance);
}

TQuadraticSpline FitClosedQuadraticSpline(const std::vector<TCoordinatePoint>& aSamples,
                                          const std::vector<double>& aWeights, int32_t aPieces,
                                          const TSplineTolerance& aTolerance) {
  TSplineFitter fitter(nullptr, aSamples, aWeights);
  return FitGrowing(fitter, aPieces, aTolerance);
}

}  // namespace glyphtide
