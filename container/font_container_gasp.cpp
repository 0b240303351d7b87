/*
 * Generates gasp ranges for a font that has none and fits them to its primary masters' metrics.
 */
#include "container/font_container.h"

namespace glyphtide {

void TFontContainer::UpdateGasp() {
  if (fGaspRanges->Count() > 0) return;
  fGaspRanges->Generate(400);
  for (int32_t i = 0; i < fFontMasters->Count(); ++i) {
    TFontMaster& master = (*fFontMasters)[i];
    if (master.IsPrimary()) fGaspRanges->UpdateMetrics(master.Metrics());
  }
}

}  // namespace glyphtide
