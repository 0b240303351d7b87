// Add Kerning as the main window runs it: an engine on the default master
// set from the kerning settings, a new pair lookup "latn_kern" for the
// optical kerning job, and on success that lookup in place of the previous
// one under feature 'kern' of script 'latn'. The shell runs the job behind
// its progress dialog; the headless road runs it in the caller's thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "handwriting/optical_kerning_thread.h"

namespace glyphtide {

class TFontContainer;
class TGPOSPairLookup;
class TOpticalMetrics;

inline constexpr TTextView kKerningLookupName = u"latn_kern";

struct TAddKerningSettings {
  int32_t SpacingFactor = 25;
  bool ExcludeLowerUpper = true;
  bool ExcludeLowerLower = false;
  bool UseBaseGlyphMetrics = true;
  int32_t TrimValue = 20;
};

// UpemPerc factor / 100, FaultFactor1 factor, no digits, and the exclusions.
void ConfigureKerningEngine(TOpticalMetrics& aEngine, const TAddKerningSettings& aSettings);
// A pair lookup of the font's feature set with one subtable, named
// "latn_kern", not yet in the lookup list.
std::unique_ptr<TGPOSPairLookup> NewKerningLookup(TFontContainer& aFont);
// Deletes the set's lookup "latn_kern", appends aLookup and adds it to
// feature 'kern' of script 'latn'.
void InstallKerningLookup(TFontContainer& aFont, std::unique_ptr<TGPOSPairLookup> aLookup);

// The whole command in the caller's thread, inside an update bracket of the
// font. False when stopped: the font is left as it was.
bool AddKerning(TFontContainer& aFont, const TAddKerningSettings& aSettings,
                TOpticalKerningThread::TProgressSink aProgress = {}, TOpticalKerningThread::TStopQuery aStopped = {},
                TOpticalKerningFigures* aFigures = nullptr);

}  // namespace glyphtide
