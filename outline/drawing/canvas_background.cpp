// The background and the metric guides of the drawing routines.
#include <cmath>
#include <numbers>

#include "fontdata/color_functions.h"
#include "outline/drawing/outline_drawing.h"
#include "outline/drawing/path_data.h"

namespace glyphtide {

namespace {

// Being this far out keeps the outer edge off the canvas even after slanting moves its ends
// sideways.
constexpr float kFarOutside = 50000;  // pixels: the outer edge of a side-bearing area
constexpr float kAdvanceZeroTint = 0.04f;
constexpr float kSideBearingShade = 0.4f;
constexpr int32_t kSideBearingDarkening = -30;
constexpr float kGuideThickness = 0.1f;

// The quadrilateral between the vertical lines at x = aOuter and x = aEdge,
// each point moved by the slant map about the baseline through aOrigin.
void AddSlantedArea(TPathData& aPath, float aOuter, float aEdge, float aTop, float aBottom, const TPointF& aOrigin,
                    double aSlant) {
  // Shifts x by the point's distance from the baseline times the slant and leaves y alone. With
  // the baseline at y = 100 and a slant of 0.2, a point at y = 0 moves 20 left and one at y = 150
  // moves 10 right.
  auto slanted = [&](float x, float y) { return TPointF{static_cast<float>(x + (y - aOrigin.Y) * aSlant), y}; };
  aPath.MoveTo(slanted(aOuter, aTop));
  aPath.LineTo(slanted(aOuter, aBottom));
  aPath.LineTo(slanted(aEdge, aBottom));
  aPath.LineTo(slanted(aEdge, aTop));
  aPath.ClosePath();
}

}  // namespace

// Opens its own scene, so it can be called with or without one open. Fill isn't part of the
// scene's saved state: its kind and last tag colour remain set on the canvas afterwards.
void DrawCanvasBackground(TCanvas& aCanvas, const TOutlineDrawOptions& aOptions) {
  if (!aOptions.FillBackground) return;
  TCanvasScene scene(aCanvas);
  if (!scene.Open()) return;
  aCanvas.Clear(aOptions.BackgroundColor);
  const float width = static_cast<float>(aCanvas.Width()), height = static_cast<float>(aCanvas.Height());
  aCanvas.Fill.Kind = bkSolid;
  if (aOptions.IncludeLayerTag) {
    const float centre = width / 2;
    // A tag colour of 0 means no tag, and that half keeps the background colour. The split may
    // fall inside a pixel: a width of 101 puts it at 50.5.
    if (aOptions.GlyphTagColor != 0) {
      aCanvas.Fill.Color = aOptions.GlyphTagColor;
      aCanvas.FillRect({0, 0, centre, height}, 1);
    }
    if (aOptions.LayerTagColor != 0) {
      aCanvas.Fill.Color = aOptions.LayerTagColor;
      aCanvas.FillRect({centre, 0, width, height}, 1);
    }
  } else if (aOptions.GlyphTagColor != 0) {
    aCanvas.Fill.Color = aOptions.GlyphTagColor;
    aCanvas.FillRect({0, 0, width, height}, 1);
  }
}

// Opens no scene itself, so the caller must have one open or the drawing calls below do nothing.
void DrawMetricAreas(TCanvas& aCanvas, const TOutlineDrawOptions& aOptions, const TCM& aMatrix) {
  if (!aOptions.ShowMetrics) return;
  const TPointF origin = MapCoordinateToCanvas(aMatrix, {static_cast<double>(aOptions.SlantOffset), 0});
  const TRectF r{0, 0, static_cast<float>(aCanvas.Width()), static_cast<float>(aCanvas.Height())};
  const double slant = std::tan(aOptions.SlantAngle * std::numbers::pi / 180);
  TPathData areas;
  AddSlantedArea(areas, r.Left - kFarOutside, origin.X, r.Top, r.Bottom, origin, slant);
  // A zero advance leaves no right-hand area to show. The whole canvas gets a faint tint instead,
  // and the left area is outlined rather than filled.
  if (aOptions.AdvanceWidth == 0) {
    aCanvas.Fill.Color = aOptions.LineColor;
    aCanvas.FillRect(r, kAdvanceZeroTint);
    aCanvas.Stroke.Color = aOptions.LineColor;
    aCanvas.Stroke.Thickness = kGuideThickness;
    aCanvas.DrawPath(areas, 1);
  } else {
    const TPointF advance = MapCoordinateToCanvas(
        aMatrix, {static_cast<double>(aOptions.SlantOffset) + static_cast<double>(aOptions.AdvanceWidth), 0});
    // Joins the left area in one path, so a single fill shades both. The two wind in opposite
    // directions, so where they overlap, as a negative advance can make them, the windings cancel
    // and the overlap stays unshaded under either fill rule.
    AddSlantedArea(areas, r.Right + kFarOutside, advance.X, r.Top, r.Bottom, origin, slant);
    aCanvas.Fill.Color = AdjustColorBrightness(aOptions.BackgroundColor, kSideBearingDarkening);
    aCanvas.FillPath(areas, kSideBearingShade);
  }
  // Set for both branches, as the filling one leaves the stroke untouched. The line below marks
  // the baseline across the full width.
  aCanvas.Stroke.Color = aOptions.LineColor;
  aCanvas.Stroke.Thickness = kGuideThickness;
  aCanvas.DrawLine({r.Left, origin.Y}, {r.Right, origin.Y}, 1);
}

}  // namespace glyphtide
