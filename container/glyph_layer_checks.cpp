/*
 * Measures and tests one glyph layer: its box for a draw mode, signs of wrong metrics, and hits by
 * a point, a contour or a rectangle. The colour queries walk the glyph's colour glyphs and ask
 * InstanceNeededEx for each one's layer at this layer's base layer, so parts are compared at the
 * same design location. Boxes and hit tests then read that layer's outline, while the colour
 * metrics check reads its metrics. Colour hit tests clear the optional selection first and fill it
 * with the indices that hit.
 */
#include <cmath>

#include "container/font_container.h"
#include "container/glyph_layer.h"
#include "container/glyph_layers.h"
#include "fontdata/comparisons.h"
#include "fontdata/unicode_names.h"
#include "geometry/contour.h"
#include "geometry/outline_contours.h"
#include "outline/element_selection.h"
#include "outline/member_walk.h"
#include "variations/metrics_instance.h"

namespace glyphtide {

namespace {

// HasOutlineMetricsIssues compares strictly against these limits, so a box edge exactly at 16383
// still passes.
constexpr double kCoordinateMin = -16384;
constexpr double kCoordinateMax = 16383;

struct TClipping {
  double Ascent = 0;
  double Descent = 0;
};

// A missing font or one without masters gives zero for both values, so callers need no check of
// their own. Both values serve as y coordinates.
TClipping ClippingAt(TFontContainer* aFont, const TBaseLayer& aLayer) {
  if (aFont == nullptr || aFont->FontMasters().Count() == 0) return {};
  const auto metrics = aFont->FontMasters().MetricsNeeded(aLayer);
  return {double(metrics->Metrics().WinAscent()), double(metrics->Metrics().WinDescent())};
}

// The contours an element stands for: its own, or its member's decomposition.
void ElementContours(const TOutlineElement& aElement, TOutlineContours& aContours) {
  TMemberWalk walk;
  aElement.CopyDecomposed(aContours, walk);
}

}  // namespace

// The box is as wide as the advance and runs from descent to ascent. With y pointing up, Top holds
// the lower edge and Bottom the upper one.
TDoubleRect TBaseGlyphLayer::FallbackBox() const {
  const TClipping clipping = ClippingAt(FontContainer(), *BaseLayer());
  return {0, clipping.Descent, double(Metrics().IntValueAW()), clipping.Ascent};
}

// The switch uses the mode the glyph normalizes the request to, not the request itself. Modes
// without a measurable outline here, colour modes without colour glyphs and empty outlines share
// the fallback box.
TDoubleRect TBaseGlyphLayer::BoundingBoxByMode(TGlyphDrawMode aMode) const {
  const TGlyphContainer& glyph = GlyphContainer();
  switch (glyph.ModeNormalized(aMode)) {
    case gdmColorCOLR:
    case gdmColorDev: {
      const TColorGlyphs& colours = glyph.ColorGlyphs();
      if (colours.Count() == 0) return FallbackBox();
      TDoubleRect box{};
      for (int32_t i = 0; i < colours.Count(); ++i) {
        const auto instance = colours.Glyph(i)->Layers()->InstanceNeededEx(*BaseLayer());
        const TDoubleRect ink = instance->Layer().Outline().BoundingBoxInk();
        // The first ink box replaces the zero start value instead of being united with it.
        // Otherwise the origin could enter the result, and ink from 100 to 300 could be reported
        // as 0 to 300.
        box = i == 0 ? ink : DoubleRectUnion(box, ink);
      }
      return box;
    }
    case gdmColorSVG:
    case gdmColorSBIX:
      return FallbackBox();
    default:
      return Outline().HasOutlines() ? Outline().BoundingBoxInk() : FallbackBox();
  }
}

bool TBaseGlyphLayer::HasColorMetricsIssues() const {
  const TColorGlyphs& colours = GlyphContainer().ColorGlyphs();
  for (int32_t i = 0; i < colours.Count(); ++i) {
    const auto instance = colours.Glyph(i)->Layers()->InstanceNeededEx(*BaseLayer());
    const TOutlineMetrics& other = instance->Layer().Metrics();
    // Offsets are compared with a tolerance, advances exactly as integers. The first colour glyph
    // that differs settles the answer.
    if (std::fabs(other.HorizontalOffset() - Metrics().HorizontalOffset()) > cRoughlyEqualTolerance) return true;
    if (other.IntValueAW() != Metrics().IntValueAW()) return true;
  }
  return false;
}

bool TBaseGlyphLayer::HasOutlineMetricsIssues() const {
  TFontContainer* font = FontContainer();
  const double units = font != nullptr ? font->GlobalMetrics().UnitsPerEm() : 0;
  const TDoubleRect box = Outline().BoundingBox();
  const TClipping clipping = ClippingAt(font, *BaseLayer());
  const TOutlineMetrics& metrics = Metrics();
  const int32_t aw = metrics.IntValueAW();
  bool issue = false;
  // Bottom is the upper edge here. With 1000 units per em and an ascent of 800, ink may rise to
  // 800 + 900 = 1700 before it is reported. A side bearing below -900 counts only if the advance
  // is above 100, so narrow and zero-width glyphs may hang out.
  if (box.Left < kCoordinateMin || box.Right > kCoordinateMax || box.Top < kCoordinateMin ||
      box.Bottom > kCoordinateMax) {
    issue = true;
  } else if (box.Bottom > clipping.Ascent + 0.9 * units || box.Top < clipping.Descent - 0.9 * units) {
    issue = true;
  } else if ((metrics.IntValueRSB() < -0.9 * units || metrics.IntValueLSB() < -0.9 * units) && aw > 0.1 * units) {
    issue = true;
  }
  // Tests for too much empty space, apart from the chain above: at 1000 units per em, an advance
  // of 2200 around an outline 1100 wide leaves 1100 and is reported.
  if (aw - (box.Right - box.Left) > units) issue = true;
  const TGlyphContainer& glyph = GlyphContainer();
  const TUnicodeNames* names = UnicodeNames();
  // Without the name table the code point rules are skipped, but the geometric result still
  // stands.
  if (names == nullptr) return issue;
  for (int32_t i = 0; i < glyph.CodePoints().Count(); ++i) {
    const TUnicodeMapping* info = names->GetUnicodeCodePointInfo(glyph.CodePoints()[i]);
    if (info == nullptr) continue;
    if (info->RequiresZeroAW() && aw != 0) issue = true;
    // Glyphs used as marks are exempt, since a zero advance is normal for them.
    if (info->RequiresPositiveAW() && glyph.OTTypeUsed() != gotMark && aw == 0) issue = true;
  }
  return issue;
}

// --- hit tests

bool TBaseGlyphLayer::OutlineAtPos(const TCoordinatePoint& aPos) const {
  // Elements are decomposed first, so a member is hit through the contours it stands for. The
  // first contour that contains the point ends the search.
  const TOutlineElements& elements = Outline().Elements();
  for (int32_t i = 0; i < elements.Count(); ++i) {
    TOutlineContours contours;
    ElementContours(*elements[i], contours);
    for (int32_t c = 0; c < contours.Count(); ++c)
      if (contours[c]->PointInContour(aPos, 0)) return true;
  }
  return false;
}

// One contour outside aContour is enough to reject the layer. A layer that yields no contours
// passes, as nothing lies outside.
bool TBaseGlyphLayer::GlyphInContour(const TContour& aContour) const {
  const TOutlineElements& elements = Outline().Elements();
  for (int32_t i = 0; i < elements.Count(); ++i) {
    TOutlineContours contours;
    ElementContours(*elements[i], contours);
    for (int32_t c = 0; c < contours.Count(); ++c)
      if (!contours[c]->InContour(aContour)) return false;
  }
  return true;
}

// Goes from the last colour glyph to the first and does not stop at a hit, so overlapping glyphs
// are all added to the selection. With a null aGlyphs only the yes or no answer remains.
bool TBaseGlyphLayer::ColorGlyphAtPos(const TCoordinatePoint& aPos, TElementSelection* aGlyphs) const {
  if (aGlyphs != nullptr) aGlyphs->Clear();
  const TColorGlyphs& colours = GlyphContainer().ColorGlyphs();
  bool hit = false;
  for (int32_t i = colours.Count() - 1; i >= 0; --i) {
    const auto instance = colours.Glyph(i)->Layers()->InstanceNeededEx(*BaseLayer());
    if (!instance->Layer().OutlineAtPos(aPos)) continue;
    hit = true;
    if (aGlyphs != nullptr) aGlyphs->AddSelection(i);
  }
  return hit;
}

bool TBaseGlyphLayer::ColorGlyphInContour(const TContour& aContour, TElementSelection* aGlyphs) const {
  if (aGlyphs != nullptr) aGlyphs->Clear();
  const TColorGlyphs& colours = GlyphContainer().ColorGlyphs();
  bool hit = false;
  for (int32_t i = 0; i < colours.Count(); ++i) {
    const auto instance = colours.Glyph(i)->Layers()->InstanceNeededEx(*BaseLayer());
    if (!instance->Layer().GlyphInContour(aContour)) continue;
    hit = true;
    if (aGlyphs != nullptr) aGlyphs->AddSelection(i);
  }
  return hit;
}

// Works on whole ink boxes, not on contours: a glyph that is only partly covered is no hit. aRect
// is a copy, so normalizing it leaves the caller's rectangle alone; one dragged from 300 back to
// 100 becomes 100 to 300.
bool TBaseGlyphLayer::ColorGlyphInRectangle(TDoubleRect aRect, TElementSelection* aGlyphs) const {
  if (aGlyphs != nullptr) aGlyphs->Clear();
  aRect.NormalizeRect();
  const TColorGlyphs& colours = GlyphContainer().ColorGlyphs();
  bool hit = false;
  for (int32_t i = 0; i < colours.Count(); ++i) {
    const auto instance = colours.Glyph(i)->Layers()->InstanceNeededEx(*BaseLayer());
    TDoubleRect ink = instance->Layer().Outline().BoundingBoxInk();
    ink.NormalizeRect();
    if (!aRect.Contains(ink)) continue;
    hit = true;
    if (aGlyphs != nullptr) aGlyphs->AddSelection(i);
  }
  return hit;
}

}  // namespace glyphtide
