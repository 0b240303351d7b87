/*
 * Decides whether two glyphs kern alike on one side, so that a caller can find a class for a
 * glyph. IsSimilarGlyph reads the kern values of both glyphs against the same partner characters
 * and judges the differences twice: singly by size, then together by their spread around the mean.
 * The left and right wrappers fix the side, and the two class searches use them to compare the
 * glyph with a class's primary glyph, in list order.
 */
#include <cmath>
#include <cstdlib>

#include "container/font_container.h"
#include "container/glyph_layer_kinds.h"
#include "fontdata/unicode_names.h"
#include "handwriting/optical_metrics.h"
#include "layout/model/glyph_class.h"

namespace glyphtide {

namespace {

// The largest difference of one pair value, and the largest spread of all.
constexpr double kMaxPairDifference = 0.025;
// Both limits are fractions of the em: at 1000 units per em a single pair may differ by up to 25
// units, and the standard deviation must stay below 10.
constexpr double kMaxSpread = 0.01;

}  // namespace

bool TOpticalMetrics::IsSimilarGlyph(TGlyphContainer& aGlyph1, TGlyphContainer& aGlyph2, const TCharList& aChars,
                                     bool aRequireSameBearings, TSide aSide) {
  TGlyphLayerMaster* layer1 = MasterLayer(aGlyph1);
  TGlyphLayerMaster* layer2 = MasterLayer(aGlyph2);
  if (!layer1 || !layer2) return false;
  // A glyph on the left of a pair meets its partner with its right edge, so side left compares the
  // right bearings and side right the left ones.
  if (aRequireSameBearings) {
    const bool same = aSide == TSide::sdLeft ? layer1->Metrics().IntValueRSB() == layer2->Metrics().IntValueRSB()
                                             : layer1->Metrics().IntValueLSB() == layer2->Metrics().IntValueLSB();
    if (!same) return false;
  }
  const int32_t c1 = aGlyph1.FirstCodePoint();
  const int32_t c2 = aGlyph2.FirstCodePoint();
  if (!SameGeneralCategory(c1, c2)) return false;
  const double unitsPerEm = UnitsPerEm();
  std::vector<int32_t> differences;
  differences.reserve(aChars.size());
  int64_t sum = 0;
  for (const int32_t r : aChars) {
    const TKernPair* p1 = aSide == TSide::sdLeft ? KernValueOfChars(c1, r) : KernValueOfChars(r, c1);
    const TKernPair* p2 = aSide == TSide::sdLeft ? KernValueOfChars(c2, r) : KernValueOfChars(r, c2);
    // A partner counts when both glyphs have a found value for it. If no partner is left, the
    // answer below is false, as there is no evidence of likeness.
    if (!p1 || !p2 || !p1->Found || !p2->Found) continue;
    const int32_t d = p1->Value - p2->Value;
    if (std::abs(d) > kMaxPairDifference * unitsPerEm) return false;
    sum += d;
    differences.push_back(d);
  }
  if (differences.empty()) return false;
  const int64_t count = static_cast<int64_t>(differences.size());
  const int64_t mean = sum / count;
  double squares = 0;
  // Measuring from the mean lets a constant offset pass: differences of 10, 12 and 14 have mean 12
  // and a spread of about 1.6, well under 10.
  for (const int32_t d : differences) squares += static_cast<double>(d - mean) * static_cast<double>(d - mean);
  return std::sqrt(squares / static_cast<double>(count)) < kMaxSpread * unitsPerEm;
}

bool TOpticalMetrics::IsSimilarGlyphLeft(TGlyphContainer& aGlyph1, TGlyphContainer& aGlyph2, const TCharList& aChars,
                                         bool aRequireSameBearings) {
  return IsSimilarGlyph(aGlyph1, aGlyph2, aChars, aRequireSameBearings, TSide::sdLeft);
}

bool TOpticalMetrics::IsSimilarGlyphRight(TGlyphContainer& aGlyph1, TGlyphContainer& aGlyph2, const TCharList& aChars,
                                          bool aRequireSameBearings) {
  return IsSimilarGlyph(aGlyph1, aGlyph2, aChars, aRequireSameBearings, TSide::sdRight);
}

TGlyphClass* TOpticalMetrics::FindMatchingGlyphClassLeft(const TGlyphClassWorkList& aGlyphClasses,
                                                         TGlyphContainer& aGlyph, const TCharList& aChars,
                                                         bool aRequireSameBearings) {
  // The first match wins, so the order of the list matters. The emptiness test has to precede the
  // use of PrimaryGlyph(). The returned class stays owned by the list.
  for (const std::unique_ptr<TGlyphClass>& glyphClass : aGlyphClasses)
    if (!glyphClass->Glyphs().Empty() &&
        IsSimilarGlyphLeft(*glyphClass->PrimaryGlyph(), aGlyph, aChars, aRequireSameBearings))
      return glyphClass.get();
  return nullptr;
}

TGlyphClass* TOpticalMetrics::FindMatchingGlyphClassRight(const TGlyphClassWorkList& aGlyphClasses,
                                                          TGlyphContainer& aGlyph, const TCharList& aChars,
                                                          bool aRequireSameBearings) {
  for (const std::unique_ptr<TGlyphClass>& glyphClass : aGlyphClasses)
    if (!glyphClass->Glyphs().Empty() &&
        IsSimilarGlyphRight(*glyphClass->PrimaryGlyph(), aGlyph, aChars, aRequireSameBearings))
      return glyphClass.get();
  return nullptr;
}

}  // namespace glyphtide
