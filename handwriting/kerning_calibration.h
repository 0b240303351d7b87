// How the kerning job reads the spacing it kerns. The side bearings come
// from averages over many partners, so even pairs of two straight stems
// measure a gap other than the one the bearings give them; those pairs are
// the spacing's own (its reference), and kerning them would only undo it.
// So: pairs whose facing sides are both stems (by the letter: H, n, l ...)
// get no kerning; every other
// pair is measured against the gap the spacing actually gives its stem
// pairs (the median adjustment of the reference letters' stem pairs); and
// no pair opens unless its ink comes closer than in the closest stem pair,
// and then only until it does not. A punctuation mark tucks under a
// letter's overhang by at most half its own ink width: the optical measure
// sees only the rows nearest the mark, not the overhang above or below it,
// and would slide the mark under it until the mark nears the stem.
#pragma once

#include <cstdint>

#include "handwriting/char_metrics.h"

namespace glyphtide {

class TCharacterRaster;
class TGlyphContainer;
class TOpticalMetrics;

// The punctuation the spacing spaces against the letters.
bool IsSpacedPunctuation(int32_t aCodePoint);

class TKerningCalibration {
 public:
  explicit TKerningCalibration(TOpticalMetrics& aEngine) : fEngine(aEngine) {}

  // From the measured pairs of the reference letters (their rasters and
  // pairs come from the engine's caches).
  void Calibrate(const TCharList& aReferences);

  // The adjustment to store for a pair of glyphs whose measured adjustment
  // (optical gap less the facing side bearings) is aMeasured.
  int64_t Adjustment(TGlyphContainer& aLeft, TGlyphContainer& aRight, int64_t aMeasured);
  // The most a pair of these glyphs may open: how much nearer than the
  // closest stem pair their ink comes, never below 0.
  int64_t MostOpening(TGlyphContainer& aLeft, TGlyphContainer& aRight);
  // The most a pair of these glyphs may tighten, as the least adjustment:
  // a punctuation mark's ink box keeps half its width clear of the other
  // glyph's (never above 0); the lowest int64_t when neither is punctuation.
  int64_t LeastAdjustment(TGlyphContainer& aLeft, TGlyphContainer& aRight);

  // The letter's side is a stem.
  bool StraightRight(const TGlyphContainer& aGlyph) const;
  bool StraightLeft(const TGlyphContainer& aGlyph) const;
  int64_t StemOffset() const { return fStemOffset; }
  // The nearest horizontal ink distance of the two glyphs set at their side
  // bearings, in font units; -1 when no pixel row holds ink of both.
  double InkGap(TGlyphContainer& aLeft, TGlyphContainer& aRight);

 private:
  TCharacterRaster* Raster(TGlyphContainer& aGlyph);

  TOpticalMetrics& fEngine;
  int64_t fStemOffset = 0;
  double fStemInkGap = -1;
};

}  // namespace glyphtide
