#include <algorithm>
#include <vector>

#include "container/glyph_layers.h"
#include "fontdata/integer_list.h"
#include "geometry/contour.h"
#include "outline/element_selection.h"

namespace glyphtide {

namespace {

// The contours of element aIndex in the layers where it is a path.
std::vector<TContour*> ElementContours(const std::vector<TGlyphLayerNew*>& aLayers, int32_t aIndex) {
  std::vector<TContour*> result;
  for (TGlyphLayerNew* layer : aLayers) {
    TOutlinePath* path = nullptr;
    if (layer->Outline().Elements().ElementAsPath(aIndex, path)) result.push_back(&path->Contour());
  }
  return result;
}

// Splits every contour at the first inflection any of them finds, until none
// finds one; the cap guards against a split that keeps an inflection.
void SplitAtInflections(const std::vector<TContour*>& aContours) {
  int64_t budget = 16;
  for (const TContour* contour : aContours) budget += 4 * int64_t{contour->Count()};
  while (budget-- > 0) {
    TInflectionItem inflection;
    for (const TContour* contour : aContours) {
      inflection = contour->FindFirstInflection();
      if (inflection.Found) break;
    }
    if (!inflection.Found) return;
    for (TContour* contour : aContours) contour->SplitCubicCurve(inflection);
  }
}

// Converts element aIndex in every listed layer; false when the main
// outline's element is no path of another curve kind.
bool ConvertElementCompatible(TGlyphLayers& aOwner, const std::vector<TGlyphLayerNew*>& aLayers, int32_t aIndex,
                              TBezierCurve aBezierCurve, double aTolerance) {
  const TOutlineBase* main = aOwner.MainOutline();
  TOutlinePath* path = nullptr;
  if (main == nullptr || !main->Elements().ElementAsPath(aIndex, path) ||
      path->Contour().BezierCurve() == aBezierCurve)
    return false;
  const std::vector<TContour*> contours = ElementContours(aLayers, aIndex);
  if (aBezierCurve == bcCubicCFF) {
    for (TContour* contour : contours) contour->SetBezierCurve(bcCubicCFF, 0.5);
    return true;
  }
  SplitAtInflections(contours);
  TIntegerList segments;
  for (const TContour* contour : contours) contour->CompatConvertToQuadraticInit(segments, aTolerance);
  for (TContour* contour : contours) contour->CompatConvertToQuadraticApply(segments, aTolerance);
  for (TGlyphLayerNew* layer : aLayers) layer->Outline().Changed();
  aOwner.InvalidateInstance();
  return true;
}

// Some path of aOutline is drawn with another curve kind than aBezierCurve.
bool HasPathOfOtherCurve(const TOutlineBase& aOutline, TBezierCurve aBezierCurve) {
  const TOutlineElements& elements = aOutline.Elements();
  for (int32_t i = 0; i < elements.Count(); ++i)
    if (const TOutlinePath* path = elements[i]->AsPath(); path && path->Contour().BezierCurve() != aBezierCurve)
      return true;
  return false;
}

}  // namespace

void TGlyphLayers::ForceCompatibleCurves(TBezierCurve aBezierCurve, double aTolerance) {
  // The main outline is one of the layers'. With nothing to convert, only
  // the compatibility the layers would be sorted by is worked out.
  const bool convert = std::any_of(fItems.begin(), fItems.end(), [aBezierCurve](const auto& aLayer) {
    return HasPathOfOtherCurve(aLayer->Outline(), aBezierCurve);
  });
  if (!convert) {
    if (!fItems.empty()) CalcInterpolationIssues();
    return;
  }
  std::vector<TGlyphLayerNew*> compatible, incompatible;
  for (const auto& layer : fItems) (layer->CompatibleOutlines() ? compatible : incompatible).push_back(layer.get());
  bool converted = false;
  const TOutlineBase* main = MainOutline();
  const int32_t elements = main != nullptr ? main->Elements().Count() : 0;
  for (int32_t i = 0; i < elements; ++i)
    converted = ConvertElementCompatible(*this, compatible, i, aBezierCurve, aTolerance) || converted;
  for (TGlyphLayerNew* layer : incompatible) {
    TOutlineElements& list = layer->Outline().Elements();
    bool changed = false;
    for (int32_t i = 0; i < list.Count(); ++i) {
      TOutlinePath* path = list[i]->AsPath();
      if (path == nullptr || path->Contour().BezierCurve() == aBezierCurve) continue;
      path->Contour().SetBezierCurve(aBezierCurve, aTolerance);
      path->Contour().OptimizeContour(0.5, true);
      changed = true;
    }
    if (changed) layer->Outline().Changed();
    converted = converted || changed;
  }
  if (!converted) return;
  Changed();
  CalcInterpolationIssues();
}

void TGlyphLayers::KeepCompatibleCurves(const TElementSelection& aElementSelection, TBezierCurve aBezierCurve) {
  std::vector<TGlyphLayerNew*> layers;
  for (const auto& layer : fItems) layers.push_back(layer.get());
  for (int32_t i = 0; i < aElementSelection.Count(); ++i)
    ConvertElementCompatible(*this, layers, aElementSelection[i], aBezierCurve, 0.5);
}

}  // namespace glyphtide
