// Boxes, length and distance of a contour.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "geometry/contour.h"
#include "geometry/contour_visitors.h"
#include "geometry/intersecting.h"
#include "geometry/poly_polygon.h"

namespace glyphtide {

namespace {

// Measures a contour by boxes around its points or its curves, by a length summed over its
// segments, and by the smallest distance to another contour. The measures that go by segment hand
// a visitor object to the segment iteration, and the callback accumulates into it through the
// untyped data pointer. The distance works on flattened copies instead and compares their points
// pair by pair. An empty contour gives a default box or a length of zero.
TDoubleRect SegmentBox(const TContourSegment& s) {
  switch (s.SegmentType) {
    case stPoint:
      return TIntersecting::MakeBoundingBoxFromSinglePoint(s.Point1());
    case stLine:
      return TIntersecting::MakeBoundingBox(s.Point1(), s.Point2());
    case stQuadratic:
      return TIntersecting::MakeBoundingBoxFromQuadratic(s.ToBezierRecQuadratic());
    case stCubic:
      return TIntersecting::MakeBoundingBoxFromCubic(s.Point1(), s.Point2(), s.Point3(), s.Point4());
    default:
      return {};
  }
}

// A point segment has no length and falls to the default; curves are measured by sampling, so
// their lengths are approximate.
double SegmentLength(const TContourSegment& s) {
  switch (s.SegmentType) {
    case stLine:
      return TIntersecting::LineLength(s.ToLine());
    case stQuadratic:
      return CurveLengthBySampling(s.ToBezierRecQuadratic());
    case stCubic:
      return CurveLengthBySampling(s.ToBezierRecCubic());
    default:
      return 0;
  }
}

// Merges points into a box that the first point replaces.
class TBoxBuilder {
 public:
  void Merge(const TCoordinatePoint& aPoint) {
    fBox = fEmpty ? TIntersecting::MakeBoundingBoxFromSinglePoint(aPoint)
                  : TIntersecting::MergeBoundingBoxAndPoint(fBox, aPoint);
    fEmpty = false;
  }
  TDoubleRect Box() const { return fBox; }

