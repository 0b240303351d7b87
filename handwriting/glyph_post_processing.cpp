/*
 * Cleans up and completes the glyphs of a generated font in place. The stroke size is measured by
 * drawing reference letters and wearing their ink away; together with the average glyph width and
 * the units per em it sets the limits by which stray contours are removed. Other stages simplify
 * the outlines and fill in a missing upper or lower case. Spot removal and outline optimization
 * check for a stop before each glyph, so a stopped run leaves the remaining glyphs as they were.
 */
#include "handwriting/glyph_post_processing.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "container/font_container.h"
#include "foundation/rounding.h"
#include "geometry/outline_contours.h"
#include "handwriting/font_template.h"
#include "handwriting/glyph_fill_drawing.h"
#include "outline/drawing/canvas_bitmap.h"
#include "outline/outline_base.h"
#include "outline/outline_element.h"

namespace glyphtide {

namespace {

// Compared with the whole RGB value; for greys this splits at the middle, so 0x7F7F7F is ink and
// 0x808080 is not.
constexpr uint32_t kInkLimit = 0x808080;
// Empty pixels on each side, which keep the ink off the one-pixel frame that CountInk and Erode
// leave out.
constexpr int32_t kStrokeMargin = 5;
constexpr int32_t kStrokeRasterLimit = 400;

// Ink pixels of the mask inside the one-pixel frame.
int64_t CountInk(const std::vector<uint8_t>& aInk, int32_t aWidth, int32_t aHeight) {
  // Mask entries are 0 or 1, so their sum is the number of ink pixels.
  int64_t count = 0;
  for (int32_t y = 1; y + 1 < aHeight; ++y)
    for (int32_t x = 1; x + 1 < aWidth; ++x) count += aInk[static_cast<size_t>(y) * aWidth + x];
  return count;
}

// An inner pixel stays ink only when its whole 3 x 3 neighbourhood was ink.
void Erode(std::vector<uint8_t>& aInk, int32_t aWidth, int32_t aHeight) {
  // Neighbours are read from a copy. Reading the mask being changed would let one cleared pixel
  // clear the next, and a pass would take more than one layer.
  const std::vector<uint8_t> before = aInk;
  for (int32_t y = 1; y + 1 < aHeight; ++y)
    for (int32_t x = 1; x + 1 < aWidth; ++x) {
      bool all = true;
      for (int32_t dy = -1; dy <= 1 && all; ++dy)
        for (int32_t dx = -1; dx <= 1 && all; ++dx)
          all = before[static_cast<size_t>(y + dy) * aWidth + (x + dx)] != 0;
      if (!all) aInk[static_cast<size_t>(y) * aWidth + x] = 0;
    }
}

}  // namespace

TGlyphPostProcessing::TGlyphPostProcessing(TFinishingContext& aContext) : fContext(aContext) {}

bool TGlyphPostProcessing::SymbolTemplate() const { return fContext.Template.IsSymbol; }

// Counts the erosion passes until less than half of the ink is left and answers twice that number
// in font units, or -1 if the glyph cannot be measured. A solid bar of 20 by 100 units shrinks
// from 2000 pixels to 1104 after four passes and 900 after five, so the result is 10, about half
// the bar's width.
int32_t TGlyphPostProcessing::MeasureStrokeSize(int32_t aGlyphIndex) const {
  TFontContainer& font = fContext.Font;
  if (!font.ValidGlyphId(aGlyphIndex)) return -1;
  const TOutlineBase* outline = font.Glyph(aGlyphIndex)->MainOutline();
  if (!outline) return -1;
  const TDoubleRect box = outline->BoundingBox();
  const double width = box.Right - box.Left, height = box.Bottom - box.Top;
  // Written as a negated comparison so that a NaN width is refused too.
  if (!(width > 2) || !std::isfinite(width) || !std::isfinite(height)) return -1;
  const int32_t w = RoundToInt(width), h = RoundToInt(height);
  double k = 1;
  // One factor serves both axes: a box of 800 by 600 gives k = 0.5, a drawing of 400 by 300 and a
  // bitmap of 410 by 310.
  if (w > kStrokeRasterLimit || h > kStrokeRasterLimit) k = static_cast<double>(kStrokeRasterLimit) / std::max(w, h);
  const int32_t bitmapWidth = RoundToInt(w * k) + 2 * kStrokeMargin;
  const int32_t bitmapHeight = RoundToInt(h * k) + 2 * kStrokeMargin;
  TCanvasBitmap bitmap(bitmapWidth, bitmapHeight);
  // Puts the left edge of the box at pixel column 5 and its lowest font y, box.Top, 5 pixels above
  // the bitmap's bottom, since font y runs up and canvas y down.
  DrawGlyphFilled(bitmap, font, *outline, kStrokeMargin - box.Left * k, bitmapHeight - kStrokeMargin + box.Top * k, k,
                  nullptr);
  std::vector<uint8_t> ink(static_cast<size_t>(bitmapWidth) * bitmapHeight);
  TBitmapData data;
  if (!bitmap.Map(maRead, data)) return -1;
  for (int32_t y = 0; y < bitmapHeight; ++y)
    for (int32_t x = 0; x < bitmapWidth; ++x)
      ink[static_cast<size_t>(y) * bitmapWidth + x] = PixelRGB(data.ScanLine(y)[x]) < kInkLimit ? 1 : 0;
  bitmap.Unmap(maRead);
  const int64_t n = CountInk(ink, bitmapWidth, bitmapHeight);
  int32_t passes = 0;
  // Without ink the loop condition would hold forever, as 0 >= 0. With ink, each pass removes the
  // outer layer, so the count falls until the loop ends.
  if (n > 0) {
    int64_t count = n;
    while (count * 2 >= n) {
      Erode(ink, bitmapWidth, bitmapHeight);
      count = CountInk(ink, bitmapWidth, bitmapHeight);
      ++passes;
    }
  }
  // A pass takes one pixel from both sides of a stroke, and dividing by k returns to font units: 6
  // passes at k = 0.5 give 24.
  return RoundToInt(passes * 2 / k);
}

// Removes contours smaller than aSize in both directions whose nearest other contour is farther
// away than aDistance. Glyphs that are not of type gtSimple are left alone.
void TGlyphPostProcessing::RemoveSmallDistantContours(int32_t aGlyphIndex, double aSize, double aDistance) {
  TFontContainer& font = fContext.Font;
  if (!font.ValidGlyphId(aGlyphIndex)) return;
  TOutlineBase* outline = font.Glyph(aGlyphIndex)->MainOutline();
  if (!outline || outline->GlyphType() != gtSimple) return;
  TOutlineElements& elements = outline->Elements();
  if (elements.Count() < 2) return;
  bool changed = false;
  // Runs backwards so that a deletion does not shift the elements still to be visited.
  for (int32_t i = elements.Count() - 1; i >= 0; --i) {
    const TDoubleRect box = elements[i]->VisualBoundingBox();
    if (!(box.Right - box.Left < aSize && box.Bottom - box.Top < aSize)) continue;
    // Rebuilt for each candidate, because an earlier deletion changes the set and its indices.
    TOutlineContours contours;
    for (int32_t j = 0; j < elements.Count(); ++j)
      if (const TOutlinePath* path = elements[j]->AsPath()) contours.AddDuplicateFrom(path->Contour());
    // The index i is used for both lists, so they must match one to one; an element that is no
    // path breaks this and ends the work on the glyph.
    if (contours.Count() != elements.Count()) return;
    const double distance = contours.CalculateMinDistanceBetweenContours(i);
    // A negative distance leaves the contour in place. With aDistance 0, a contour at distance 0
    // from another stays as well.
    if (distance >= 0 && distance > aDistance) {
      elements.Delete(i);
      changed = true;
    }
  }
  if (changed) outline->Changed();
}

void TGlyphPostProcessing::RemoveUnwantedSpots() {
  TFontContainer& font = fContext.Font;
  int32_t sum = 0, count = 0;
  for (char16_t letter : kStrokeReferenceLetters) {
    const int32_t index = font.GlyphIndexByCodepoint(letter);
    if (index < 0) continue;
    sum += MeasureStrokeSize(index);
    ++count;
  }
  // Set before the average width is taken and before the return below, so the glyphs get their
  // bearings even when no stroke size is known.
  InitialSideBearings();
  const double w = font.CalculateAvgCharWidth();
  if (sum <= 0 || count <= 0) return;
  const double l = static_cast<double>(sum) / count;
  const double upem = font.GlobalMetrics().UnitsPerEm();
  for (int32_t i = 0; i < font.Count(); ++i) {
    if (fContext.IsStopped()) return;
    const TOutlineBase* outline = font.Glyph(i)->MainOutline();
    if (!outline) continue;
    const TDoubleRect box = outline->BoundingBox();
    // Measured once, before any removal, so the width tests below do not see what the earlier
    // calls removed.
    const double d = box.Right - box.Left;
    // The wider the glyph, the larger a spot may be, but the farther off it must lie. With l = 40,
    // w = 500 and 1000 units per em, each glyph loses separate contours under 40 units; above 500
    // wide, those under 80 more than 250 away; above 625, those under 120 more than 350 away;
    // between 750 and 2000, those under 200 more than 450 away.
    RemoveSmallDistantContours(i, l, 0);
    if (d > w) RemoveSmallDistantContours(i, 2 * l, 0.25 * upem);
    if (d > 1.25 * w) RemoveSmallDistantContours(i, 3 * l, 0.35 * upem);
    if (1.5 * w < d && d < 4 * w) RemoveSmallDistantContours(i, 5 * l, 0.45 * upem);
  }
}

void TGlyphPostProcessing::InitialSideBearings() {
  TFontContainer& font = fContext.Font;
  for (int32_t i = 0; i < font.Count(); ++i) {
    TGlyphContainer* glyph = font.Glyph(i);
    // Glyphs without contours, such as a space, keep the metrics they have.
    if (!glyph->MainOutline() || glyph->MainOutline()->Elements().Count() == 0) continue;
    glyph->DefaultMetrics()->InitSB(kInitialLSB, kInitialRSB);
  }
}

// The result 0 means no optimization, and OptimizeOutlines returns on it.
double TGlyphPostProcessing::OptimizeTolerance(int32_t aFilter) {
  switch (aFilter) {
    case 1: return 2.0;
    case 2: return 3.0;
    case 3: return 5.0;
    default: return 0;
  }
}

void TGlyphPostProcessing::OptimizeOutlines() {
  const double tolerance = OptimizeTolerance(fContext.Filter);
  if (tolerance <= 0) return;
  TFontContainer& font = fContext.Font;
  for (int32_t i = 0; i < font.Count(); ++i) {
    if (fContext.IsStopped()) return;
    TOutlineBase* outline = font.Glyph(i)->MainOutline();
    if (!outline || outline->Elements().Count() == 0) continue;
    outline->Elements().OptimizeContours(tolerance);
    outline->Changed();
  }
}

// Uses the glyph of the case that exists for the one that does not: a font with a but no A gets A
// from the glyph of a. A letter missing in both cases stays missing.
void TGlyphPostProcessing::FillMissingCase() {
  if (SymbolTemplate()) return;
  TFontContainer& font = fContext.Font;
  for (int32_t i = 0; i < 26; ++i) {
    const int32_t lower = 'a' + i, upper = 'A' + i;
    const int32_t lowerGlyph = font.GlyphIndexByCodepoint(lower);
    const int32_t upperGlyph = font.GlyphIndexByCodepoint(upper);
    // Both indices were read before anything is added, so at most one of the two conditions holds.
    if (lowerGlyph >= 0 && upperGlyph < 0) font.AddCharacter(upper, lowerGlyph);
    if (upperGlyph >= 0 && lowerGlyph < 0) font.AddCharacter(lower, upperGlyph);
  }
}

}  // namespace glyphtide
