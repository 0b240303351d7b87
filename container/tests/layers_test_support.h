// Fixtures of the layer tests: a font of 1000 units per em with a default
// master (Windows ascent 800, descent -200) and optionally a second master
// on a weight axis, and outline helpers.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

#include "container/glyph_layer_selection.h"
#include "container/tests/container_test_support.h"
#include "outline/outline_metrics.h"
#include "variations/variation_axes.h"
#include "variations/variation_axis.h"

namespace glyphtide::testing {

struct TLayersFont {
  TFontContainer font;
  TFontMaster* regular = nullptr;
  TFontMaster* bold = nullptr;

  explicit TLayersFont(bool aTwoMasters = false) {
    EnsureFontData();
    font.GlobalMetrics().SetUnitsPerEm(1000);
    if (aTwoMasters) {
      TVariationAxis& axis = font.VariationAxes().AddVariationAxis();
      axis.InitByTag("wght");
      axis.minValue = 100;
      axis.defaultValue = 400;
      axis.maxValue = 900;
    }
    regular = &font.FontMasters().AddDefault();
    regular->Metrics().SetWinAscent(800);
    regular->Metrics().SetWinDescent(-200);
    if (aTwoMasters) bold = &font.FontMasters().AddMaster(TVarTuple{1.0});
  }

  TGlyphContainer& Glyph(TTextView aName = u"") {
    TGlyphContainer* glyph = font.AddGlyph();
    glyph->SetName(aName);
    return *glyph;
  }
  static TGlyphLayerMaster& Main(TGlyphContainer& aGlyph) { return *aGlyph.Layers()->DefaultMaster(); }
};

// The area of a contour's on-curve polygon (positive for either direction).
inline double PolygonArea(const TContour& aContour) {
  double sum = 0;
  TCoordinatePoint previous{};
  bool first = true;
  TCoordinatePoint start{};
  for (int32_t i = 0; i < aContour.Count(); ++i) {
    if (!aContour[i]->OnCurve) continue;
    const TCoordinatePoint p = aContour[i]->Coordinate;
    if (first) {
      start = p;
      first = false;
    } else {
      sum += previous.X * p.Y - p.X * previous.Y;
    }
    previous = p;
  }
  sum += previous.X * start.Y - start.X * previous.Y;
  return std::fabs(sum) / 2;
}

// The first contour of aOutline; a test failure and nullptr when it has none.
inline TOutlinePath* FirstPath(TOutlineBase& aOutline) {
  TOutlinePath* path = nullptr;
  if (!aOutline.Elements().FindFirstPath(path)) ADD_FAILURE() << "no contour";
  return path;
}

// Calls aSeen after every change of the metrics of the glyph's default
// layer, once the layer has heard of it: an advance expression whose value
// differs from the advance shows when the glyph's linked metrics run.
inline void OnMetricsChange(TGlyphContainer& aGlyph, std::function<void()> aSeen) {
  TOutlineMetrics& metrics = TLayersFont::Main(aGlyph).Metrics();
  auto previous = metrics.OnChange;
  metrics.OnChange = [previous, aSeen](TOutlineMetrics& aSender) {
    if (previous) previous(aSender);
    aSeen();
  };
}

inline void SetLayerExpression(TGlyphContainer& aGlyph, TExpressionDestination aSide, TTextView aExpression) {
  TOutlineMetrics& metrics = TLayersFont::Main(aGlyph).Metrics();
  metrics.SetTarget(aSide, etLayer);
  metrics.SetExpression(aSide, aExpression);
}

// Marks the default layer's LSB invalid; the glyph's linked metrics, when
// they run, set every flag again.
inline void MarkLinkedMetricsUnrun(TGlyphContainer& aGlyph) {
  TLayersFont::Main(aGlyph).Metrics().SetExpressionValid(edLSB, false);
}
inline bool LinkedMetricsRan(TGlyphContainer& aGlyph) {
  return TLayersFont::Main(aGlyph).Metrics().ExpressionValidLSB();
}

}  // namespace glyphtide::testing
