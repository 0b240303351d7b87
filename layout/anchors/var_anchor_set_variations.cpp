// The deltas of a set's anchors across the masters, as rows of the font's
// item variation store (Anchor and CaretValue format 3).
#include "container/font_container.h"
#include "layout/anchors/glyph_anchors.h"
#include "layout/model/anchor_variation_interpolator.h"
#include "layout/model/feature_set.h"
#include "variations/item_variation_store.h"

namespace glyphtide {

TAnchorVarRecords TVarAnchorSet::StoreVariations(int32_t aIndex, bool aWithY, TTextView aTableName) const {
  TAnchorVarRecords records;
  // One layer (the default master's) varies nothing.
  if (fAnchorsLayers->Count() < 2) return records;
  TOpenTypeFeatureSet* set = fAnchorsLayers->FeatureSet();
  TFontContainer* font = set != nullptr ? set->FontContainer() : nullptr;
  if (font == nullptr) return records;
  TAnchorLayerInterpolator interpolator(fAnchorsLayers->VariationAxes(), *fAnchorsLayers);
  interpolator.Prepare();
  TItemVariationStore& store = font->ItemVariationStore();
  records.X = store.StoreAnchorVar(interpolator.AnchorVariationHeaders(), aIndex, true, aTableName);
  if (aWithY) records.Y = store.StoreAnchorVar(interpolator.AnchorVariationHeaders(), aIndex, false, aTableName);
  return records;
}

}  // namespace glyphtide
