/*
 * Turns outline elements into two paths, closed and open contours, already mapped to canvas
 * points, and paints them between the background and the overlays. DrawOutlineElements builds the
 * paths and passes them to DrawOutlinePaths, which sets up the pens and runs its steps in painting
 * order, later ones over earlier ones. FillOutlineCoverage sends a closed path built the same way
 * to the rasterizer instead and needs no canvas. The path buffers belong to the thread and keep
 * their capacity, so a glyph no larger than those before it needs no new memory for its points.
 */
#include "outline/drawing/outline_drawing.h"

#include <algorithm>

#include "outline/drawing/coverage_bitmap.h"
#include "outline/drawing/glyph_rasterizer.h"
#include "outline/drawing/path_data.h"
#include "outline/outline_element.h"
#include "outline/outline_elements.h"

namespace glyphtide {

namespace {

// The outline matrix turns the y axis over, so the corner that is higher in font units gets the
// smaller canvas y. Sorting both axes gives a proper rectangle whichever corners come in, also for
// a negative advance.
TRectF RectFromCorners(const TPointF& a, const TPointF& b) {
  return {std::min(a.X, b.X), std::min(a.Y, b.Y), std::max(a.X, b.X), std::max(a.Y, b.Y)};
}

// Paints the glyph body in FillColor. In the open contour mode the body is a stroke of StrokeWidth
// along both paths, and the fill rule is left alone; in the other modes it is a fill of the closed
// path.
void FillOutline(TCanvas& aCanvas, const TPathData& aClosedPath, const TPathData& aOpenPath,
                 const TOutlineDrawOptions& aOptions, const TOutlinePositionScaleTransformData& aTransform) {
  aCanvas.Fill.Color = aOptions.FillColor;
  if (aOptions.GlyphOutlineMode == gomFMX_OpenContours) {
    if (!aOptions.FillOutline) return;
    aCanvas.Stroke.Color = aOptions.FillColor;
    aCanvas.Stroke.Thickness = ScaledStrokeWidth(aOptions.StrokeWidth, aTransform);
    aCanvas.DrawPath(aClosedPath, 1);
    aCanvas.DrawPath(aOpenPath, 1);
    return;
  }
  // Even-odd leaves a hole wherever an even number of contours overlap; non-zero leaves one only
  // where their directions cancel out.
  aCanvas.FillRule = aOptions.GlyphOutlineMode == gomFMX_Alternate ? frEvenOdd : frNonZero;
  if (!aOptions.FillOutline) return;
  aCanvas.FillGlyphPath(aClosedPath, 1);
  // Open contours join the fill only while editing, and only when the options close them;
  // otherwise an unfinished contour adds nothing to the body.
  if (aOptions.EditMode && aOptions.OpenContourMode == ocmClose) aCanvas.FillGlyphPath(aOpenPath, 1);
}

void StrokeOutline(TCanvas& aCanvas, const TPathData& aClosedPath, const TPathData& aOpenPath,
                   const TOutlineDrawOptions& aOptions, const TOutlinePositionScaleTransformData& aTransform) {
  if (!aOptions.DrawLine) return;
  aCanvas.Stroke.Color = aOptions.LineColor;
  aCanvas.Stroke.Thickness = ScaledStrokeWidth(aOptions.PenWidth, aTransform);
  aCanvas.DrawPath(aClosedPath, 1);
  if (aOptions.EditMode) aCanvas.DrawPath(aOpenPath, 1);
}

// aPosition is the bar's top edge in font units and the bar reaches aSize down from it. With
// origin (0, 100) and scale 0.1, position -100, size 50 and advance 600 give the canvas rectangle
// from (0, 110) to (60, 115). The subtraction is done in doubles, so extreme font values cannot
// overflow it.
void DrawBar(TCanvas& aCanvas, const TCM& aMatrix, int32_t aAdvance, int32_t aPosition, int32_t aSize) {
  const TPointF from = MapCoordinateToCanvas(aMatrix, {0, static_cast<double>(aPosition)});
  const TPointF to = MapCoordinateToCanvas(
      aMatrix, {static_cast<double>(aAdvance), static_cast<double>(aPosition) - static_cast<double>(aSize)});
  aCanvas.FillRect(RectFromCorners(from, to), 1);
}

void DrawBars(TCanvas& aCanvas, const TOutlineDrawOptions& aOptions, const TCM& aMatrix) {
  aCanvas.Fill.Color = aOptions.LineColor;
  if (aOptions.ShowUnderline)
    DrawBar(aCanvas, aMatrix, aOptions.AdvanceWidth, aOptions.UnderlinePosition, aOptions.UnderlineThickness);
  if (aOptions.ShowStrikethrough)
    DrawBar(aCanvas, aMatrix, aOptions.AdvanceWidth, aOptions.StrikethroughPosition, aOptions.StrikethroughSize);
}

// Goes back to the elements because a path's points no longer tell which were on the curve. The
// radii are added after the mapping, in canvas points, so the dots keep their size at every scale.
void DrawNodes(TCanvas& aCanvas, const TOutlineElements& aElements, const TOutlineDrawOptions& aOptions,
               const TCM& aMatrix) {
  if (!aOptions.ShowNodes) return;
  aCanvas.Fill.Color = aOptions.NodeColor;
  aCanvas.Stroke.Cap = scFlat;
  aCanvas.Stroke.Join = sjMiter;
  for (int32_t e = 0; e < aElements.Count(); ++e) {
    const TOutlinePath* path = aElements[e]->AsPath();
    // Elements that are not paths have no contour points of their own to mark.
    if (!path) continue;
    const TContour& contour = path->Contour();
    for (int32_t i = 0; i < contour.Count(); ++i) {
      const TTrueTypePoint& point = *contour[i];
      const TPointF p = MapCoordinateToCanvas(aMatrix, point.Coordinate);
      const float r = point.OnCurve ? aOptions.NodeRadiusOn : aOptions.NodeRadiusOff;
      aCanvas.FillEllipse({p.X - r, p.Y - r, p.X + r, p.Y + r}, 1);
    }
  }
}

void CheckGlyphOutlineMode(const TOutlineDrawOptions& aOptions) {
  if (aOptions.GlyphOutlineMode != gomFMX_Winding && aOptions.GlyphOutlineMode != gomFMX_Alternate &&
      aOptions.GlyphOutlineMode != gomFMX_OpenContours)
    throw EOutlineDrawingException(u"Invalid GlyphOutlineMode");
}

}  // namespace

// The two branches meet at a scale of 0.25, so the width does not jump there. A width of 10 at
// scale 0.1 gives 4; a width of 2 at scale 0.05 gives 0.4, which is raised to 1 so that the line
// stays visible.
float ScaledStrokeWidth(float aWidth, const TOutlinePositionScaleTransformData& aTransform) {
  const double width = aTransform.Scale < 0.25 ? 4.0 * aWidth * aTransform.Scale : aWidth;
  return static_cast<float>(std::max(width, 1.0));
}

bool FillOutlineCoverage(TCoverageBitmap& aTarget, const TOutlineElements& aElements,
                         const TOutlineDrawOptions& aOptions, const TOutlinePositionScaleTransformData& aTransform) {
  CheckGlyphOutlineMode(aOptions);
  if (aOptions.GlyphOutlineMode == gomFMX_OpenContours || aTarget.Empty()) return false;
  thread_local TPathData closedPath, openPath;
  closedPath.Clear();
  openPath.Clear();
  aElements.AddToPath(closedPath, openPath, aOptions, aTransform.Matrix());
  // Having no closed contours counts as success: the pixels stay as the caller cleared them, which
  // is the right coverage for a blank glyph.
  if (closedPath.IsEmpty()) return true;
  return RasterizeGlyphCoverage(closedPath, aOptions.GlyphOutlineMode == gomFMX_Alternate ? frEvenOdd : frNonZero,
                                aTarget);
}

void DrawOutlineElements(TCanvas& aCanvas, const TOutlineElements& aElements, const TOutlineDrawOptions& aOptions,
                         const TOutlinePositionScaleTransformData& aTransform) {
  // The paths of a thread are reused from glyph to glyph; a drawing inside
  // a drawing takes paths of its own.
  thread_local TPathData reusedClosed, reusedOpen;
  thread_local bool reusedInUse = false;
  TPathData ownClosed, ownOpen;
  const bool reuse = !reusedInUse;
  TPathData& closedPath = reuse ? reusedClosed : ownClosed;
  TPathData& openPath = reuse ? reusedOpen : ownOpen;
  // Clears the flag on every way out, also when DrawOutlinePaths raises; otherwise the thread
  // would never use its kept paths again. Only the drawing that took the kept paths releases them,
  // so a nested one cannot free them for others while the outer one still reads them.
  struct TRelease {
    bool fReuse;
    ~TRelease() {
      if (fReuse) reusedInUse = false;
    }
  } release{reuse};
  reusedInUse = true;
  closedPath.Clear();
  openPath.Clear();
  aElements.AddToPath(closedPath, openPath, aOptions, aTransform.Matrix());
  DrawOutlinePaths(aCanvas, aElements, closedPath, openPath, aOptions, aTransform);
}

void DrawOutlinePaths(TCanvas& aCanvas, const TOutlineElements& aElements, const TPathData& aClosedPath,
                      const TPathData& aOpenPath, const TOutlineDrawOptions& aOptions,
                      const TOutlinePositionScaleTransformData& aTransform) {
  // Checked before the scene opens, so a refused mode leaves the canvas untouched.
  CheckGlyphOutlineMode(aOptions);
  if (aCanvas.Width() == 0 || aCanvas.Height() == 0) return;
  const TCM matrix = aTransform.Matrix();
  TCanvasScene scene(aCanvas);
  if (!scene.Open()) return;
  // The canvas keeps its pen settings between drawings, and DrawNodes ends with another cap and
  // join. Each drawing therefore sets them again before the first stroke.
  aCanvas.Stroke.Kind = bkSolid;
  aCanvas.Stroke.Dash = sdSolid;
  aCanvas.Fill.Kind = bkSolid;
  aCanvas.Stroke.Cap = scRound;
  aCanvas.Stroke.Join = sjRound;
  DrawCanvasBackground(aCanvas, aOptions);
  DrawMetricAreas(aCanvas, aOptions, matrix);
  FillOutline(aCanvas, aClosedPath, aOpenPath, aOptions, aTransform);
  StrokeOutline(aCanvas, aClosedPath, aOpenPath, aOptions, aTransform);
  DrawBars(aCanvas, aOptions, matrix);
  DrawNodes(aCanvas, aElements, aOptions, matrix);
}

void DrawGlyphBackground(TCanvas& aCanvas, const TOutlineDrawOptions& aOptions,
                         const TOutlinePositionScaleTransformData& aTransform) {
  TCanvasScene scene(aCanvas);
  if (!scene.Open()) return;
  DrawCanvasBackground(aCanvas, aOptions);
  DrawMetricAreas(aCanvas, aOptions, aTransform.Matrix());
}

}  // namespace glyphtide
