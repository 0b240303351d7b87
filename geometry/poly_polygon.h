// Flattening of quadratic contours into integer polygons: a points array
// and one count per stored polygon, curves subdivided adaptively, and the
// box of a flattened contour. Output coordinates grow downwards.
#pragma once

#include <cstdint>
#include <vector>

#include "geometry/geometry_types.h"

namespace glyphtide {

class TContour;

class TPolyPolyGon {
 public:
  TPolyPolyGon() = default;
  ~TPolyPolyGon() { Clear(); }
  TPolyPolyGon(const TPolyPolyGon&) = delete;
  TPolyPolyGon& operator=(const TPolyPolyGon&) = delete;

  // Both counts 0, both arrays emptied.
  void Clear();
  // Appends the contour, read as quadratic, as one polygon; a contour that
  // gives fewer than two vertices adds nothing.
  void AddOutlines(const TContour& TheContour, double Scale);
  // The box of the flattened contour, back in y-up font space.
  TDoubleRect CalculateBoundingRect(const TContour& TheContour);
  // Repeats the first vertex of the last polygon at its end.
  void CloseOutline();
  int32_t NumberOfPolygons() const { return NumberOfContours; }

  // False: coordinates are rounded to integers before the transform.
  bool CalculateExactBounding = false;
  bool StartCalculateBoundingRect = false;
  int32_t NumberOfPoints = 0;
  int32_t NumberOfContours = 0;
  int32_t tmpNumberOfPoints = 0;
  TCoordinatePoint PreviousPoint;
  double MinX = 0, MinY = 0, MaxX = 0, MaxY = 0;
  double MinScale = 1.0;
  // Capacity FBufferSize, NumberOfPoints of them used.
  std::vector<TPoint> PolysArray;
  std::vector<int32_t> PolyCountsArray;

  // The output transform, set by the caller before adding outlines.
  TPoint Origin;
  double Scale = 1;
  int32_t OffsetX = 0;
  int32_t OffsetY = 0;
  double xscale = 1, yscale = 1, scale01 = 0, scale10 = 0;
  TRect DestRect;

  int32_t FBufferSize() const { return static_cast<int32_t>(PolysArray.size()); }

 private:
  struct TCurveWalk;

  TCoordinatePoint Output(const TCoordinatePoint& aPoint) const;
  void AddOutputPoint(const TCoordinatePoint& aPoint);
  void Emit(const TCoordinatePoint& aPoint, bool aBounding);
  void LineTo(const TCoordinatePoint& aPoint, bool aBounding);
  void CurveTo(const TCoordinatePoint& aControl, const TCoordinatePoint& aEnd, double aScale, bool aBounding);
  void Subdivide(const TCurveWalk& aWalk, const TCoordinatePoint& S, const TCoordinatePoint& E, double t, double step,
                 int32_t aDepth);
  void WalkContour(const TContour& TheContour, double Scale, bool aBounding);
};

}  // namespace glyphtide
