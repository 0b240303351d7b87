/*
 * Turns measured optical adjustments into the kerning to store, judged against the way stems stand
 * beside stems. Calibrate has to run first: from the reference letters it derives a median stem
 * offset and the smallest stem ink gap, which the other methods only read. Adjustment subtracts
 * the offset, then lets MostOpening bound a positive result and LeastAdjustment any other. Rasters
 * come from the engine, and distances counted in pixels are divided by its scale factor to become
 * font units.
 */
#include "handwriting/kerning_calibration.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <limits>
#include <unordered_map>
#include <vector>

#include "container/font_container.h"
#include "container/glyph_container.h"
#include "handwriting/character_raster.h"
#include "handwriting/optical_metrics.h"
#include "outline/outline_metrics.h"

namespace glyphtide {

namespace {

// Pixels kept between an opened pair's ink and the closest stem pair's.
constexpr double kOpeningMarginPixels = 2;

// The basic letters whose left or right side is a stem as the letter is
// written, in print or by hand: the sides the spacing is made for.
constexpr std::u16string_view kStemLeft = u"BDEFHIKLMNPRbhiklmnpru";
// Membership is per side: b stands only in the left list and d only in this one, so "db" is a stem
// pair and "bd" is not.
constexpr std::u16string_view kStemRight = u"HIMNdhilmnqu";

// Any of the glyph's characters: a glyph drawn for one case may serve the
// other too, and then it has the shape of the one it was drawn for.
bool OneOf(std::u16string_view aLetters, const TGlyphContainer& aGlyph) {
  // The bound of 0x80 has to come before the cast: 0x10041 cut to 16 bits would be 0x41 and pass
  // for an A.
  for (const int32_t cp : aGlyph.CodePoints())
    if (cp > 0 && cp < 0x80 && aLetters.find(char16_t(cp)) != std::u16string_view::npos) return true;
  return false;
}

// The glyph's first character is punctuation.
bool Punctuation(const TGlyphContainer& aGlyph) { return IsSpacedPunctuation(aGlyph.FirstCodePoint()); }

// Sorts its own copy and needs at least one value; Calibrate checks for that. An even count
// averages the middle two: -4, 2, 6, 10 gives 4.
double Median(std::vector<double> aValues) {
  std::sort(aValues.begin(), aValues.end());
  const size_t n = aValues.size();
  return n % 2 == 1 ? aValues[n / 2] : (aValues[n / 2 - 1] + aValues[n / 2]) / 2;
}

}  // namespace

// Digits lie between the two ASCII ranges and stay out, as do the space and the square brackets.
bool IsSpacedPunctuation(int32_t aCodePoint) {
  return (aCodePoint >= 0x21 && aCodePoint <= 0x2F) || (aCodePoint >= 0x3A && aCodePoint <= 0x40) ||
         aCodePoint == 0xA9 || aCodePoint == 0x20AC;
}

// BuildChar has to precede the lookup. The result can be null, which InkGap and LeastAdjustment
// check for.
TCharacterRaster* TKerningCalibration::Raster(TGlyphContainer& aGlyph) {
  fEngine.BuildChar(aGlyph.GlyphIndex());
  return fEngine.FindRaster(aGlyph.GlyphIndex());
}

bool TKerningCalibration::StraightLeft(const TGlyphContainer& aGlyph) const {
  return OneOf(kStemLeft, aGlyph);
}

bool TKerningCalibration::StraightRight(const TGlyphContainer& aGlyph) const {
  return OneOf(kStemRight, aGlyph);
}

void TKerningCalibration::Calibrate(const TCharList& aReferences) {
  TFontContainer& font = fEngine.FontContainer();
  std::vector<TGlyphContainer*> glyphs;
  for (const int32_t cp : aReferences) {
    TGlyphContainer* glyph = nullptr;
    // Glyphs without default metrics are dropped here because the loops below read both bearings
    // unchecked.
    if (font.GlyphByCodepoint(cp, glyph) && glyph->DefaultMetrics() != nullptr) glyphs.push_back(glyph);
  }
  std::vector<double> offsets;
  fStemInkGap = -1;
  for (TGlyphContainer* left : glyphs) {
    if (!StraightRight(*left)) continue;
    for (TGlyphContainer* right : glyphs) {
      if (!StraightLeft(*right)) continue;
      const TKernPair* pair = fEngine.KernValueOfChars(left->FirstCodePoint(), right->FirstCodePoint());
      if (pair == nullptr || !pair->Found) continue;
      offsets.push_back(double(pair->Value) - left->DefaultMetrics()->IntValueRSB() -
                        right->DefaultMetrics()->IntValueLSB());
      const double gap = InkGap(*left, *right);
      if (gap >= 0 && (fStemInkGap < 0 || gap < fStemInkGap)) fStemInkGap = gap;
    }
  }
  // Without a measured stem pair the offset is 0 and the ink gap stays -1, which makes MostOpening
  // refuse to open any pair.
  fStemOffset = offsets.empty() ? 0 : std::llround(Median(offsets));
}

// Works row by row on the facing edges. Each side adds its distance from its own extreme edge:
// with edges at 50 and 3, a row at 47 and 5 gives 3 + 2 = 5 pixels. The smallest row sum, in font
// units, plus both bearings is the gap.
double TKerningCalibration::InkGap(TGlyphContainer& aLeft, TGlyphContainer& aRight) {
  TCharacterRaster* left = Raster(aLeft);
  TCharacterRaster* right = Raster(aRight);
  const TOutlineMetrics* leftMetrics = aLeft.DefaultMetrics();
  const TOutlineMetrics* rightMetrics = aRight.DefaultMetrics();
  if (!left || !right || !leftMetrics || !rightMetrics) return -1;
  int32_t leftEdge = std::numeric_limits<int32_t>::min(), rightEdge = std::numeric_limits<int32_t>::max();
  std::unordered_map<int32_t, int32_t> rightRows;
  for (const TEdgeInfo& e : left->SideCoordinatesRight()) leftEdge = std::max(leftEdge, e.Coordinate.X);
  for (const TEdgeInfo& e : right->SideCoordinatesLeft()) {
    rightEdge = std::min(rightEdge, e.Coordinate.X);
    rightRows.emplace(e.Coordinate.Y, e.Coordinate.X);
  }
  double nearest = -1;
  for (const TEdgeInfo& e : left->SideCoordinatesRight()) {
    const auto row = rightRows.find(e.Coordinate.Y);
    if (row == rightRows.end()) continue;
    const double pixels = double(leftEdge - e.Coordinate.X) + double(row->second - rightEdge);
    if (nearest < 0 || pixels < nearest) nearest = pixels;
  }
  if (nearest < 0) return -1;
  return nearest / fEngine.ScaleFactor() + leftMetrics->IntValueRSB() + rightMetrics->IntValueLSB();
}

// With a stem gap of 140, a pair gap of 100 and 0.1 pixels per unit, the margin is 20 units and
// the pair may open by 20.
int64_t TKerningCalibration::MostOpening(TGlyphContainer& aLeft, TGlyphContainer& aRight) {
  if (fStemInkGap < 0) return 0;
  const double gap = InkGap(aLeft, aRight);
  if (gap < 0) return 0;
  const double room = fStemInkGap - gap - kOpeningMarginPixels / fEngine.ScaleFactor();
  return room > 0 ? int64_t(std::floor(room)) : 0;
}

// For a mark 61 wide and bearings of 20 and 30 the limit is -30 - 50 = -80, which leaves the ink
// boxes overlapping by 30. Between two marks the narrower one decides.
int64_t TKerningCalibration::LeastAdjustment(TGlyphContainer& aLeft, TGlyphContainer& aRight) {
  constexpr int64_t kNoLimit = std::numeric_limits<int64_t>::min();
  const bool leftMark = Punctuation(aLeft), rightMark = Punctuation(aRight);
  if (!leftMark && !rightMark) return kNoLimit;
  const TCharacterRaster* left = Raster(aLeft);
  const TCharacterRaster* right = Raster(aRight);
  const TOutlineMetrics* leftMetrics = aLeft.DefaultMetrics();
  const TOutlineMetrics* rightMetrics = aRight.DefaultMetrics();
  if (!left || !right || !leftMetrics || !rightMetrics) return kNoLimit;
  double markWidth = std::numeric_limits<double>::infinity();
  if (leftMark) markWidth = left->OutlineWidth();
  if (rightMark) markWidth = std::min(markWidth, right->OutlineWidth());
  // The ink boxes' gap is the adjustment plus the two facing bearings; a
  // mark the spacing already sets deeper stays where it is.
  const int64_t least = int64_t(std::ceil(-markWidth / 2)) - leftMetrics->IntValueRSB() - rightMetrics->IntValueLSB();
  return std::min<int64_t>(least, 0);
}

// With a stem offset of -6, a measured -40 becomes -34 before the limits apply.
int64_t TKerningCalibration::Adjustment(TGlyphContainer& aLeft, TGlyphContainer& aRight, int64_t aMeasured) {
  if (StraightRight(aLeft) && StraightLeft(aRight)) return 0;
  const int64_t value = aMeasured - fStemOffset;
  return value > 0 ? std::min(value, MostOpening(aLeft, aRight)) : std::max(value, LeastAdjustment(aLeft, aRight));
}

}  // namespace glyphtide
