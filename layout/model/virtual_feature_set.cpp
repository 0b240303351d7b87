/*
 * Builds a feature set that borrows its lookups and glyph classes, so destroying it frees neither,
 * and that ignores assignment.
 */
#include "layout/model/virtual_feature_set.h"

#include "layout/model/feature_set_lookup.h"
#include "layout/model/glyph_class_list.h"

namespace glyphtide {

TVirtualOpenTypeFeatureSet::TVirtualOpenTypeFeatureSet(TFontContainer* aFontContainer)
    : TOpenTypeFeatureSet(aFontContainer) {
  Lookups().SetOwnsObjects(false);
  GlyphClasses().SetOwnsObjects(false);
}

void TVirtualOpenTypeFeatureSet::AssignTL14(TOpenTypeFeatureSet& /*aSource*/) {}

}  // namespace glyphtide
