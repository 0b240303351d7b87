/*
 * Walks from a feature set to its font container and on to the container's masters and axes,
 * passing a missing set or container on as null.
 */
#include "layout/model/master_layer_list.h"

#include "container/font_container.h"
#include "layout/model/feature_set.h"
#include "variations/font_masters.h"

namespace glyphtide {

TFontMasters* FeatureSetFontMasters(const TOpenTypeFeatureSet* aFeatureSet) {
  TFontContainer* font = aFeatureSet != nullptr ? aFeatureSet->FontContainer() : nullptr;
  return font != nullptr ? &font->FontMasters() : nullptr;
}

TVariationAxes* FeatureSetVariationAxes(const TOpenTypeFeatureSet* aFeatureSet) {
  TFontContainer* font = aFeatureSet != nullptr ? aFeatureSet->FontContainer() : nullptr;
  return font != nullptr ? &font->VariationAxes() : nullptr;
}

TFontMaster& FeatureSetDefaultMaster(const TOpenTypeFeatureSet* aFeatureSet) {
  TFontMasters* masters = FeatureSetFontMasters(aFeatureSet);
  // Both nulls end in the same error, and the dereference below relies on RaiseError not
  // returning.
  if (masters == nullptr || masters->DefaultMaster() == nullptr)
    TOpenTypeFeatureSet::RaiseError(u"Per-master layout values need the font's default master");
  return *masters->DefaultMaster();
}

}  // namespace glyphtide
