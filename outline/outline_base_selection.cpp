// The selection forms of the outline's conversions, and the states of its
// member glyphs.
#include "outline/element_selection.h"
#include "outline/member_walk.h"
#include "outline/outline_base.h"
#include "outline/outline_font.h"

namespace glyphtide {

// Unselected elements are copied as they are, and selected ones are replaced in place by their
// contours. With a path, a component of three contours and a path, and index 1 selected, aElements
// receives five elements and aSelectionOut holds 1, 2 and 3. The output indexes count in
// aElements, which is appended to and not cleared.
void TOutlineBase::ConvertToSimple(TOutlineElements& aElements, const TElementSelection& aSelectionIn,
                                   TElementSelection& aSelectionOut) {
  fElements->ForceValidIndexes();
  aSelectionOut.Clear();
  for (int32_t i = 0; i < fElements->Count(); ++i) {
    const TOutlineElement& element = *fElements->Items(i);
    if (!aSelectionIn.SelectionExists(i)) {
      aElements.AddElement(element);
      continue;
    }
    // Remembering the count before the conversion gives the range of new elements. If a component
    // yields no contour, the range is empty and nothing is selected for it.
    const int32_t first = aElements.Count();
    // A new walk for each element, so every conversion starts with no member glyph entered yet.
    TMemberWalk walk;
    element.CopyDecomposed(aElements, walk);
    for (int32_t produced = first; produced < aElements.Count(); ++produced) aSelectionOut.AddSelection(produced);
  }
}

void TOutlineBase::Decompose(const TElementSelection& aSelectionIn, TElementSelection& aSelectionOut) {
  // With nothing selected the outline is not rebuilt, and aSelectionOut keeps whatever it held
  // before.
  if (aSelectionIn.Empty()) return;
  // The result is built in a list of its own, because fElements is still being read during the
  // conversion. It is swapped in by Assign only when complete.
  TOutlineElements converted(this);
  ConvertToSimple(converted, aSelectionIn, aSelectionOut);
  fElements->Assign(converted);
  ElementsFilled();
}

void TOutlineBase::DecomposeComponentsMarkedForDeletion() {
  const IOutlineFont* font = fElements->Font();
  if (!font) return;
  // The indexes are gathered first and converted in one go. Decomposing inside the loop would
  // shift the elements behind the current one.
  TElementSelection pending;
  for (int32_t i = 0; i < fElements->Count(); ++i)
    if (const TObjectEx* glyph = MemberGlyphOf(*fElements->Items(i)); glyph && font->GlyphDeletePending(glyph))
      pending.AddSelection(i);
  TElementSelection produced;
  Decompose(pending, produced);
}

// More than a query: when the list reports a change in a member glyph, the outline is marked as
// changed too.
bool TOutlineBase::HasMemberChanges() {
  if (!fElements->HasMemberChanges()) return false;
  Changed();
  return true;
}

bool TOutlineBase::HasComponentsMarkedForDeletion() const {
  const IOutlineFont* font = fElements->Font();
  if (!font) return false;
  for (int32_t i = 0; i < fElements->Count(); ++i)
    if (const TObjectEx* glyph = MemberGlyphOf(*fElements->Items(i)); glyph && font->GlyphDeletePending(glyph))
      return true;
  return false;
}

bool TOutlineBase::NeedsSimplification(TFontMasterReferenceList& aMasters, bool aAllMembers) const {
  const IOutlineFont* font = fElements->Font();
  if (!font) return false;
  bool any = false;
  for (int32_t i = 0; i < fElements->Count(); ++i) {
    const TObjectEx* glyph = MemberGlyphOf(*fElements->Items(i));
    // With aAllMembers the pending state is not asked for. The loop does not stop at the first
    // hit, since the masters of each matching glyph have to be added.
    if (!glyph || !(aAllMembers || font->GlyphDeletePending(glyph))) continue;
    font->AddGlyphMasters(glyph, aMasters);
    any = true;
  }
  return any;
}

void TOutlineBase::CollectMasters(TFontMasterReferenceList& aFontMasters) const {
  const IOutlineFont* font = fElements->Font();
  if (!font) return;
  for (int32_t i = 0; i < fElements->Count(); ++i)
    if (const TObjectEx* glyph = MemberGlyphOf(*fElements->Items(i))) font->AddGlyphMasters(glyph, aFontMasters);
}

}  // namespace glyphtide
