// The bitmap tracer: turns a picture of dark ink on a light background into
// closed outline contours. The picture is loaded into a grid of grey
// values, thresholded, optionally smoothed, grown or shrunk; the pixel
// corners on the ink boundary are followed into one closed lattice polygon
// per boundary; the polygons are then fitted with quadratic curves between
// marked corner points and placed in glyph coordinates.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "fontdata/font_types.h"
#include "foundation/progress_thread.h"
#include "geometry/outline_contours.h"
#include "handwriting/advanced_true_type_point.h"
#include "handwriting/dynamic_integer_array.h"
#include "outline/drawing/bitmap32.h"

namespace glyphtide {

// The result of fitting one span of a traced contour with one quadratic.
struct TSegmentFit {
  bool Straight = false;          // a line: no control point is emitted
  TCoordinatePoint ControlPoint;  // after clamping into the box of the ends
  double MeanError = 0;           // weighted squared distances / (k + 1)^2
  double MaxError = -1;           // largest squared distance
  double MaxRun = 0;              // largest sum over a run of distances >= 0.1
  bool Accepted = false;
};

class TBitmapToContours : public TProgressThreadEx {
 public:
  TBitmapToContours();
  ~TBitmapToContours() override;

  // The result: in glyph coordinates unless PixelTrace is set.
  TOutlineContours& Contours() { return *fContours; }
  // The source picture; callers assign into it before Init.
  TBitmap32& ConversionBitmapOrg() { return fConversionBitmapOrg; }
  // The visual box of the result, scaled by Multiplier, y down.
  const TDoubleRect& CountoursBoundingRectangle() const { return FCountoursBoundingRectangle; }

  bool InvertBitmap() const { return FInvertBitmap; }
  void SetInvertBitmap(bool aValue) { FInvertBitmap = aValue; }
  // Grey values up to the threshold are ink.
  uint8_t Threshold() const { return FThreshold; }
  void SetThreshold(uint8_t aValue) { FThreshold = aValue; }
  // Growing (> 0) or shrinking (< 0) passes over the ink.
  int32_t Erode() const { return FErode; }
  void SetErode(int32_t aValue) { FErode = aValue; }
  TBitmapPositionType BitmapPositionType() const { return FBitmapPositionType; }
  void SetBitmapPositionType(TBitmapPositionType aValue) { FBitmapPositionType = aValue; }
  TBitmapPositionOrigin BitmapPositionOrigin() const { return FBitmapPositionOrigin; }
  void SetBitmapPositionOrigin(TBitmapPositionOrigin aValue) { FBitmapPositionOrigin = aValue; }
  TPoint GlyphPosition() const { return FGlyphPosition; }
  void SetGlyphPosition(TPoint aValue) { FGlyphPosition = aValue; }
  // Font units per pixel.
  double Multiplier() const { return FMultiplier; }
  void SetMultiplier(double aValue) { FMultiplier = aValue; }
  // 0 none, 1 the 3 x 3 kernel, 2 the 5 x 5 kernel.
  int32_t SmoothFilter() const { return FSmoothFilter; }
  void SetSmoothFilter(int32_t aValue) { FSmoothFilter = aValue; }
  // Keeps the lattice polygons: no point-count filter, no fitting.
  bool PixelTrace() const { return FPixelTrace; }
  void SetPixelTrace(bool aValue) { FPixelTrace = aValue; }
  int32_t MaximumPointsInCountour() const { return FMaximumPointsInCountour; }
  void SetMaximumPointsInCountour(int32_t aValue) { FMaximumPointsInCountour = aValue; }
  // Scale applied to the source picture before tracing.
  double Resize() const { return fResize; }
  void SetResize(double aValue) { fResize = aValue; }

  // Prepares the work grid from the source picture; does nothing without a
  // picture or when the resized picture has no pixels.
  void Init() override;
  // Init, then the conversion, in the calling thread.
  void ExecuteWithoutMultiThreadingEx();
  // The prepared ink of the source picture in black and white; owned by the
  // tracer. Leaves Contours empty.
  const TBitmap32& PreviewContours();

 protected:
  // The worker's job: the conversion.
  void DoExecute() override;
  void ConvertToContours();