 private:
  TDoubleRect fBox;
  bool fEmpty = true;
};

// Both contours go through the same unit scale and zero offset, so that points of the two polygons
// can be compared directly.
void FlattenForDistance(const TContour& aContour, TPolyPolyGon& aPolygon) {
  aPolygon.Origin = {0, 0};
  aPolygon.Scale = 1;
  aPolygon.OffsetX = aPolygon.OffsetY = 0;
  aPolygon.xscale = aPolygon.yscale = 1;
  aPolygon.scale01 = aPolygon.scale10 = 0;
  aPolygon.DestRect = {};
  aPolygon.MinScale = 0.1;
  aPolygon.AddOutlines(aContour, 0.1);
}

}  // namespace

// The points merged as TBoxBuilder merges them, in one inline loop. With
// SSE2 both coordinates go at once: minpd(p, low) and maxpd(p, high) answer
// per lane exactly as std::min(low, p) and std::max(high, p).
TDoubleRect TContour::CalculateFullBoundingBox() const {
  const int32_t count = Count();
  if (count == 0) return {};
  TTrueTypePoint* const* points = Data();
#if defined(__SSE2__)
  // One load reads X and Y together, which needs Y directly behind X in memory.
  static_assert(offsetof(TCoordinatePoint, Y) == offsetof(TCoordinatePoint, X) + sizeof(double));
  __m128d low = _mm_loadu_pd(&points[0]->Coordinate.X), high = low;
  for (int32_t i = 1; i < count; ++i) {
    const __m128d p = _mm_loadu_pd(&points[i]->Coordinate.X);
    // The operand order matters: these instructions return their second operand when a value is
    // NaN, so a NaN coordinate leaves the running bound as it was.
    low = _mm_min_pd(p, low);
    high = _mm_max_pd(p, high);
  }
  TDoubleRect box;
  // The low lane holds X and the high lane Y, and the smaller Y goes to Top: (10,20) and (30,5)
  // give Left 10, Top 5, Right 30, Bottom 20.
  _mm_storel_pd(&box.Left, low);
  _mm_storeh_pd(&box.Top, low);
  _mm_storel_pd(&box.Right, high);
  _mm_storeh_pd(&box.Bottom, high);
  return box;
#else
  TDoubleRect box = DoubleRectFromCoordinate(points[0]->Coordinate);
  for (int32_t i = 1; i < count; ++i) {
    const TCoordinatePoint& p = points[i]->Coordinate;
    box = {std::min(box.Left, p.X), std::min(box.Top, p.Y), std::max(box.Right, p.X), std::max(box.Bottom, p.Y)};
  }
  return box;
#endif
}

TDoubleRect TContour::CalculateBoundingBoxOn() const {
  TBoxBuilder box;
  if (IsEmpty()) return box.Box();
  // Starting from the last point lets the first one form an implied point across the seam.
  // Neighbouring off-curve points (0,0) and (100,50) of a quadratic contour add (50,25); in a
  // cubic contour off-curve neighbours imply no point and add nothing.
  const TTrueTypePoint* previous = Last();
  const bool quadratic = BezierCurve() == bcQuadraticTTF;
  for (const TTrueTypePoint* point : *this) {
    if (point->OnCurve)
      box.Merge(point->Coordinate);
    else if (quadratic && !previous->OnCurve)
      box.Merge(CoordinateMidPoint(previous->Coordinate, point->Coordinate));
    previous = point;
  }
  return box.Box();
}

TDoubleRect TContour::CalculateVisualBoundingBox() const {
  if (IsEmpty()) return {};
  TContourIterationBounding visitor;
  IterateSegments(
      [](TContourSegment& aSegment, void* aData, bool&) {
        auto& state = *static_cast<TContourIterationBounding*>(aData);
        const TDoubleRect box = SegmentBox(aSegment);
        state.BoundingBox = state.SegmentCount == 0 ? box : TIntersecting::MergeBoundingBoxes(state.BoundingBox, box);
        ++state.SegmentCount;
      },
      &visitor);
  return visitor.SegmentCount == 0 ? TDoubleRect{} : visitor.BoundingBox;
}

double TContour::CalcContourLength() const {
  if (IsEmpty()) return 0;
  TContourIterationContourLength visitor;
  const TContourGetSegmentProc add = [](TContourSegment& aSegment, void* aData, bool&) {
    static_cast<TContourIterationContourLength*>(aData)->ContourLength += SegmentLength(aSegment);
  };
  IterateSegments(add, &visitor);
  // The segment that starts at point 0 counts a second time.
  IterateSegmentRange(0, 0, add, &visitor);
  return visitor.ContourLength;
}

// Measures between the points of the flattened outlines, not between their edges. Returns -1
// unless both flatten to exactly one polygon, so a caller has to test for that before comparing
// distances.
double TContour::DistanceBetweenContours(const TContour& TheContour) const {
  TPolyPolyGon first, second;
  FlattenForDistance(*this, first);
  FlattenForDistance(TheContour, second);
  if (first.NumberOfPolygons() != 1 || second.NumberOfPolygons() != 1) return -1;
  double best = std::numeric_limits<double>::infinity();
  for (int32_t i = 0; i < first.NumberOfPoints; ++i) {
    const TPoint& a = first.PolysArray[size_t(i)];
    for (int32_t k = 0; k < second.NumberOfPoints; ++k) {
      const TPoint& b = second.PolysArray[size_t(k)];
      const double dx = double(a.X) - b.X, dy = double(a.Y) - b.Y;
      // Squares are compared and one root is taken at the end: offsets of 30 and 40 give 2500,
      // hence 50.
      best = std::fmin(best, dx * dx + dy * dy);
    }
  }
  return std::sqrt(best);
}

}  // namespace glyphtide
