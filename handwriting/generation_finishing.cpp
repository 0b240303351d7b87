/*
 * Runs the stages that follow the pages by handing each one to the post-processing or to the
 * naming. The post-processing works on the context held here, with the font, the template, the
 * clamped settings, the filter and the stop check; the naming gets what it needs as arguments. The
 * filter is put into the context just before the outlines are optimized.
 */
#include "handwriting/generation_finishing.h"

#include "container/font_container.h"
#include "handwriting/font_template.h"

namespace glyphtide {

// Works on a copy, so the run's own settings keep their scale: 500 there becomes 200 here.
TGenerationSettings FinishingSettingsOf(const TGenerationSettings& aSettings) {
  TGenerationSettings s = aSettings;
  s.FontGenerationScale = aSettings.ClampedScale();
  return s;
}

// fPostProcessing takes fContext by reference, so fContext must stay declared before it.
TGenerationFinishing::TGenerationFinishing(TFontContainer& aFontContainer, const TFontTemplate& aFontTemplate,
                                           const TGenerationSettings& aSettings, std::function<bool()> aStopped)
    : fContext{aFontContainer, aFontTemplate, stNone, FinishingSettingsOf(aSettings), {}, std::move(aStopped)},
      fPostProcessing(fContext) {
  // The lambda holds this, so the object must stay at its address. Progress is dropped while
  // fMetricsProgress is empty.
  fContext.Progress = [this](int32_t aPercent) {
    if (fMetricsProgress) fMetricsProgress(aPercent);
  };
}

void TGenerationFinishing::RemoveUnwantedSpots() { fPostProcessing.RemoveUnwantedSpots(); }

void TGenerationFinishing::OptimizeOutlines(TSmoothType aFilter) {
  fContext.Filter = aFilter;
  fPostProcessing.OptimizeOutlines();
}

void TGenerationFinishing::AddMissingLetterCase() { fPostProcessing.FillMissingCase(); }

void TGenerationFinishing::AddDerivedCharacters() { fPostProcessing.AddDerivedCharacters(); }

void TGenerationFinishing::SetNamingAndStyle(TTextView aFontName, TFontSubfamilyStyle aStyle, TTextView aCopyright) {
  TFontContainer& font = fContext.Font;
  font.SortGlyphs(gsbCodepoint);
  fNaming.SetNamingFields(font, aFontName, aStyle, aCopyright, fContext.Settings);
  TGeneratedFontNaming::SetStyleAttributes(font, aStyle, fContext.Template.IsSymbol);
  // The export derives fsSelection from the instance's style name.
  const TText styleWord = TGeneratedFontNaming::StyleWord(aStyle);
  // An empty style word leaves the instance's name as it is.
  if (!styleWord.empty()) font.GetDefaultVarInstance().StyleName().SetDefaultName(styleWord);
  if (fContext.Template.Signature()) fPostProcessing.FitSignatureGlyph();
  font.PerformMetricsCapx();
  font.PerformMetricsHorizontal();
}

void TGenerationFinishing::CalculateFontMetrics(const std::function<void(int32_t aPercent)>& aProgress) {
  fMetricsProgress = aProgress;
  fPostProcessing.CalculateFontMetrics();
  fMetricsProgress = nullptr;
  // The space is derived from the letters' metrics, so it comes after them and is skipped when a
  // stop may have left them incomplete.
  if (!fContext.IsStopped()) fPostProcessing.AdjustSpaceAdvance();
}

void TGenerationFinishing::SetRangesAndVendor() { fNaming.SetRangesAndVendor(fContext.Font, fContext.Template); }

}  // namespace glyphtide
