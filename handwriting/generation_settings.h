// The settings a template-to-font run and its finishing stages read, taken
// as a snapshot when the run is made, so that the run depends on no global
// object.
#pragma once

#include <cstdint>

#include "foundation/exceptions.h"
#include "foundation/text.h"

namespace glyphtide {

struct TGenerationSettings {
  static constexpr double kMinScale = 50.0;
  static constexpr double kMaxScale = 200.0;

  double FontGenerationScale = 100.0;  // percent of the traced glyph size
  bool IncludePredefinedMiacriticalMarks = true;
  int32_t NumberOfStoredFonts = 0;
  TText FontTrademark;
  TText FontDesigner;
  TText FontDesignerLink;
  TText FontLicenseAgreement;
  TText FontLicenseAgreementLink;

  // The scale within what the options dialog offers; a value that is no
  // number gives 100.
  double ClampedScale() const;
};

}  // namespace glyphtide
