// Helpers of the boolean-operation tests: flattened outlines, their areas,
// the polygon-clipping oracle, a non-zero rasteriser, a crossing check of
// flattened outlines and the glyph outline fixture.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "geometry/contour.h"
#include "geometry/millisecond_clock.h"
#include "geometry/outline_contours.h"
#include "geometry/tests/geometry_test_support.h"

namespace glyphtide::testing {

using TPolygon = std::vector<TCoordinatePoint>;

// A clock at a tenth of the steady clock's pace, for tests of results on
// large inputs: their outcome must not depend on how loaded the machine is
// (sanitizers, two cores). The time limit itself is tested with fake clocks.
TMillisecondClock UnhurriedClock();

// The outline with every curve replaced by aSteps chords.
TPolygon Flatten(const TContour& aContour, int32_t aSteps = 64);
std::vector<TPolygon> Flatten(const TOutlineContours& aContours, int32_t aSteps = 64);
// Shoelace area; negative for a clockwise polygon (y up).
double SignedArea(const TPolygon& aPolygon);
// The area enclosed by contours of which the outer ones run clockwise and
// the holes counter-clockwise.
double ClockwiseArea(const std::vector<TPolygon>& aPolygons);

enum class TClipOperation { coUnion, coIntersection, coExclusion };
// The area of aSubject combined with aClip by the polygon-clipping library,
// each side filled by the non-zero rule.
double ClipperArea(const std::vector<TPolygon>& aSubject, const std::vector<TPolygon>& aClip,
                   TClipOperation aOperation);

// Pixel centres of a grid of aCell font units over aBox, set where the
// polygons wind around them (non-zero rule).
struct TRaster {
  int32_t Width = 0;
  int32_t Height = 0;
  std::vector<uint8_t> Pixels;
};
TRaster RasterNonZero(const std::vector<TPolygon>& aPolygons, const TDoubleRect& aBox, double aCell);
int32_t DifferingPixels(const TRaster& a, const TRaster& b);
TDoubleRect BoxOf(const std::vector<TPolygon>& aPolygons);

// Two edges of the polygons (of one polygon or of two) cross properly, away
// from their end points.
bool HasCrossings(const std::vector<TPolygon>& aPolygons);

// One glyph of the outline fixture (data/overlap_glyphs.txt).
struct TFixtureGlyph {
  std::string Name;
  TBezierCurve Kind = bcQuadraticTTF;
  std::vector<std::vector<PointSpec>> Contours;
};
std::vector<TFixtureGlyph> LoadFixtureGlyphs();
// Appends the glyph's contours moved by (aDX, aDY).
void AddGlyphContours(const TFixtureGlyph& aGlyph, TOutlineContours& aContours, double aDX = 0, double aDY = 0);

}  // namespace glyphtide::testing
