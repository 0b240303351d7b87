/*
 * Runs optical kerning over a font's default master and installs the result as its kerning lookup.
 * AddKerning sets up an engine, has the job fill a lookup that is still outside the font's list,
 * and installs it only when the job reports completion. A stop or an exception therefore leaves
 * the previous kerning lookup in place.
 */
#include "handwriting/add_kerning.h"

#include "container/font_container.h"
#include "layout/lookups/gpos_pair_lookup.h"
#include "layout/model/feature_set.h"
#include "layout/model/feature_set_lookup.h"
#include "layout/model/ot_tag.h"
#include "variations/font_masters.h"

namespace glyphtide {

void ConfigureKerningEngine(TOpticalMetrics& aEngine, const TAddKerningSettings& aSettings) {
  // Dividing by 100.0 keeps the fraction: 25 gives 0.25, where integer division would give 0.
  aEngine.SetUpemPerc(aSettings.SpacingFactor / 100.0);
  aEngine.SetFaultFactor1(aSettings.SpacingFactor);
  aEngine.Figures = 0;
  aEngine.ExcludeLowerUpper = aSettings.ExcludeLowerUpper;
  aEngine.ExcludeLowerLower = aSettings.ExcludeLowerLower;
  aEngine.UseBaseGlyphMetrics = aSettings.UseBaseGlyphMetrics;
  aEngine.TrimValue = aSettings.TrimValue;
}

std::unique_ptr<TGPOSPairLookup> NewKerningLookup(TFontContainer& aFont) {
  auto lookup = std::make_unique<TGPOSPairLookup>(&GetFontFeatureSet(aFont));
  lookup->AddSubTable();
  lookup->SetName(TText(kKerningLookupName));
  return lookup;
}

void InstallKerningLookup(TFontContainer& aFont, std::unique_ptr<TGPOSPairLookup> aLookup) {
  TOpenTypeFeatureSet& set = GetFontFeatureSet(aFont);
  // The old lookup goes first because deletion is by name and the new one bears the same name.
  set.DeleteLookup(kKerningLookupName);
  // Taken before the move, which leaves aLookup null.
  TGPOSPairLookup* lookup = aLookup.get();
  set.Lookups().Add(std::move(aLookup));
  set.AddLookupToFeature(TOpenTypeScriptTag(OTSignature("latn")), TOpenTypeFeatureTagRec(OTSignature("kern")), lookup,
                         false);
}

bool AddKerning(TFontContainer& aFont, const TAddKerningSettings& aSettings,
                TOpticalKerningThread::TProgressSink aProgress, TOpticalKerningThread::TStopQuery aStopped,
                TOpticalKerningFigures* aFigures) {
  TOpticalMetrics engine(aFont, *aFont.FontMasters().DefaultMaster());
  ConfigureKerningEngine(engine, aSettings);
  std::unique_ptr<TGPOSPairLookup> lookup = NewKerningLookup(aFont);
  TOpticalKerningThread job;
  job.PerformOnExistingLookup = false;
  // The job only borrows the lookup and the engine; both are declared before it and so outlive it.
  job.Lookup = lookup.get();
  job.OpticalMetrics = &engine;
  aFont.BeginUpdate();
  bool done = false;
  try {
    done = job.ExecuteByGlyphtide(std::move(aProgress), std::move(aStopped));
  } catch (...) {
    // Closes the update bracket on the failure path too, so BeginUpdate stays balanced.
    aFont.EndUpdate();
    throw;
  }
  aFont.EndUpdate();
  // Figures are handed over even after a stop, so the caller must look at the return value as
  // well.
  if (aFigures != nullptr) *aFigures = job.Figures();
  if (done) InstallKerningLookup(aFont, std::move(lookup));
  return done;
}

}  // namespace glyphtide
