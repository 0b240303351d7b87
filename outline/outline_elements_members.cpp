// Decomposition, flattening and the links of members to other glyphs.
#include "fontdata/warning_collector.h"
#include "geometry/geometry_types.h"
#include "geometry/outline_contours.h"
#include "outline/member_glyph_map.h"
#include "outline/member_walk.h"
#include "outline/outline_base.h"
#include "outline/outline_elements.h"
#include "outline/outline_font.h"

namespace glyphtide {

// Elements are either paths, which own a contour, or components, which refer to another glyph of
// the font. Copying runs from the list level through AddCopy to AddBoundCopy, where AcceptsMember
// can refuse a component that would make a glyph contain itself. Expanding and searching go down
// through member glyphs, with one TMemberWalk started by the short overload and handed on to every
// deeper level. The remaining code turns stored glyph indexes into links and point-matched members
// into members placed by offset.
bool TOutlineElements::AcceptsMember(const TObjectEx* aGlyph) const {
  IOutlineOwner* owner = Owner();
  IOutlineFont* font = Font();
  if (!aGlyph || !font) return false;
  const TObjectEx* own = owner->Glyph();
  // A list whose owner has no glyph cannot be reached through a member, so no cycle can arise and
  // the candidate is accepted.
  if (!own) return true;
  if (aGlyph == own) return false;
  const TOutlineBase* main = font->MainOutline(aGlyph);
  // If glyph A owns this list and B already contains A, directly or deeper, adding B to A is
  // refused. UsesGlyph also answers true for a cyclic or too deeply nested outline, so those are
  // refused as well. A candidate without a main outline has no members and passes.
  return !main || !main->UsesGlyph(font->GlyphIndexOf(own));
}

TOutlineComponent* TOutlineElements::AddBoundCopy(const TCompositeMember& aSource, const TObjectEx* aGlyph,
                                                  TElementFlags aFlags) {
  // Checked before AddComponent, so a refusal returns null and leaves the list as it was.
  if (!AcceptsMember(aGlyph)) return nullptr;
  TOutlineComponent* component = AddComponent();
  component->Flags = aFlags;
  component->Component().Assign(aSource);
  // Binding follows Assign so that the copied member ends up linked to aGlyph and its index in
  // this list's font, whatever link the source carried.
  component->Component().BindGlyph(aGlyph, Font()->GlyphIndexOf(aGlyph));
  return component;
}

TOutlineElement* TOutlineElements::AddElement(const TOutlineElement& aElement) { return AddCopy(aElement, nullptr); }

// Returns null for a component that has no glyph or whose glyph is not accepted here. The
// list-level callers ignore the result, so such a component is left out while the rest is still
// copied.
TOutlineElement* TOutlineElements::AddCopy(const TOutlineElement& aElement, IMemberGlyphMap* aMembers) {
  if (const TOutlinePath* path = aElement.AsPath()) {
    TOutlinePath* copy = AddPath(bcQuadraticTTF);
    copy->Flags = aElement.Flags;
    copy->Contour().Assign(path->Contour());
    return copy;
  }
  const TOutlineComponent* component = aElement.AsComponent();
  IOutlineFont* font = Font();
  if (!component || !font || !component->Component().fGlyph) return nullptr;
  // Without a map the glyph is found by name, because an index from another font may denote a
  // different glyph here. A null from either lookup is turned down by AcceptsMember.
  const TObjectEx* glyph =
      aMembers != nullptr ? aMembers->GlyphFor(*component) : font->GlyphByName(component->MemberGlyphName());
  return AddBoundCopy(component->Component(), glyph, aElement.Flags);
}

void TOutlineElements::AddElements(const TOutlineElements& aElements) {
  // Count() is read again on each pass, so adding a list to itself would keep moving the end and
  // never finish.
  if (&aElements == this) return;
  for (int32_t i = 0; i < aElements.Count(); ++i) AddElement(*aElements[i]);
}

void TOutlineElements::AddComponents(const TOutlineElements& aSource) {
  if (&aSource == this) return;
  for (int32_t i = 0; i < aSource.Count(); ++i)
    if (aSource[i]->ElementType() == etComponent) AddElement(*aSource[i]);
}

void TOutlineElements::AssignUniversal(const TOutlineElements& aSource, IMemberGlyphMap* aMembers) {
  if (&aSource == this) return;
  // Within one font the members' links stay meaningful and a plain Assign is enough. Otherwise the
  // list is rebuilt and each component is linked anew, by name or through aMembers.
  if (Font() == aSource.Font()) {
    Assign(aSource);
    return;
  }
  Clear();
  Reserve(aSource.Count());
  if (aMembers == nullptr) {
    AddElements(aSource);
    return;
  }
  // Filled in silence, then one report when anything was added.
  {
    // The destructor puts the handler back even when AddCopy throws. The enclosing block ends
    // before DoChange, so the handler is in place again for the single report.
    struct TSilence {
      TOutlineElements& fList;
      std::function<void(TOutlineElements&)> fSaved;
      ~TSilence() { fList.OnChange = std::move(fSaved); }
    } silence{*this, std::move(OnChange)};
    // A moved-from std::function has an unspecified content, so it is emptied explicitly.
    OnChange = nullptr;
    for (const auto& element : aSource.fItems) AddCopy(*element, aMembers);
  }
  if (!fItems.empty()) DoChange();
}

void TOutlineElements::Decompose(TOutlineElements& aDest) const {
  TMemberWalk walk;
  Decompose(aDest, walk);
}

// aDest has to be a different list, as adding to fItems during this loop would invalidate its
// iterators.
void TOutlineElements::Decompose(TOutlineElements& aDest, TMemberWalk& aWalk) const {
  for (const auto& element : fItems) element->CopyDecomposed(aDest, aWalk);
}

void TOutlineElements::Decompose(TOutlineContours& aDest, TMemberWalk& aWalk) const {
  for (const auto& element : fItems) element->CopyDecomposed(aDest, aWalk);
}

void TOutlineElements::DecomposeElement(int32_t aIndex) {
  // Extract takes the element out and hands over ownership, so it stays alive while its parts are
  // added to this same list and is destroyed on return.
  const std::unique_ptr<TOutlineElement> element = Extract(aIndex);
  TMemberWalk walk;
  element->CopyDecomposed(*this, walk);
}

bool TOutlineElements::ForceSupportedComponents() {
  bool result = RemoveEmptyComponents();
  // Runs backwards because extracting element i shifts only the higher indexes. With a component
  // at 1 of 3 elements, the next index, 0, still names the same element.
  for (int32_t i = Count() - 1; i >= 0; --i) {
    const TOutlineComponent* c = Items(i)->AsComponent();
    if (c && (c->Component().ScaleOutOfBounds() || c->Component().OppositeDirection)) {
      DecomposeElement(i);
      result = true;
    }
  }
  return result;
}

void TOutlineElements::AddFlattened(TOutlineElements& aDest, const TCM& aMatrix) const {
  TMemberWalk walk;
  AddFlattened(aDest, aMatrix, walk);
}

void TOutlineElements::AddFlattened(TOutlineElements& aDest, const TCM& aMatrix, TMemberWalk& aWalk) const {
  for (const auto& element : fItems) element->AddFlattened(aDest, aMatrix, aWalk);
}

void TOutlineElements::InitCompositeConnections() {
  IOutlineFont* font = Font();
  for (const auto& element : fItems)
    if (TOutlineComponent* c = element->AsComponent()) {
      const int32_t index = c->Component().GlyphIndexOrg;
      if (font && font->ValidGlyphId(index)) c->Component().BindGlyph(font->GlyphAt(index), index);
    }
  // Comes after the loop, once every index that could be resolved is bound, and because removing
  // elements inside the loop would disturb the iteration.
  DeleteInvalidElements();
}

void TOutlineElements::FixAllNotAreXYValues() {
  bool any = false;
  for (const auto& element : fItems)
    if (const TOutlineComponent* c = element->AsComponent(); c && !c->Component().AreXYValues) any = true;
  if (!any) return;
  // Match1 counts points through the whole decomposed outline, so that outline is built once,
  // before any offset changes.
  TOutlineElements before(fParent);
  TMemberWalk walk;
  Decompose(before, walk);
  for (const auto& element : fItems) {
    TOutlineComponent* c = element->AsComponent();
    if (!c || c->Component().AreXYValues) continue;
    TCompositeMember& member = c->Component();
    TTrueTypePoint* p1 = nullptr;
    TTrueTypePoint* p2 = nullptr;
    TOutlineElements placed(fParent);
    // The member is then decomposed alone, because Match2 counts from the member's own first
    // point. This is skipped when the first point is already missing.
    if (before.GetNode(member.Match1, p1)) {
      TMemberWalk memberWalk;
      c->CopyDecomposed(placed, memberWalk);
      placed.GetNode(member.Match2, p2);
    }
    if (!p1 || !p2) {
      TWarningCollector::AddFmt(u"Composite glyph member with matched points %d, %d that do not exist",
                                {int(member.Match1), int(member.Match2)});
      // The member keeps its point matching, and the other members are still converted.
      continue;
    }
    member.AreXYValues = true;
    // The shift that brings p2 onto p1 is added to the existing offset: with p1 at (300, 500) and
    // p2 at (120, 40), the offsets grow by 180 and 460.
    member.offsetX += p1->Coordinate.X - p2->Coordinate.X;
    member.offsetY += p1->Coordinate.Y - p2->Coordinate.Y;
  }
  DoChange();
}

bool TOutlineElements::UsesGlyph(int32_t aGlyphIndex) const {
  TMemberWalk walk;
  return UsesGlyph(aGlyphIndex, walk);
}

bool TOutlineElements::UsesGlyph(int32_t aGlyphIndex, TMemberWalk& aWalk) const {
  IOutlineFont* font = Font();
  for (const auto& element : fItems) {
    const TOutlineComponent* c = element->AsComponent();
    if (!c) continue;
    if (c->MemberGlyphIndex() == aGlyphIndex) return true;
    const TObjectEx* glyph = c->Component().fGlyph;
    // Without a font only the direct members are compared, since nothing deeper can be looked up.
    const TOutlineBase* main = font && glyph ? font->MainOutline(glyph) : nullptr;
    if (!main) continue;
    TMemberWalkStep step(aWalk, glyph);
    // A cycle or a nesting past the limit counts as use.
    if (!step.Entered() || main->Elements().UsesGlyph(aGlyphIndex, aWalk)) return true;
  }
  return false;
}

}  // namespace glyphtide
