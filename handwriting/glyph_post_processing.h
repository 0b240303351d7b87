// Clean-up and completion of traced glyphs, run by the template-to-font
// thread after the pages in this order: spot removal, outline
// simplification, the missing letter case, accents and derived
// punctuation, (after naming) the signature, then optical side bearings.
// Every operation works on the default-master layer of the glyphs.
//
// Sections: glyph_post_processing.cpp (stroke size, spots, side bearings,
// simplification, case), derived_characters.cpp (accents, bullets,
// ellipsis, quotes, signature, scaling and moving), font_metrics_stage.cpp
// (optical side bearings and the space advance).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

#include "handwriting/finishing_context.h"

namespace glyphtide {

class TFontContainer;

class TGlyphPostProcessing {
 public:
  static constexpr int32_t kInitialLSB = 60;
  static constexpr int32_t kInitialRSB = 80;
  static constexpr std::array<char16_t, 4> kStrokeReferenceLetters = {u'f', u'C', u'm', u'Z'};
  static constexpr std::array<int32_t, 12> kAccentCodepoints = {0x0060, 0x00B4, 0x02C6, 0x02DC, 0x00A8, 0x02DA,
                                                                0x02DB, 0x00B8, 0x02D8, 0x02C7, 0x02DD, 0x02D9};
  static constexpr int32_t kAccentFontUnitsPerEm = 2048;
  static constexpr double kEllipsisRotation = 0.5235987755982988;  // 30 degrees

  // Fills an empty font with the accent font; the default reads the
  // embedded "accents.ttf".
  using TAccentFontLoader = std::function<void(TFontContainer& aAccentFont)>;

  explicit TGlyphPostProcessing(TFinishingContext& aContext);

  TFinishingContext& Context() const { return fContext; }
  TAccentFontLoader AccentFontLoader;

  // --- glyph_post_processing.cpp
  // Stroke thickness in font units by erosion, -1 for a box 2 units wide or less.
  int32_t MeasureStrokeSize(int32_t aGlyphIndex) const;
  void RemoveSmallDistantContours(int32_t aGlyphIndex, double aSize, double aDistance);
  void RemoveUnwantedSpots();
  void InitialSideBearings();
  void OptimizeOutlines();
  void FillMissingCase();
  // The simplification tolerance of a filter; 0 skips.
  static double OptimizeTolerance(int32_t aFilter);

  // --- derived_characters.cpp
  void AddDerivedCharacters();
  void FitSignatureGlyph();
  // aAbout 0: the origin; 1: the centre of the ink box.
  void ScaleGlyphOutline(int32_t aGlyphIndex, double aScaleX, double aScaleY, int32_t aAbout);
  void MoveGlyphOutline(int32_t aGlyphIndex, double aDiffX, double aDiffY);

  // --- font_metrics_stage.cpp
  // Optical side bearings of the whole font (60/80 only for symbol fonts).
  void CalculateFontMetrics();
  // Raises the space's advance to round(0.725 V), V the average advance of
  // the lower-case letters (else the capitals), then caps it at
  // round(0.8 units per em); nothing without a mapped space or letters.
  void AdjustSpaceAdvance();

 private:
  void AddAccents(int32_t aCapHeight, int32_t axHeight);
  void AddEllipsis();
  void MapAlias(int32_t aSource, int32_t aCodepoint);
  bool SymbolTemplate() const;

  TFinishingContext& fContext;
};

}  // namespace glyphtide
