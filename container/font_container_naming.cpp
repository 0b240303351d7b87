/*
 * Tells whether the font is variable, finds the instance at its default master, and builds a
 * display name from both.
 */
#include "container/font_container.h"

namespace glyphtide {

bool TFontContainer::IsVariable() const { return fVariationAxes->Used() > 0; }

TVarInstance& TFontContainer::GetDefaultVarInstance() const {
  const TFontMaster* master = fFontMasters->DefaultMaster();
  TVarInstance* instance = nullptr;
  if (master != nullptr && fVarInstances->FindByCoordinates(master->Coordinates(), instance)) return *instance;
  return fVarInstances->Dummy();
}

TText TFontContainer::DisplayName() const {
  TText name = Trim(fGlobalMetrics->FontName().DefaultName());
  if (!IsVariable()) {
    const TText style = GetDefaultVarInstance().StyleName().DefaultName();
    // Only a static font adds its style, and "Regular" is left out.
    if (style != u"Regular") name += u" " + Trim(style);
  }
  return name.empty() ? TText(u"Font") : name;
}

}  // namespace glyphtide
