/*
 * Completes a generated font from glyphs it already holds and from an accent font.
 * AddDerivedCharacters imports accents, maps further code points to the bullet and quote glyphs
 * and builds an ellipsis out of the period; each of these steps leaves a code point that is
 * already mapped alone. FitSignatureGlyph is called separately and brings the signature into the
 * vertical range of the other glyphs, so it measures whatever glyphs the font holds at that
 * moment.
 */
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "container/font_container.h"
#include "fontdata/embedded_resources.h"
#include "fontdata/matrix.h"
#include "fontio/opentype_importer.h"
#include "foundation/rounding.h"
#include "geometry/contour.h"
#include "handwriting/font_template.h"
#include "handwriting/glyph_post_processing.h"
#include "outline/outline_base.h"
#include "outline/outline_element.h"

namespace glyphtide {

namespace {

constexpr int32_t kBullet = 0x2022;
constexpr int32_t kEllipsis = 0x2026;
// The distance from one dot to the next in widths of the rotated dot: a dot 100 units wide gets
// copies at 140 and 280, which leaves gaps of 40.
constexpr double kEllipsisStep = 1.4;
constexpr int32_t kAccentOffLimit = 50;

void LoadEmbeddedAccentFont(TFontContainer& aAccentFont) {
  TqvcResourceGroupInline group(u"qvcResourceGroupInline1");
  LoadEmbeddedResource(group, group.Name());
  TMemoryStream stream;
  group.SaveResourceToStream(u"accents.ttf", stream);
  stream.SetPosition(0);
  TOpenTypeImporter importer(aAccentFont);
  importer.ImportFromStream(stream, TImportContext::Normal);
}

TGlyphLayerMaster* DefaultLayer(TGlyphContainer* aGlyph) {
  return aGlyph ? aGlyph->Layers()->DefaultMaster() : nullptr;
}

// Top holds the smaller y and Bottom the larger; Union relies on the same order.
double Height(const TDoubleRect& aBox) { return aBox.Bottom - aBox.Top; }
bool AllZero(const TDoubleRect& aBox) {
  return aBox.Left == 0 && aBox.Top == 0 && aBox.Right == 0 && aBox.Bottom == 0;
}
TDoubleRect Union(const TDoubleRect& a, const TDoubleRect& b) {
  return {std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right), std::max(a.Bottom, b.Bottom)};
}

}  // namespace

// An aAbout of 1 scales about the centre of the ink box, which stays in place; other values scale
// about the origin, so distances from the baseline scale too.
void TGlyphPostProcessing::ScaleGlyphOutline(int32_t aGlyphIndex, double aScaleX, double aScaleY, int32_t aAbout) {
  TFontContainer& font = fContext.Font;
  if (!font.ValidGlyphId(aGlyphIndex)) return;
  TOutlineBase* outline = font.Glyph(aGlyphIndex)->MainOutline();
  if (!outline) return;
  TCoordinatePoint about{0, 0};
  if (aAbout == 1) {
    const TDoubleRect ink = outline->BoundingBoxInk();
    about = {(ink.Left + ink.Right) / 2, (ink.Top + ink.Bottom) / 2};
  }
  outline->DoTransformScale(aScaleX, aScaleY, about);
}

void TGlyphPostProcessing::MoveGlyphOutline(int32_t aGlyphIndex, double aDiffX, double aDiffY) {
  TFontContainer& font = fContext.Font;
  if (!font.ValidGlyphId(aGlyphIndex)) return;
  if (TOutlineBase* outline = font.Glyph(aGlyphIndex)->MainOutline()) outline->MoveOutline(aDiffX, aDiffY);
}

// The alias shares the source's glyph, so a later change to that outline shows under both code
// points. Without a source glyph nothing is mapped.
void TGlyphPostProcessing::MapAlias(int32_t aSource, int32_t aCodepoint) {
  TFontContainer& font = fContext.Font;
  const int32_t glyph = font.GlyphIndexByCodepoint(aSource);
  if (glyph >= 0 && font.GlyphIndexByCodepoint(aCodepoint) < 0) font.AddCharacter(aCodepoint, glyph);
}

void TGlyphPostProcessing::AddDerivedCharacters() {
  if (SymbolTemplate()) return;
  TFontContainer& font = fContext.Font;
  if (const TFontMaster* master = font.FontMasters().DefaultMaster();
      master && fContext.Settings.IncludePredefinedMiacriticalMarks)
    AddAccents(font.CalcCapHeightAverage(*master), font.CalcxHeightAverage(*master));
  MapAlias(kBullet, 0x00B7);
  MapAlias(kBullet, 0x2219);
  AddEllipsis();
  MapAlias(u'\'', 0x2018);
  MapAlias(u'\'', 0x2019);
  MapAlias(u'"', 0x201C);
  MapAlias(u'"', 0x201D);
}

