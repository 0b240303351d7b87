/*
 * Hooks an outline and its metrics up to their owner layer, so a change in either calls back into
 * it, and unhooks them before the outline goes.
 */
#include "container/outline_data.h"

#include "container/glyph_layer.h"
#include "foundation/member_structure_epoch.h"

namespace glyphtide {

TOutlineData::TOutlineData(TBaseGlyphLayer& aOwner)
    : fOwner(&aOwner),
      fOutline(std::make_unique<TOutlineBase>(&aOwner)),
      fMetrics(&aOwner) {
  // The callbacks capture the layer, not this object, so they stay right when SwapOutline moves
  // the outline to another data of the same layer.
  TBaseGlyphLayer* owner = fOwner;
  fOutline->OnChange = [owner](TOutlineBase& aSender) { owner->OutlineChanged(&aSender); };
  fMetrics.OnChange = [owner](TOutlineMetrics& aSender) { owner->MarkOutlineChanged(&aSender); };
}

TOutlineData::~TOutlineData() {
  // FreeOutline may already have left no outline here.
  if (fOutline) fOutline->OnChange = nullptr;
  fMetrics.OnChange = nullptr;
}

void TOutlineData::FreeOutline() {
  if (!fOutline) return;
  fOutline->OnChange = nullptr;
  fOutline.reset();
  MemberStructureChanged();
}

void TOutlineData::LoadFromUniversalStream(TStream& aStream, bool aSameFont, double aScale) {
  fOutline->LoadFromUniversalStream(aStream, aScale);
  if (!aSameFont) fOutline->RemoveHintingData();
}

void TOutlineData::SaveToUniversalStream(TStream& aStream) const { fOutline->SaveToUniversalStream(aStream); }

}  // namespace glyphtide