  // Image preparation on the work grid.
  void LoadGreyValues(const TBitmap32& aBitmap);
  void ApplyThreshold();
  void SmoothImage();
  void BinariseImage();
  // ApplyThreshold, then SmoothImage.
  void ThresholdAndSmooth();
  void SmoothWithKernel(const int32_t* aKernel, int32_t aSize, int32_t aWeightSum);
  void ErodeOrDilate(int32_t aPasses);
  void GrowOrShrinkOnce(bool aGrow);
  void ComputeEdgeFlags();
  void RenderPreview();

  // Boundary tracing into lattice polygons of TAdvancedTrueTypePoint.
  void TraceContours();
  void FilterContoursByPointCount();
  // A new traced contour at the end of Contours, and a new lattice point of
  // it; the tracer keeps the point objects.
  TContour* AddTracedContour();
  TAdvancedTrueTypePoint* AddTracedPoint(TContour& aContour, double X, double Y);

  // Marks the ends of straight vertical and horizontal runs.
  void MarkCornerPoints();
  // Replaces the traced contours by smooth quadratic contours: corners and
  // the ends of straight runs on-curve, smooth splines between them.
  void FitQuadraticSegments();
  // The fit of one span by one quadratic with a pattern-searched control
  // point, and its parts.
  TSegmentFit FitSpan(const TContour& aContour, int32_t s, int32_t e) const;
  TSegmentFit SearchControlPoint(const TContour& aContour, int32_t s, int32_t e, TCoordinatePoint aStart,
                                 double aStep) const;
  TSegmentFit MeasureFitError(const TContour& aContour, int32_t s, int32_t e, TCoordinatePoint C) const;
  // The fit meets the acceptance limits of the mean and largest error and
  // of the longest run.
  bool FitAccepted(const TSegmentFit& aFit) const;
  static TCoordinatePoint NearestPointOnQuadratic(const TCoordinatePoint& P0, const TCoordinatePoint& C,
                                                  const TCoordinatePoint& P2, const TCoordinatePoint& P, double& t);

  // With PixelTrace: the traced contours as plain point contours.
  void KeepTracedContours();
  void CleanUpContours();
  // Joins that turn less than a corner made smooth (fitted contours only).
  void SmoothFittedJoins();
  void CalculateGlyphCoordinates();

  std::unique_ptr<TDynamicIntegerArray> TheDynamicIntegerArray;
  int32_t fSourceWidth = 0;
  int32_t fSourceHeight = 0;
  // The grey values of the work grid before thresholding, row by row, kept
  // when the ink is neither smoothed nor grown or shrunk: the fitting reads
  // where between two pixels an edge lies. Empty otherwise.
  std::vector<uint8_t> fEdgeGreys;

 private:
  enum class TConversionEnd { ceCompleted, ceStopped };
  class TFittingSpan;
  TSegmentFit SearchSpan(const TFittingSpan& aSpan, TCoordinatePoint aStart, double aStep) const;
  TConversionEnd RunConversionSteps();
  bool ReportStep(TTextView aTitle, int32_t aPercentage);
  void DiscardResult();
  // The source scaled by Resize; aScaled is left empty when the source is
  // used as it stands.
  const TBitmap32* ScaledSource(TBitmap32& aScaled);
  // The work grid for LoadGreyValues of aSource.
  void CreateWorkGrid(const TBitmap32& aSource);

  std::unique_ptr<TOutlineContours> fContours;
  // The point objects of the traced contours, which do not own them.
  std::deque<TAdvancedTrueTypePoint> fTracedPoints;
  bool FInvertBitmap = false;
  uint8_t FThreshold = 128;
  int32_t FMinimumPointsInCountour = 6;
  TBitmap32 ThePreviewBitmap2;
  TBitmap32 fConversionBitmapOrg;
  int32_t FErode = 0;
  TDoubleRect FCountoursBoundingRectangle;
  TBitmapPositionType FBitmapPositionType = bptImage;
  TBitmapPositionOrigin FBitmapPositionOrigin = bpoLeftTop;
  TPoint FGlyphPosition;
  double FMultiplier = 0;
  int32_t FSmoothFilter = 0;
  bool FPixelTrace = false;
  int32_t FMaximumPointsInCountour = 100000;
  double fResize = 1.0;
};

}  // namespace glyphtide