void TGlyphPostProcessing::AddAccents(int32_t aCapHeight, int32_t axHeight) {
  TFontContainer accents;
  (AccentFontLoader ? AccentFontLoader : TAccentFontLoader(&LoadEmbeddedAccentFont))(accents);
  TFontContainer& font = fContext.Font;
  const int32_t accentUpem = accents.GlobalMetrics().UnitsPerEm();
  const int32_t fontUpem = font.GlobalMetrics().UnitsPerEm();
  // The accents are drawn for 2048 units per em; another em scales them.
  const double emScale = accentUpem > 0 && fontUpem > 0 ? static_cast<double>(fontUpem) / accentUpem : 1.0;
  // At 150 percent, accents of 2048 units per em going into a font of 1000 are scaled by 1.5 *
  // 1000 / 2048, about 0.73.
  const double scale = fContext.Settings.FontGenerationScale / 100.0 * emScale;
  const int32_t t = (aCapHeight + axHeight) / 2;
  for (int32_t codepoint : kAccentCodepoints) {
    if (font.GlyphIndexByCodepoint(codepoint) >= 0) continue;
    TGlyphContainer* source = nullptr;
    if (!accents.GlyphByCodepoint(codepoint, source) || !DefaultLayer(source)) continue;
    TGlyphContainer* glyph = font.AddCharacterEx(codepoint);
    TGlyphLayerMaster* layer = DefaultLayer(glyph);
    if (!layer) continue;
    layer->CopyFrom(*DefaultLayer(source));
    ScaleGlyphOutline(glyph->GlyphIndex(), scale, scale, 0);
    const TDoubleRect ink = glyph->MainOutline()->BoundingBoxInk();
    const int32_t g = RoundToInt((ink.Top + ink.Bottom) / 2);
    // Accents centred at or below the baseline keep their height. With cap height 1400 and
    // x-height 1000, t is 1200: an accent centred at 1240 is within the limit and stays, one at
    // 1300 moves down by 100.
    if (g > 0 && std::abs(g - t) > kAccentOffLimit) MoveGlyphOutline(glyph->GlyphIndex(), 0, t - g);
  }
}

void TGlyphPostProcessing::AddEllipsis() {
  TFontContainer& font = fContext.Font;
  TGlyphContainer* period = nullptr;
  if (!font.GlyphByCodepoint(u'.', period) || font.GlyphIndexByCodepoint(kEllipsis) >= 0) return;
  if (!DefaultLayer(period)) return;
  // Read from the period now and set on the ellipsis at the end, because rotating and adding dots
  // changes the ink the bearings are measured from.
  const int32_t lsb = period->DefaultMetrics()->IntValueLSB();
  const int32_t rsb = period->DefaultMetrics()->IntValueRSB();
  TGlyphContainer* glyph = font.AddCharacterEx(kEllipsis);
  TGlyphLayerMaster* layer = DefaultLayer(glyph);
  if (!layer) return;
  layer->CopyFrom(*DefaultLayer(period));
  TOutlineBase& outline = *glyph->MainOutline();
  const TDoubleRect ink = outline.BoundingBoxInk();
  outline.TransMatrix(RotateAroundPointMatrix((ink.Left + ink.Right) / 2, (ink.Top + ink.Bottom) / 2, kEllipsisRotation));
  // Measured again because turning a dot that is not round changes its width, and the step between
  // dots depends on it.
  const TDoubleRect rotated = outline.BoundingBoxInk();
  const double d = rotated.Right - rotated.Left;
  TOutlineElements& elements = outline.Elements();
  // Fixed before the copying starts: AddElement makes the list grow, and a live count would have
  // the loop copy its own copies.
  const int32_t originals = elements.Count();
  for (double step : {kEllipsisStep, 2 * kEllipsisStep})
    for (int32_t i = 0; i < originals; ++i)
      if (TOutlineElement* copy = elements.AddElement(*elements[i])) copy->MoveElement(step * d, 0);
  for (int32_t i = 0; i < elements.Count(); ++i) {
    TOutlinePath* path = elements[i]->AsPath();
    if (!path) continue;
    // After the rotation the curves' old extreme points need not be extreme any more, so new ones
    // are inserted before superfluous points are removed.
    path->Contour().InsertOnCurveExtremePoints(true, nullptr, true, false, TDoubleRect{});
    path->Contour().RemoveRedundantPoints(false, false, 0, 0);
  }
  outline.Changed();
  glyph->DefaultMetrics()->InitSB(lsb, rsb);
}

void TGlyphPostProcessing::FitSignatureGlyph() {
  const TFontTemplate& templ = fContext.Template;
  TFontContainer& font = fContext.Font;
  if (!templ.Signature()) return;
  const int32_t signature = font.GlyphIndexByCodepoint(templ.SignatureCodepoint);
  if (signature < 0 || !font.Glyph(signature)->MainOutline()) return;
  const TOutlineBase& outline = *font.Glyph(signature)->MainOutline();
  TDoubleRect s = outline.BoundingBox();
  TDoubleRect u{0, 0, 0, 0};
  bool started = false;
  for (int32_t i = 0; i < font.Count(); ++i) {
    const TOutlineBase* other = font.Glyph(i)->MainOutline();
    if (i == signature || !other) continue;
    const TDoubleRect box = other->BoundingBox();
    if (!started) {
      // The first box that is not all zero starts the union. Starting from the zero rectangle
      // instead would stretch the union to the origin.
      if (AllZero(box)) continue;
      started = true;
      u = box;
    } else if (other->HasOutlines()) {
      u = Union(u, box);
    }
  }
  // The signature is only ever shrunk. If the others span -200 to 800 and it spans 0 to 2000, the
  // factor 0.5 about its centre gives 500 to 1500, and the move below then shifts it by -700 to
  // -200 to 800.
  if (Height(u) > 0 && Height(u) < Height(s)) {
    const double factor = Height(u) / Height(s);
    ScaleGlyphOutline(signature, factor, factor, 1);
    // The scaling changed the outline behind this reference, so the old box no longer holds for
    // the move.
    s = outline.BoundingBox();
  }
  if (u.Top > s.Top)
    MoveGlyphOutline(signature, 0, u.Top - s.Top);
  else if (s.Bottom > u.Bottom)
    MoveGlyphOutline(signature, 0, u.Bottom - s.Bottom);
}

}  // namespace glyphtide
