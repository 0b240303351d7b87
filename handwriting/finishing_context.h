// What every finishing stage of a generation is called with: the font
// being made, the template it comes from, the cell filter, the settings
// snapshot, a progress sink and the run's stop flag. The template-to-font
// thread builds one; tests build one without pages.
#pragma once

#include <cstdint>
#include <functional>

#include "handwriting/generation_settings.h"

namespace glyphtide {

class TFontContainer;
class TFontTemplate;

struct TFinishingContext {
  TFontContainer& Font;
  const TFontTemplate& Template;
  int32_t Filter = 0;  // the cell filter, TSmoothType's value 0..3
  TGenerationSettings Settings;
  // Percentages 0..100 of the stage that reports them; may be empty.
  std::function<void(int32_t aPercent)> Progress;
  // True once the run is to stop (terminated or in error); may be empty.
  std::function<bool()> Stopped;

  bool IsStopped() const { return Stopped && Stopped(); }
  void ReportProgress(int32_t aPercent) const {
    if (Progress) Progress(aPercent);
  }
};

}  // namespace glyphtide
