// The stages after the pages of a generation, over the post-processing and
// the naming of generated fonts, in the form the template-to-font thread
// calls them.
#pragma once

#include <functional>

#include "handwriting/finishing_context.h"
#include "handwriting/generated_font_naming.h"
#include "handwriting/generation_settings.h"
#include "handwriting/glyph_post_processing.h"
#include "handwriting/template_to_font_thread.h"

namespace glyphtide {

class TGenerationFinishing : public IGenerationFinishing {
 public:
  // aStopped: true once the run is to stop (may be empty); the optical
  // spacing checks it.
  TGenerationFinishing(TFontContainer& aFontContainer, const TFontTemplate& aFontTemplate,
                       const TGenerationSettings& aSettings, std::function<bool()> aStopped = {});

  // For replacing the accent font, the clock or the edition.
  TGlyphPostProcessing& PostProcessing() { return fPostProcessing; }
  TGeneratedFontNaming& Naming() { return fNaming; }

  void RemoveUnwantedSpots() override;
  void OptimizeOutlines(TSmoothType aFilter) override;
  void AddMissingLetterCase() override;
  void AddDerivedCharacters() override;
  void SetNamingAndStyle(TTextView aFontName, TFontSubfamilyStyle aStyle, TTextView aCopyright) override;
  // Optical side bearings, then the space's advance from the letters'.
  void CalculateFontMetrics(const std::function<void(int32_t aPercent)>& aProgress) override;
  void SetRangesAndVendor() override;

 private:
  TFinishingContext fContext;
  TGlyphPostProcessing fPostProcessing;
  TGeneratedFontNaming fNaming;
  std::function<void(int32_t)> fMetricsProgress;
};

// The snapshot the finishing stages read: the run's, with the scale clamped.
TGenerationSettings FinishingSettingsOf(const TGenerationSettings& aSettings);

}  // namespace glyphtide
