// Element selections over the list, and the states of member glyphs.
#include "outline/element_selection.h"
#include "outline/outline_base.h"
#include "outline/outline_elements.h"
#include "outline/outline_font.h"

namespace glyphtide {

// Index selections are turned into work on the list: counted, rebuilt from the elements' own
// selected state, deleted, or replaced by the contents of their member glyphs. Deleting and
// decomposing share the elements' deletion marks, so both clear old marks, set new ones and finish
// with DeleteMarkedElements. The last two methods ask the font about the state of the glyphs that
// components refer to, and without a font they answer false.
TElementSelectionInfo TOutlineElements::SelectionInfo(const TElementSelection& aSelection) const {
  TElementSelectionInfo info;
  for (int32_t i = 0; i < aSelection.Count(); ++i) {
    const int32_t index = aSelection[i];
    if (!ValidIndex(index)) continue;
    if (Items(index)->AsComponent())
      ++info.SelectedComponents;
    else if (Items(index)->AsPath())
      ++info.SelectedContours;
  }
  return info;
}

void TOutlineElements::UpdateSelection(TElementSelection& aSelection) {
  aSelection.Clear();
  ForceValidIndexes();
  for (int32_t i = 0; i < Count(); ++i)
    if (Items(i)->Selected()) aSelection.AddSelection(i);
}

// Every index is checked before the first mark, so a bad one leaves no marks.
void TOutlineElements::DeleteElements(const TElementSelection& aSelection) {
  for (int32_t i = 0; i < aSelection.Count(); ++i) Items(aSelection[i]);
  ClearMarks();
  for (int32_t i = 0; i < aSelection.Count(); ++i) Items(aSelection[i])->MarkForDeletion();
  DeleteMarkedElements();
}

void TOutlineElements::DecomposeSelectedComponents(const TElementSelection& aSelection) {
  ClearMarks();
  IOutlineFont* font = Font();
  for (int32_t i = 0; i < aSelection.Count(); ++i) {
    TOutlineComponent* component = nullptr;
    if (!ElementAsComponent(aSelection[i], component)) continue;
    // Marked before the outline is looked up, so the component goes even when its glyph yields no
    // outline. Removal waits until after the loop because aSelection holds indexes into the list
    // as it still stands.
    component->MarkForDeletion();
    const TCompositeMember& member = component->Component();
    if (!font || !member.fGlyph) continue;
    const std::shared_ptr<const TOutlineBase> instance = font->OutlineAt(member.fGlyph, OwnerBaseLayer());
    if (!instance) continue;
    TOutlineElements parts(fParent);
    // Works on a copy, so the member glyph's own outline is not transformed. Components inside it
    // stay components, so only one level is dissolved.
    parts.Assign(instance->Elements());
    parts.TransMatrix(member.GetMatrix());
    if (member.OppositeDirection) parts.ChangeContourDirections();
    // Done on the separate list, so just the new parts are marked and not the elements already
    // present.
    parts.MarkAllSelected();
    AddElements(parts);
  }
  DeleteMarkedElements();
}

bool TOutlineElements::HasMemberChanges() {
  IOutlineFont* font = Font();
  if (!font) return false;
  bool changed = false;
  for (const auto& element : fItems)
    if (const TOutlineComponent* c = element->AsComponent(); c && c->Component().fGlyph)
      changed = font->GlyphHasMemberChanges(c->Component().fGlyph) || changed;
  if (changed) DoChange();
  return changed;
}

bool TOutlineElements::ContainsMarkedComponent() const {
  IOutlineFont* font = Font();
  if (!font) return false;
  for (const auto& element : fItems)
    if (const TOutlineComponent* c = element->AsComponent();
        c && c->Component().fGlyph && font->GlyphMarkedUsedBy(c->Component().fGlyph))
      return true;
  return false;
}

}  // namespace glyphtide
