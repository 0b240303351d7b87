/*
 * Gives the boolean-operation tests independent ways to judge an outline. Contours are flattened
 * into polygons, and the area, Clipper, raster and crossing helpers work on those, treating the
 * last point as joined to the first. The fixture loader and AddGlyphContours supply input
 * outlines. The functions share no changing state and can be called in any order, but two rasters
 * compare meaningfully only when made with the same box and cell size.
 */
#include "geometry/tests/boolean_test_support.h"

#include <polyclipping/clipper.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "geometry/bezier.h"
#include "glyphtide_source_dir.h"

namespace glyphtide::testing {

TMillisecondClock UnhurriedClock() {
  return [] {
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    // A limit of 500 ms measured on this clock lasts 5 s of real time.
    return uint64_t(std::chrono::duration_cast<std::chrono::milliseconds>(now).count()) / 10;
  };
}

namespace {

// Clipper works on integers, so coordinates are kept to a thousandth of a unit, and areas come
// back scaled by 1000 * 1000.
constexpr double kClipperScale = 1000;

ClipperLib::Paths ToPaths(const std::vector<TPolygon>& aPolygons) {
  ClipperLib::Paths paths;
  for (const TPolygon& polygon : aPolygons) {
    ClipperLib::Path path;
    for (const TCoordinatePoint& p : polygon)
      path.push_back({static_cast<ClipperLib::cInt>(std::llround(p.X * kClipperScale)),
                      static_cast<ClipperLib::cInt>(std::llround(p.Y * kClipperScale))});
    paths.push_back(path);
  }
  return paths;
}

struct TEdge {
  TCoordinatePoint A, B;
};

// Twice the signed area of the triangle, positive when b lies left of the ray from o to a with y
// up. Divided by the length of that edge it is b's distance from the line.
double Cross(const TCoordinatePoint& o, const TCoordinatePoint& a, const TCoordinatePoint& b) {
  return (a.X - o.X) * (b.Y - o.Y) - (a.Y - o.Y) * (b.X - o.X);
}

bool Near(const TCoordinatePoint& a, const TCoordinatePoint& b) {
  return std::fabs(a.X - b.X) < 1e-3 && std::fabs(a.Y - b.Y) < 1e-3;
}

// Proper crossing: each edge strictly separates the end points of the other.
bool CrossProperly(const TEdge& e, const TEdge& f) {
  // Neighbouring edges share an end point, which must not count as a crossing.
  if (Near(e.A, f.A) || Near(e.A, f.B) || Near(e.B, f.A) || Near(e.B, f.B)) return false;
  const double scale = 1e-9 * (1 + std::fabs(e.A.X) + std::fabs(e.A.Y) + std::fabs(f.A.X) + std::fabs(f.A.Y));
  const double d1 = Cross(e.A, e.B, f.A), d2 = Cross(e.A, e.B, f.B);
  const double d3 = Cross(f.A, f.B, e.A), d4 = Cross(f.A, f.B, e.B);
  const double le = std::hypot(e.B.X - e.A.X, e.B.Y - e.A.Y), lf = std::hypot(f.B.X - f.A.X, f.B.Y - f.A.Y);
  // Each cross product is an edge length times a distance, so the second term asks an end point to
  // lie farther from the other edge's line than a millionth of its own edge's length. The first
  // term allows for rounding at large coordinates.
  const double tolerance = scale + 1e-6 * le * lf;
  return ((d1 > tolerance && d2 < -tolerance) || (d1 < -tolerance && d2 > tolerance)) &&
         ((d3 > tolerance && d4 < -tolerance) || (d3 < -tolerance && d4 > tolerance));
}

}  // namespace

TPolygon Flatten(const TContour& aContour, int32_t aSteps) {
  TPolygon result;
  if (aContour.Count() == 0) return result;
  aContour.IterateSegments(
      [&](TContourSegment& aSegment, void*, bool&) {
        switch (aSegment.SegmentType) {
          case stLine:
            result.push_back(aSegment.ToLine()[0]);
            break;
          case stQuadratic: {
            const TBezierQuadratic curve = aSegment.ToBezierRecQuadratic();
            // The end at k = aSteps is left out because the next segment starts there; 4 steps
            // give 0, 0.25, 0.5 and 0.75.
            for (int32_t k = 0; k < aSteps; ++k) result.push_back(QuadraticPointAt(curve, double(k) / aSteps));
            break;
          }
          case stCubic: {
            const TBezierCubic curve = aSegment.ToBezierRecCubic();
            for (int32_t k = 0; k < aSteps; ++k) result.push_back(CubicPointAt(curve, double(k) / aSteps));
            break;
          }
          default:
            break;
        }
      },
      nullptr);
  return result;
}

std::vector<TPolygon> Flatten(const TOutlineContours& aContours, int32_t aSteps) {
  std::vector<TPolygon> result;
  for (int32_t i = 0; i < aContours.Count(); ++i) result.push_back(Flatten(*aContours.Items(i), aSteps));
  return result;
}

double SignedArea(const TPolygon& aPolygon) {
  double area = 0;
  for (size_t i = 0; i < aPolygon.size(); ++i) {
    const TCoordinatePoint& a = aPolygon[i];
    // The modulo adds the closing edge; an empty polygon never gets here and has area 0.
    const TCoordinatePoint& b = aPolygon[(i + 1) % aPolygon.size()];
    area += a.X * b.Y - b.X * a.Y;
  }
  return area / 2;
}

double ClockwiseArea(const std::vector<TPolygon>& aPolygons) {
  double area = 0;
  // Subtracting makes clockwise areas positive: an outer square of -10000 and a hole of +400 give
  // 9600.
  for (const TPolygon& polygon : aPolygons) area -= SignedArea(polygon);
  return area;
}

double ClipperArea(const std::vector<TPolygon>& aSubject, const std::vector<TPolygon>& aClip,
                   TClipOperation aOperation) {
  ClipperLib::Clipper clipper;
  clipper.AddPaths(ToPaths(aSubject), ClipperLib::ptSubject, true);
  if (!aClip.empty()) clipper.AddPaths(ToPaths(aClip), ClipperLib::ptClip, true);
  const ClipperLib::ClipType type = aOperation == TClipOperation::coUnion          ? ClipperLib::ctUnion
                                    : aOperation == TClipOperation::coIntersection ? ClipperLib::ctIntersection
                                                                                   : ClipperLib::ctXor;
  ClipperLib::Paths solution;
  clipper.Execute(type, solution, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
  double area = 0;
  // Clipper orients holes opposite to outer paths, so their signed areas reduce the sum.
  for (const ClipperLib::Path& path : solution) area += ClipperLib::Area(path);
  return area / (kClipperScale * kClipperScale);
}

TDoubleRect BoxOf(const std::vector<TPolygon>& aPolygons) {
  // Starts inverted so that the first point sets all four sides; without any point it stays
  // inverted. Top holds the smallest y.
  TDoubleRect box{1e300, 1e300, -1e300, -1e300};
  for (const TPolygon& polygon : aPolygons)
    for (const TCoordinatePoint& p : polygon) {
      box.Left = std::min(box.Left, p.X);
      box.Top = std::min(box.Top, p.Y);
      box.Right = std::max(box.Right, p.X);
      box.Bottom = std::max(box.Bottom, p.Y);
    }
  return box;
}

TRaster RasterNonZero(const std::vector<TPolygon>& aPolygons, const TDoubleRect& aBox, double aCell) {
  TRaster raster;
  // The two extra cells leave a margin around the box: a width of 10 with cells of 1 gives 12
  // columns, their centres from -0.5 to 10.5 relative to Left.
  raster.Width = static_cast<int32_t>(std::ceil((aBox.Right - aBox.Left) / aCell)) + 2;
  raster.Height = static_cast<int32_t>(std::ceil((aBox.Bottom - aBox.Top) / aCell)) + 2;
  raster.Pixels.assign(static_cast<size_t>(raster.Width) * raster.Height, 0);
  for (int32_t row = 0; row < raster.Height; ++row) {
    const double y = aBox.Top + (row - 0.5) * aCell;
    std::vector<std::pair<double, int32_t>> crossings;
    for (const TPolygon& polygon : aPolygons)
      for (size_t i = 0; i < polygon.size(); ++i) {
        const TCoordinatePoint& a = polygon[i];
        const TCoordinatePoint& b = polygon[(i + 1) % polygon.size()];
        // An edge includes its lower end but not its upper one, so a contour passing through a
        // vertex on the row counts once. Horizontal edges drop out here, before the division by
        // their zero height.
        if ((a.Y <= y) == (b.Y <= y)) continue;
        const double x = a.X + (y - a.Y) * (b.X - a.X) / (b.Y - a.Y);
        crossings.push_back({x, b.Y > a.Y ? 1 : -1});
      }
    std::sort(crossings.begin(), crossings.end());
    size_t next = 0;
    int32_t winding = 0;
    // Columns and sorted crossings both run left to right, so a single pass adds up the winding to
    // the left of each centre.
    for (int32_t column = 0; column < raster.Width; ++column) {
      const double x = aBox.Left + (column - 0.5) * aCell;
      while (next < crossings.size() && crossings[next].first < x) winding += crossings[next++].second;
      raster.Pixels[static_cast<size_t>(row) * raster.Width + column] = winding != 0;
    }
  }
  return raster;
}

int32_t DifferingPixels(const TRaster& a, const TRaster& b) {
  // The -1 sets grids of different size apart from any count of differing pixels.
  if (a.Width != b.Width || a.Height != b.Height) return -1;
  int32_t result = 0;
  for (size_t i = 0; i < a.Pixels.size(); ++i) result += a.Pixels[i] != b.Pixels[i];
  return result;
}

bool HasCrossings(const std::vector<TPolygon>& aPolygons) {
  std::vector<TEdge> edges;
  for (const TPolygon& polygon : aPolygons)
    for (size_t i = 0; i < polygon.size(); ++i) edges.push_back({polygon[i], polygon[(i + 1) % polygon.size()]});
  // Sorted by left end, the inner loop can stop at the first edge starting beyond the current
  // one's right end, as all later edges do too.
  std::sort(edges.begin(), edges.end(),
            [](const TEdge& e, const TEdge& f) { return std::min(e.A.X, e.B.X) < std::min(f.A.X, f.B.X); });
  for (size_t i = 0; i < edges.size(); ++i) {
    const double right = std::max(edges[i].A.X, edges[i].B.X);
    for (size_t j = i + 1; j < edges.size() && std::min(edges[j].A.X, edges[j].B.X) <= right; ++j)
      if (CrossProperly(edges[i], edges[j])) return true;
  }
  return false;
}

std::vector<TFixtureGlyph> LoadFixtureGlyphs() {
  std::ifstream file(std::string(GLYPHTIDE_TEST_DATA) + "/overlap_glyphs.txt");
  if (!file) throw std::runtime_error("overlap_glyphs.txt is missing");
  std::vector<TFixtureGlyph> glyphs;
  std::string word;
  while (file >> word) {
    if (word == "glyph") {
      TFixtureGlyph glyph;
      std::string kind;
      int32_t count = 0;
      // A glyph record is a name, a kind where c means cubic, and a count that is read only to
      // move past it.
      file >> glyph.Name >> kind >> count;
      glyph.Kind = kind == "c" ? bcCubicCFF : bcQuadraticTTF;
      glyphs.push_back(std::move(glyph));
    } else if (word == "contour") {
      int32_t count = 0;
      file >> count;
      std::vector<PointSpec> points;
      for (int32_t i = 0; i < count; ++i) {
        PointSpec p{};
        int32_t on = 0;
        file >> p.X >> p.Y >> on;
        p.OnCurve = on != 0;
        points.push_back(p);
      }
      // Contours attach to the latest glyph, so a glyph record has to come before its contours.
      glyphs.back().Contours.push_back(std::move(points));
    }
  }
  return glyphs;
}

void AddGlyphContours(const TFixtureGlyph& aGlyph, TOutlineContours& aContours, double aDX, double aDY) {
  for (const std::vector<PointSpec>& points : aGlyph.Contours) {
    auto contour = std::make_unique<TContour>(aGlyph.Kind);
    for (const PointSpec& p : points) contour->AddNewPointDouble(p.X + aDX, p.Y + aDY, p.OnCurve);
    // The list takes ownership; contours it already holds stay in place.
    aContours.Add(std::move(contour));
  }
}

}  // namespace glyphtide::testing
