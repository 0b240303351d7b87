// What the finishing stages of a generation read of the program's
// settings, taken as a snapshot so that the stages depend on no global
// object; the template-to-font thread fills it from its own snapshot.
#pragma once

#include <cstdint>

#include "foundation/text.h"

namespace glyphtide {

struct TFinishingSettings {
  double FontGenerationScale = 100.0;  // percent; scales the imported accents
  bool IncludePredefinedMiacriticalMarks = true;
  int32_t NumberOfStoredFonts = 0;
  TText FontTrademark;
  TText FontDesigner;
  TText FontDesignerLink;
  TText FontLicenseAgreement;
  TText FontLicenseAgreementLink;
};

}  // namespace glyphtide
