// A composite's layers made ready for automatic member positioning: one
// layer per master that a member or an anchor of the glyph reaches, each
// holding the default layer's members; the layout model then places them.
#include "container/font_container.h"
#include "container/font_layout.h"
#include "container/glyph_container.h"
#include "container/glyph_layers.h"
#include "outline/outline_base.h"
#include "variations/font_master.h"
#include "variations/font_master_reference_list.h"

namespace glyphtide {

void TGlyphLayers::PrepareAutoAttach() {
  TGlyphLayerMaster* main = DefaultMaster();
  if (main == nullptr) return;
  TOutlineElements& elements = main->Outline().Elements();
  elements.ResetComposites();
  TFontMasterReferenceList masters;
  main->Outline().CollectMasters(masters);
  Font().Layout().CollectAnchorMasters(GlyphObject(), masters);
  for (int32_t i = Count() - 1; i >= 0; --i) {
    TGlyphLayerMaster* layer = fItems[static_cast<size_t>(i)].get();
    if (layer == main) continue;
    bool needed = false;
    for (const TFontMaster* master : masters) needed = needed || master == &layer->Master();
    if (!needed) Delete(i);
  }
  for (TFontMaster* master : masters) {
    if (master == &main->Master()) continue;
    TOutlineElements& copy = ForceMaster(*master, false).Outline().Elements();
    copy.Clear();
    copy.AddComponents(elements);
  }
  InvalidateInstance();
}

void TGlyphLayers::DoPositionGlyphMembers() {
  TOutlineBase* main = MainOutline();
  if (main == nullptr || main->GlyphType() != gtComposite) return;
  PrepareAutoAttach();
  TOutlineElements& elements = main->Elements();
  elements.ComponentsAutoAttach();
  main->Changed();
  Font().Layout().PositionMembers(GlyphObject(), elements);
}

}  // namespace glyphtide
