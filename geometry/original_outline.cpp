#include "geometry/original_outline.h"

#include <algorithm>
#include <cmath>

#include "geometry/intersecting.h"

namespace glyphtide {

namespace {

// Flattening error allowed for the replacing piece: far below any
// simplification tolerance.
constexpr double kFlatness = 0.02;
constexpr int32_t kMaxPolylineSegments = 1024;
// The samples of the outline before simplification lie at most this far
// apart along a piece, so that the outline between them cannot stray
// noticeably further from the replacing piece than they do.
constexpr double kSampleSpacing = 0.5;
constexpr int32_t kMaxPieceSamples = 256;

// Samples per piece of a control polygon of length aLength.
int32_t PieceSamples(double aLength) {
  return std::clamp(int32_t(std::ceil(aLength / kSampleSpacing)), int32_t{4}, kMaxPieceSamples);
}

double Length(const TCoordinatePoint& aVector) { return std::sqrt(aVector.X * aVector.X + aVector.Y * aVector.Y); }

// A polyline whose chords stay within kFlatness of the curve: a curve with
// second differences up to M bends by at most M·k/(8·N²) between samples
// N apart (k = 2 for a quadratic, 6 for a cubic).
std::vector<TCoordinatePoint> Flatten(auto aPointAt, double aBend) {
  const int32_t segments =
      std::clamp(int32_t(std::ceil(std::sqrt(aBend / (8 * kFlatness)))), int32_t{4}, kMaxPolylineSegments);
  std::vector<TCoordinatePoint> polyline;
  polyline.reserve(size_t(segments) + 1);
  for (int32_t k = 0; k <= segments; ++k) polyline.push_back(aPointAt(double(k) / segments));
  return polyline;
}

}  // namespace

TOriginalOutline::TOriginalOutline(const TContour& aPoints) : fOffset(size_t(aPoints.Count()) + 1, -1) {
  TContour run(aPoints.BezierCurve());
  run.Assign(aPoints);
  run.SetClosed(false);
  if (run.Count() >= 2) {
    run.IterateSegments(
        [this](TContourSegment& s, void*, bool&) {
          if (s.FirstIndex >= 0 && size_t(s.FirstIndex) < fOffset.size() && fOffset[size_t(s.FirstIndex)] < 0)
            fOffset[size_t(s.FirstIndex)] = int32_t(fSamples.size());
          switch (s.SegmentType) {
            case stLine: {
              const TCoordinatePoint a = s.Point1(), b = s.Point2();
              const int32_t n = PieceSamples(Length(b - a));
              for (int32_t k = 0; k < n; ++k) fSamples.push_back(TIntersecting::PointBetweenEx(a, b, double(k) / n));
              break;
            }
            case stQuadratic: {
              const TBezierQuadratic q = s.ToBezierRecQuadratic();
              const int32_t n = PieceSamples(Length(q.PointB - q.PointA) + Length(q.PointC - q.PointB));
              for (int32_t k = 0; k < n; ++k) fSamples.push_back(QuadraticPointAt(q, double(k) / n));
              break;
            }
            case stCubic: {
              const TBezierCubic c = s.ToBezierRecCubic();
              const int32_t n = PieceSamples(Length(c.PointB - c.PointA) + Length(c.PointC - c.PointB) +
                                             Length(c.PointD - c.PointC));
              for (int32_t k = 0; k < n; ++k) fSamples.push_back(CubicPointAt(c, double(k) / n));
              break;
            }
            default:
              break;
          }
        },
        nullptr);
  }
  // Points where no piece starts take the offset of the next piece.
  int32_t next = int32_t(fSamples.size());
  for (size_t i = fOffset.size(); i-- > 0;) {
    if (fOffset[i] < 0) fOffset[i] = next;
    next = fOffset[i];
  }
}

bool TOriginalOutline::FitsPolyline(const std::vector<TCoordinatePoint>& aPolyline, int32_t aFirst, int32_t aLast,
                                    double aLimit) const {
  if (aFirst > aLast) std::swap(aFirst, aLast);
  if (aFirst < 0 || size_t(aLast) >= fOffset.size() || aPolyline.size() < 2) return true;
  const int32_t segments = int32_t(aPolyline.size()) - 1;
  // The chords lie within kFlatness of the piece.
  aLimit -= kFlatness;
  const auto distance = [&](const TCoordinatePoint& p, int32_t j) {
    return TIntersecting::DistancePointToLineEx(p, {aPolyline[size_t(j)], aPolyline[size_t(j) + 1]});
  };
  // The samples run along the piece in order, so the nearest chord moves
  // forward; a window around the last one is searched first.
  int32_t cursor = 0;
  const auto fits = [&](const TCoordinatePoint& p, int32_t from, int32_t to) {
    double best = INFINITY;
    for (int32_t j = std::max(0, from); j <= std::min(segments - 1, to); ++j) {
      const double d = distance(p, j);
      if (d < best) {
        best = d;
        cursor = j;
      }
    }
    return best <= aLimit;
  };
  for (int32_t k = fOffset[size_t(aFirst)]; k < fOffset[size_t(aLast)]; ++k) {
    const TCoordinatePoint& p = fSamples[size_t(k)];
    if (!fits(p, cursor - 4, cursor + 16) && !fits(p, 0, segments - 1)) return false;
  }
  return true;
}

bool TOriginalOutline::Fits(const TBezierQuadratic& aCurve, int32_t aFirst, int32_t aLast, double aLimit) const {
  return Fits(std::vector<TBezierQuadratic>{aCurve}, aFirst, aLast, aLimit);
}

bool TOriginalOutline::Fits(const TBezierCubic& aCurve, int32_t aFirst, int32_t aLast, double aLimit) const {
  const double bend = 6 * std::fmax(Length(aCurve.PointA - 2 * aCurve.PointB + aCurve.PointC),
                                    Length(aCurve.PointB - 2 * aCurve.PointC + aCurve.PointD));
  return FitsPolyline(Flatten([&](double t) { return CubicPointAt(aCurve, t); }, bend), aFirst, aLast, aLimit);
}

bool TOriginalOutline::Fits(const std::vector<TBezierQuadratic>& aPieces, int32_t aFirst, int32_t aLast,
                            double aLimit) const {
  std::vector<TCoordinatePoint> polyline;
  for (const TBezierQuadratic& piece : aPieces) {
    const std::vector<TCoordinatePoint> part = Flatten([&](double t) { return QuadraticPointAt(piece, t); },
                                                       2 * Length(piece.PointA - 2 * piece.PointB + piece.PointC));
    polyline.insert(polyline.end(), part.begin() + (polyline.empty() ? 0 : 1), part.end());
  }
  return FitsPolyline(polyline, aFirst, aLast, aLimit);
}

}  // namespace glyphtide
