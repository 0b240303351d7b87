// What the members' glyphs tell the list and do for it: changed and
// changing dependencies, nested automatic positioning, pending horizontal
// differences and the glyph name built from the members.
#include "fontdata/comparisons.h"
#include "fontdata/glyph_name_lookup.h"
#include "outline/member_walk.h"
#include "outline/outline_base.h"
#include "outline/outline_elements.h"
#include "outline/outline_font.h"

namespace glyphtide {

// Stops at the first member glyph the font reports as changed. Members without a glyph are
// skipped, and a list without a font answers false.
bool TOutlineElements::HasChangedDependancy() const {
  const IOutlineFont* font = Font();
  if (!font) return false;
  for (const auto& element : fItems)
    if (const TObjectEx* glyph = MemberGlyphOf(*element); glyph && font->GlyphHasChangedDependancy(glyph)) return true;
  return false;
}

// Starts a fresh walk for the outermost call; the recursion below passes that same walk down.
TGlyphContainerStates TOutlineElements::HasChangingDependancy() const {
  TMemberWalk walk;
  return HasChangingDependancy(walk);
}

// Gathers the union of the states of all glyphs reached: each member's own glyph, then the members
// in that glyph's layer outlines, level by level.
TGlyphContainerStates TOutlineElements::HasChangingDependancy(TMemberWalk& aWalk) const {
  TGlyphContainerStates states;
  const IOutlineFont* font = Font();
  if (!font) return states;
  for (const auto& element : fItems) {
    const TObjectEx* glyph = MemberGlyphOf(*element);
    if (!glyph) continue;
    // The step stays alive until the end of this iteration and so spans the nested calls. A glyph
    // it does not enter adds neither its states nor its layers.
    TMemberWalkStep step(aWalk, glyph);
    if (!step.Entered()) continue;
    states = states + font->GlyphStates(glyph);
    font->ForEachLayerOutline(glyph, [&states, &aWalk](const TOutlineBase& aOutline) {
      states = states + aOutline.Elements().HasChangingDependancy(aWalk);
    });
  }
  return states;
}

// Positions the members inside each member's glyph, not the members of this list, and only for
// glyphs set to attach automatically.
void TOutlineElements::ComponentsAutoAttach() {
  const IOutlineFont* font = Font();
  if (!font) return;
  // By index: positioning a member glyph must not invalidate the walk.
  for (int32_t i = 0; i < Count(); ++i)
    if (const TObjectEx* glyph = MemberGlyphOf(*Items(i)); glyph && font->GlyphAutoAttach(glyph))
      font->PositionGlyphMembers(glyph);
}

// Shifts each member against its glyph's pending difference: 12 moves it by -12 horizontally. The
// difference is only read here, so a second call while it still stands moves the member again.
void TOutlineElements::ProcessMemberHorDiff() {
  const IOutlineFont* font = Font();
  if (!font) return;
  for (const auto& element : fItems) {
    const TObjectEx* glyph = MemberGlyphOf(*element);
    if (!glyph) continue;
    const double diff = font->GlyphHorDiff(glyph);
    // A difference of practically zero causes neither a move nor a change notice.
    if (RoughlyEqual(diff, 0)) continue;
    element->MoveElement(-diff, 0);
    DoChange();
  }
}

// Names are collected in list order, which is the order they are joined in. Without a font or any
// member glyph the result is an empty text.
TText TOutlineElements::GenerateGlyphName() const {
  const IOutlineFont* font = Font();
  if (!font) return {};
  std::vector<TText> names;
  for (const auto& element : fItems)
    if (const TObjectEx* glyph = MemberGlyphOf(*element))
      names.push_back(DefaultGlyphNameEx(font->GlyphPreferredCodePoint(glyph), font->GlyphNameOf(glyph)));
  return names.empty() ? TText() : font->JoinLigatureNames(names);
}

}  // namespace glyphtide
