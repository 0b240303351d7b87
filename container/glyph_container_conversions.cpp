// A glyph's curve conversions, stroke conversions and masks, layer by layer.
#include "container/glyph_container.h"
#include "container/glyph_layer_kinds.h"
#include "container/glyph_layers.h"
#include "outline/outline_base.h"

namespace glyphtide {

namespace {

constexpr double kCurveTolerance = 0.5;
constexpr double kSimplifyTolerance = 0.5;

}  // namespace

// With aKeepCompatible the layers are converted together, so that their outlines still match for
// interpolation. Otherwise each layer is converted and simplified by itself, and point counts may
// come to differ between masters.
void TGlyphContainer::SetAllBezierCurves(TBezierCurve aBezierCurve, double aTolerance, bool aKeepCompatible) {
  if (aKeepCompatible) {
    fLayers.ForceCompatibleCurves(aBezierCurve, aTolerance);
    return;
  }
  for (const auto& layer : fLayers) {
    TOutlineElements& elements = layer->Outline().Elements();
    elements.SetAllBezierCurves(aBezierCurve, aTolerance);
    elements.OptimizeContours(kSimplifyTolerance);
  }
}

void TGlyphContainer::SetAllBezierCurvesSel(const TElementSelection& aElementSelection, TBezierCurve aBezierCurve) {
  fLayers.KeepCompatibleCurves(aElementSelection, aBezierCurve);
}

// CFF outlines have no component references, so composites are turned into contours before the
// conversion. Single-point contours are removed last, which also catches those the earlier steps
// leave behind.
void TGlyphContainer::ForceCubicBezierCurves() {
  fLayers.Decompose();
  SetAllBezierCurves(bcCubicCFF, kCurveTolerance, true);
  fLayers.DeleteSinglePointContours();
}

// Composites are kept here, as TrueType outlines can refer to components.
void TGlyphContainer::ForceQuadraticBezierCurves() { SetAllBezierCurves(bcQuadraticTTF, kCurveTolerance, true); }

void TGlyphContainer::ConvertVariableComposites() {
  // Only this interpolation issue leads to decomposing; glyphs without it keep their components.
  if (fLayers.InterpolationIssues().Contains(lciOutlineGlyphMatrix)) fLayers.Decompose();
}

// Changes the main outline alone and does nothing without one, whereas PerformDoubleStroke goes
// through every layer.
void TGlyphContainer::PerformSingleStroke() {
  if (TOutlineBase* main = MainOutline()) main->Elements().PerformSingleStroke();
}

void TGlyphContainer::PerformDoubleStroke() {
  for (const auto& layer : fLayers) layer->Outline().Elements().PerformDoubleStroke();
}

void TGlyphContainer::ClearMask() {
  for (const auto& layer : fLayers) layer->ClearMask();
}

void TGlyphContainer::SwapWithMask() {
  for (const auto& layer : fLayers) layer->SwapWithMask();
}

void TGlyphContainer::CopyToMask() {
  for (const auto& layer : fLayers) layer->CopyToMask(false);
}

}  // namespace glyphtide
