/*
 * Builds the texts shown for explorer items and prunes groups with nothing left to show; a missing
 * class gives an empty name and a missing layer the text of a default value.
 */
#include "layout/model/explorer_items.h"

#include "foundation/format.h"
#include "layout/model/glyph_class.h"
#include "layout/model/gpos_value_layers.h"

namespace glyphtide {

TText ExplorerClassName(const TGlyphClass* aGlyphClass) {
  return aGlyphClass != nullptr ? aGlyphClass->DisplayName() : TText();
}

TText ExplorerValueText(const TGPOSValueLayers& aLayers) {
  const TGPOSValueLayerMasterPrimary* layer = aLayers.DefaultMaster();
  return layer != nullptr ? layer->Value().ToInfoString() : TOTGPOSValue().ToInfoString();
}

void TOTLFExplorerGroup::RemoveUnused() {
  // Runs backwards because Delete shifts the later items down. A child group prunes itself first,
  // so one that becomes empty here goes in the same pass.
  for (int32_t i = fItems.Count() - 1; i >= 0; --i) {
    fItems.Items(i)->RemoveUnused();
    if (fItems.Items(i)->IsEmpty()) fItems.Delete(i);
  }
}

TText TOTLFExplorerClass::DisplayName() const { return ExplorerClassName(fGlyphClass); }

TText TOTLFExplorerGPOSXXX::DisplayName() const {
  TText result;
  if (fGlyphClassFirst != nullptr) result = Format(u"%s - ...", {ExplorerClassName(fGlyphClassFirst)});
  if (fGlyphClassSecond != nullptr) result = Format(u"... - %s", {ExplorerClassName(fGlyphClassSecond)});
  return result;
}

}  // namespace glyphtide
