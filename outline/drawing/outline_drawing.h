// Drawing glyph outlines, metric guides and backgrounds onto a canvas.
#pragma once

#include "fontdata/font_records.h"
#include "fontdata/matrix.h"
#include "foundation/exceptions.h"
#include "outline/drawing/canvas.h"
#include "outline/drawing/position_scale_transform.h"

namespace glyphtide {

class TCoverageBitmap;
class TOutlineElements;
class TPathData;

GLYPHTIDE_DECLARE_EXCEPTION(EOutlineDrawingException, Exception);

// Fills and strokes the elements as the options ask: closed contours into
// one path, open ones into another (AddToPath), then DrawOutlinePaths.
void DrawOutlineElements(TCanvas& aCanvas, const TOutlineElements& aElements, const TOutlineDrawOptions& aOptions,
                         const TOutlinePositionScaleTransformData& aTransform);
// The coverage alone of the closed contours' fill that DrawOutlineElements
// draws (the fill rule of the options' GlyphOutlineMode; FillOutline, colours,
// background and guides aside), written over aTarget's pixels of 0; the
// caller sizes aTarget (Reset). False, with nothing written, for the open
// contour mode (a stroke, not a fill) and where FreeType cannot take the
// path. Raises "Invalid GlyphOutlineMode" as DrawOutlinePaths does.
bool FillOutlineCoverage(TCoverageBitmap& aTarget, const TOutlineElements& aElements,
                         const TOutlineDrawOptions& aOptions, const TOutlinePositionScaleTransformData& aTransform);
// Raises "Invalid GlyphOutlineMode" for gomNotInitialized before drawing.
// Inside one scene: background, metric guides, the outline, underline and
// strikethrough, the node dots.
void DrawOutlinePaths(TCanvas& aCanvas, const TOutlineElements& aElements, const TPathData& aClosedPath,
                      const TPathData& aOpenPath, const TOutlineDrawOptions& aOptions,
                      const TOutlinePositionScaleTransformData& aTransform);
// With FillBackground: cleared to BackgroundColor, then the tag colours.
void DrawCanvasBackground(TCanvas& aCanvas, const TOutlineDrawOptions& aOptions);
// With ShowMetrics: the side bearings outside the advance shaded (leaning
// with SlantAngle), or the whole canvas tinted at advance 0, and the baseline.
void DrawMetricAreas(TCanvas& aCanvas, const TOutlineDrawOptions& aOptions, const TCM& aMatrix);
// Background and metric guides in a scene of their own.
void DrawGlyphBackground(TCanvas& aCanvas, const TOutlineDrawOptions& aOptions,
                         const TOutlinePositionScaleTransformData& aTransform);
// 4 x aWidth x Scale below a scale of 0.25, else aWidth; at least 1.
float ScaledStrokeWidth(float aWidth, const TOutlinePositionScaleTransformData& aTransform);

}  // namespace glyphtide
