/*
 * Keeps a glyph layer's elements and instruction bytes together with the boxes and counts derived
 * from them. An edit normally reaches Changed(), directly or through the element list's OnChange
 * hook; it marks the boxes outdated, checks the cached counts, then tells the listener and the
 * parent. Box reads and OwnCounts() are lazy and recompute only when flagged, while the NumberOf
 * methods count afresh. Questions that reach into member glyphs ask the font for the member's
 * outline and recurse with one shared TMemberWalk. Conversions gather their result in a separate
 * list before elements are replaced.
 */
#include "outline/outline_base.h"

#include <algorithm>

#include "fontdata/font_stream.h"
#include "foundation/member_structure_epoch.h"
#include "foundation/slot_pool.h"
#include "foundation/streams.h"
#include "geometry/geometry_types.h"
#include "geometry/outline_contours.h"
#include "outline/member_walk.h"
#include "outline/outline_font.h"
#include "outline/point_box_union.h"

namespace glyphtide {

namespace {

using TOutlineSlots = TClassSlots<TOutlineBase, 256>;
static_assert(alignof(TOutlineBase) <= alignof(void*), "slots are aligned as pointers");

}  // namespace

void* TOutlineBase::operator new(std::size_t aSize) { return TOutlineSlots::Allocate(aSize); }
void TOutlineBase::operator delete(void* aOutline, std::size_t aSize) noexcept { TOutlineSlots::Free(aOutline, aSize); }

// The hook captures this, so the object must stay at its address while the element list lives; the
// deleted copy operations keep the hook from being copied to another outline.
TOutlineBase::TOutlineBase(IOutlineOwner* aParent) : fParent(aParent), fElementList(this) {
  fElements->OnChange = [this](TOutlineElements&) { ElementsChanged(); };
}

// Both callbacks are dropped before the members are destroyed, so that an element list reporting
// during its own teardown cannot run Changed() on a half-destroyed outline or reach the parent.
TOutlineBase::~TOutlineBase() {
  OnChange = nullptr;
  fElements->OnChange = nullptr;
}

void TOutlineBase::ElementsChanged() { Changed(); }

// The order matters: caches are marked first and the listeners called last, so a listener that
// reads a box or a count from inside its callback does not get the value from before the edit. The
// parent hears of it after OnChange.
void TOutlineBase::Changed() {
  ++fChangeCount;
  fBoundingBoxesOutdated = fPointBoxOutdated = true;
  NoteMemberStructure();
  if (OnChange) OnChange(*this);
  if (fParent) fParent->OutlineChanged();
}

void TOutlineBase::Assign(const TOutlineBase& aSource, IMemberGlyphMap* aMembers) {
  if (&aSource == this) return;
  fElements->AssignUniversal(*aSource.fElements, aMembers);
  // Comes after the copy, so that counts read by a listener while the list was still being filled
  // are dropped again.
  ElementsFilled();
  fInstructionStream = aSource.fInstructionStream;
}

void TOutlineBase::CopyFromEx(const TOutlineBase& aSource) {
  if (&aSource == this) return;
  fElements->Assign(*aSource.fElements);
  ElementsFilled();
  fInstructionStream = aSource.fInstructionStream;
}

// The bytes go before the elements, so a listener reached through the element list's report
// already finds them gone.
void TOutlineBase::Clear() {
  fInstructionStream.clear();
  fElements->Clear();
}

// Sets one flag for paths and one for everything else, then maps the pair: two paths and one
// member set both and give gtHybrid, members alone give gtComposite, and no elements leave both
// false and give gtEmpty.
TGlyphType TOutlineBase::GlyphType() const {
  bool paths = false, members = false;
  for (int32_t i = 0; i < fElements->Count(); ++i)
    ((*fElements)[i]->ElementType() == etPath ? paths : members) = true;
  if (paths) return members ? gtHybrid : gtSimple;
  return members ? gtComposite : gtEmpty;
}

bool TOutlineBase::HasContours() const {
  const TGlyphType type = GlyphType();
  return type == gtSimple || type == gtHybrid;
}

bool TOutlineBase::HasComposites() const {
  const TGlyphType type = GlyphType();
  return type == gtComposite || type == gtHybrid;
}

int32_t TOutlineBase::NumberOfContours() const {
  int32_t result = 0;
  for (int32_t i = 0; i < fElements->Count(); ++i) result += (*fElements)[i]->ElementType() == etPath;
  return result;
}

int32_t TOutlineBase::NumberOfPoints() const {
  int32_t result = 0;
  for (int32_t i = 0; i < fElements->Count(); ++i)
    if (const TOutlinePath* path = (*fElements)[i]->AsPath()) result += path->Contour().Count();
  return result;
}

// Const because it touches mutable caches alone. The box flags are left as they stand, and neither
// OnChange nor the parent is called.
void TOutlineBase::ElementsFilled() const {
  ++fChangeCount;
  fOwnCountsOutdated = true;
  MemberStructureChanged();
}

void TOutlineBase::NoteMemberStructure() {
  // Moving a point keeps every count and member glyph, so the epoch stays and font-wide results
  // stamped with it remain usable. Adding a point to a path of 4 gives 5 against the cached 4, so
  // the cache is dropped. With counts already outdated there is nothing to compare against, and
  // the epoch moves on at once.
  if (!fOwnCountsOutdated && OwnStructureHolds()) return;
  fOwnCountsOutdated = true;
  MemberStructureChanged();
}

namespace {

// Gives nullptr for an element that is not a component, so both users of the member list record
// and compare elements by the same rule.
const TObjectEx* MemberGlyph(const TOutlineElement& aElement) {
  const TOutlineComponent* component = aElement.AsComponent();
  return component ? component->Component().fGlyph : nullptr;
}

}  // namespace

// Recounts in one pass and compares the members by position with the list OwnCounts() stored. With
// A, B stored, A, C fails at the second member. Swapping two different members also fails,
// although the counts agree.
bool TOutlineBase::OwnStructureHolds() const {
  TOwnCounts counts;
  size_t member = 0;
  for (int32_t i = 0; i < fElements->Count(); ++i) {
    const TOutlineElement& element = *(*fElements)[i];
    if (const TOutlinePath* path = element.AsPath()) {
      ++counts.Contours;
      counts.Points += path->Contour().Count();
      continue;
    }
    ++counts.Components;
    if (member >= fOwnMemberGlyphs.size() || fOwnMemberGlyphs[member] != MemberGlyph(element)) return false;
    ++member;
  }
  // The loop only notices members that differ or are surplus; the size test catches missing ones.
  // With A, B stored and only A left, member ends at 1 against 2.
  return member == fOwnMemberGlyphs.size() && counts.Points == fOwnCounts.Points &&
         counts.Contours == fOwnCounts.Contours && counts.Components == fOwnCounts.Components;
}

// The returned reference points into the cache, so its numbers change with the next recount; copy
// them to compare before and after an edit.
const TOutlineBase::TOwnCounts& TOutlineBase::OwnCounts() const {
  if (!fOwnCountsOutdated) return fOwnCounts;
  TOwnCounts counts;
  for (int32_t i = 0; i < fElements->Count(); ++i) {
    if (const TOutlinePath* path = (*fElements)[i]->AsPath()) {
      ++counts.Contours;
      counts.Points += path->Contour().Count();
    } else {
      ++counts.Components;
    }
  }
  fOwnMemberGlyphs.clear();
  // The first pass gives the exact size, so the list grows at most once, and an outline made of
  // paths alone reserves nothing. Element order must be kept, since OwnStructureHolds() compares
  // by position.
  if (counts.Components > 0) {
    fOwnMemberGlyphs.reserve(static_cast<size_t>(counts.Components));
    for (int32_t i = 0; i < fElements->Count(); ++i)
      if (const TOutlineElement& element = *(*fElements)[i]; !element.AsPath()) fOwnMemberGlyphs.push_back(MemberGlyph(element));
  }
  fOwnCounts = counts;
  // Cleared last: if filling the member list throws, the cache still counts as outdated and the
  // next call starts again.
  fOwnCountsOutdated = false;
  return fOwnCounts;
}

int32_t TOutlineBase::NumberOfComponentsElements() const { return fElements->Count() - NumberOfContours(); }

// Sums what the members bring in, at every level; the outline's own paths are left out. With one
// member of 10 points and another of 4 points that itself has a member of 6, the result is 10 + 4
// + 6 = 20. Members without a glyph, or whose glyph has no main outline, add nothing.
int32_t TOutlineBase::CompositeCount(bool aPoints, TMemberWalk& aWalk) const {
  IOutlineFont* font = fElements->Font();
  int32_t result = 0;
  for (int32_t i = 0; i < fElements->Count(); ++i) {
    const TOutlineComponent* c = (*fElements)[i]->AsComponent();
    const TObjectEx* glyph = c ? c->Component().fGlyph : nullptr;
    const TOutlineBase* main = font && glyph ? font->MainOutline(glyph) : nullptr;
    if (!main) continue;
    // The step lives until the end of this loop pass and so spans the recursion below it. A member
    // it does not enter adds nothing, which is what ends the recursion when glyphs refer to each
    // other.
    TMemberWalkStep step(aWalk, glyph);
    if (!step.Entered()) continue;
    result += (aPoints ? main->NumberOfPoints() : main->NumberOfContours()) + main->CompositeCount(aPoints, aWalk);
  }
  return result;
}

int32_t TOutlineBase::NumberOfCompositeContours() const {
  TMemberWalk walk;
  return CompositeCount(false, walk);
}

int32_t TOutlineBase::NumberOfCompositePoints() const {
  TMemberWalk walk;
  return CompositeCount(true, walk);
}

// A member counts as depth 1 even when its glyph cannot be resolved or entered. A member whose
// main outline holds members made only of paths gets 1 from the inner call and 2 here; the deepest
// branch wins.
int32_t TOutlineBase::ComponentDepth(TMemberWalk& aWalk) const {
  IOutlineFont* font = fElements->Font();
  int32_t result = 0;
  for (int32_t i = 0; i < fElements->Count(); ++i) {
    const TOutlineComponent* c = (*fElements)[i]->AsComponent();
    if (!c) continue;
    result = std::max(result, 1);
    const TObjectEx* glyph = c->Component().fGlyph;
    const TOutlineBase* main = font && glyph ? font->MainOutline(glyph) : nullptr;
    if (!main) continue;
    TMemberWalkStep step(aWalk, glyph);
    if (step.Entered()) result = std::max(result, main->ComponentDepth(aWalk) + 1);
  }
  return result;
}

int32_t TOutlineBase::NumberOfComponentDepth() const {
  TMemberWalk walk;
  return ComponentDepth(walk);
}

// Stops at the first path found, without looking at its points. A member is judged by its outline
// at this outline's base layer, and by its main outline only when that layer has none.
bool TOutlineBase::HasOutlines(TMemberWalk& aWalk) const {
  IOutlineFont* font = fElements->Font();
  for (int32_t i = 0; i < fElements->Count(); ++i) {
    const TOutlineElement* element = (*fElements)[i];
    if (element->ElementType() == etPath) return true;
    const TObjectEx* glyph = element->AsComponent()->Component().fGlyph;
    if (!font || !glyph) continue;
    const TOutlineBase* deciding = font->LayerOutlineAt(glyph, fElements->OwnerBaseLayer());
    if (!deciding) deciding = font->MainOutline(glyph);
    if (!deciding) continue;
    TMemberWalkStep step(aWalk, glyph);
    if (step.Entered() && deciding->HasOutlines(aWalk)) return true;
  }
  return false;
}

bool TOutlineBase::HasOutlines() const {
  TMemberWalk walk;
  return HasOutlines(walk);
}

// While the parent reports loading, the box getters return the stored boxes and leave the flags
// set, so the first read after loading recomputes them. PointBoxCurrent() tells a caller which
// case it got.
bool TOutlineBase::BoxesFrozen() const { return fParent && fParent->GlyphLoading(); }

void TOutlineBase::UpdateBoundingBoxes() const {
  if (fBoundingBoxesOutdated && !BoxesFrozen()) CalcBoundingBoxes();
}

namespace {

// Walks the members as the decomposition does; members that are only moved
// are boxed in their own coordinates, the others decomposed.
void UnitePointBox(const TOutlineElements& aElements, TPointBoxUnion& aBox, TMemberWalk& aWalk) {
  for (int32_t i = 0; i < aElements.Count(); ++i) {
    const TOutlineElement* element = aElements[i];
    if (const TOutlinePath* path = element->AsPath()) {
      aBox.Add(path->Contour());
      continue;
    }
    const TOutlineComponent* component = element->AsComponent();
    // A box can be shifted along with its shape, but not rotated or skewed: a diamond 10 wide and
    // high turned by 45 degrees is about 7.1 wide, while its turned box would span about 14.1.
    // Such members therefore go through their real contours.
    if (!component || !MovedOnly(component->Component())) {
      TOutlineContours decomposed;
      // Takes the same walk, so the members entered so far are also known inside the
      // decomposition.
      element->CopyDecomposed(decomposed, aWalk);
      for (int32_t k = 0; k < decomposed.Count(); ++k) aBox.Add(*decomposed[k]);
      continue;
    }
    const TCompositeMember& member = component->Component();
    TMemberWalkStep step(aWalk, member.fGlyph);
    if (!step.Entered()) continue;
    IOutlineFont* font = aElements.Font();
    if (!font || !member.fGlyph) continue;
    // The shared pointer keeps the member's outline alive for the whole nested pass.
    const std::shared_ptr<const TOutlineBase> outline = font->OutlineAt(member.fGlyph, aElements.OwnerBaseLayer());
    if (!outline) continue;
    // Each member gets a box of its own because its offset applies to its points alone. Offsets of
    // nested members add up on the way out: x from 0 to 50, moved by 100 inside and by 20 here,
    // ends as 120 to 170.
    TPointBoxUnion memberBox;
    UnitePointBox(outline->Elements(), memberBox, aWalk);
    aBox.AddMoved(memberBox, member.offsetX, member.offsetY);
  }
}

}  // namespace

TDoubleRect TOutlineBase::CalcPointBox() const {
  if (HasComposites()) {
    TPointBoxUnion box;
    TMemberWalk walk;
    UnitePointBox(*fElements, box, walk);
    return box.Box();
  }
  // Without members every element is a path, which the unchecked AsPath() below relies on. The
  // first contour replaces the zero box instead of being united with it; otherwise a contour from
  // x = 100 to 200 would get Left = 0. An outline without elements keeps the zero box. Top holds
  // the smaller y.
  TDoubleRect box{};
  bool taken = false;
  for (int32_t i = 0; i < fElements->Count(); ++i) {
    const TDoubleRect r = (*fElements)[i]->AsPath()->Contour().CalculateFullBoundingBox();
    box = taken ? TDoubleRect{std::min(box.Left, r.Left), std::min(box.Top, r.Top), std::max(box.Right, r.Right),
                              std::max(box.Bottom, r.Bottom)}
                : r;
    taken = true;
  }
  return box;
}

// Fills all four boxes at once and clears both flags. It does not ask BoxesFrozen(), so a direct
// call recomputes during loading too. Without a font the italic angle is 0.
void TOutlineBase::CalcBoundingBoxes() const {
  IOutlineFont* font = fElements->Font();
  const double angle = font ? font->ItalicAngle(fElements->OwnerBaseLayer()) : 0;
  fBoxes = fElements->CalcBoundings(angle);
  fBoundingBoxesOutdated = fPointBoxOutdated = false;
}

// Clears the point flag alone. The other three boxes stay outdated, and the first read of one of
// them runs CalcBoundingBoxes(), which writes the point box again as well.
TDoubleRect TOutlineBase::BoundingBox() const {
  // The writers read the point box alone: it is worked out by itself.
  if (fPointBoxOutdated && !BoxesFrozen()) {
    fBoxes.BoundingBoxPoint = CalcPointBox();
    fPointBoxOutdated = false;
  }
  return fBoxes.BoundingBoxPoint;
}

// Shares its cache with the plain BoundingBox(): whichever runs first after a change stores the
// box for both. An empty answer from aComposites falls back to CalcPointBox().
TDoubleRect TOutlineBase::BoundingBox(ICompositePointBoxes& aComposites) const {
  if (fPointBoxOutdated && !BoxesFrozen()) {
    const std::optional<TDoubleRect> box = HasComposites() ? aComposites.CompositePointBox(*this) : std::nullopt;
    fBoxes.BoundingBoxPoint = box ? *box : CalcPointBox();
    fPointBoxOutdated = false;
  }
  return fBoxes.BoundingBoxPoint;
}
TDoubleRect TOutlineBase::BoundingBoxInk() const {
  UpdateBoundingBoxes();
  return fBoxes.BoundingBoxInk;
}
TDoubleRect TOutlineBase::BoundingBoxOn() const {
  UpdateBoundingBoxes();
  return fBoxes.BoundingBoxOn;
}
TDoubleRect TOutlineBase::BoundingBoxRevSlanted() const {
  UpdateBoundingBoxes();
  return fBoxes.BoundingBoxRevSlanted;
}

void TOutlineBase::WOFF2ForceBoundingBox(int32_t axMin, int32_t ayMin, int32_t axMax, int32_t ayMax) {
  fBoxes.BoundingBoxPoint = TDoubleRect{double(axMin), double(ayMin), double(axMax), double(ayMax)};
  // Both flags must be cleared. If the first stayed set, reading the ink box would run
  // CalcBoundingBoxes() and overwrite the forced point box. The next Changed() makes it outdated
  // like any other.
  fBoundingBoxesOutdated = fPointBoxOutdated = false;
  ++fChangeCount;
}

TDoubleRect TOutlineBase::ElementVisualBoundingBox(int32_t aIndex) const {
  return fElements->Items(aIndex)->VisualBoundingBox();
}

// The index counts components only, since seen moves on just for elements that are one. In the
// order path, A, path, B, index 1 means B. A negative or too large index matches nothing and
// raises.
TDoubleRect TOutlineBase::GlyphVisualBoundingBox(int32_t aIndex) const {
  int32_t seen = 0;
  for (int32_t i = 0; i < fElements->Count(); ++i)
    if (const TOutlineComponent* c = (*fElements)[i]->AsComponent(); c && seen++ == aIndex)
      return c->VisualBoundingBox();
  RaiseIndexOutOfRange(aIndex);
}

TDoubleRect TOutlineBase::GetSkewedBoundingBox(int32_t TheMember, double TheAngle) const {
  int32_t seen = 0;
  for (int32_t i = 0; i < fElements->Count(); ++i) {
    const TOutlineComponent* c = (*fElements)[i]->AsComponent();
    if (!c || seen++ != TheMember) continue;
    TOutlineContours contours;
    TMemberWalk walk;
    // The skew is applied to the member's contours and the box taken afterwards, because skewing a
    // finished box could give a larger one than the shape needs.
    c->CopyDecomposed(contours, walk);
    TSkewRecord skew;
    skew.AngleX = TheAngle;
    contours.TransMatrix(skew.Matrix());
    return contours.CalculateContourVisualBoundings();
  }
  RaiseIndexOutOfRange(TheMember);
}

TDoubleRect TOutlineBase::VisualBoundingBoxSkewed(double aAngleX) const {
  TOutlineContours contours;
  ConvertToSimple(contours);
  // Starts as zero so that a defined box is returned even if the call below finds nothing to
  // measure; its result is not looked at.
  TDoubleRect box{};
  contours.VisualBoundingBoxRangeSkewed(box, 0, 0, aAngleX);
  return box;
}

bool TOutlineBase::VisualBoundingBoxRangeSkewed(TDoubleRect& aBoundingBox, int32_t aIndex, int32_t aCount,
                                                double aAngleX) const {
  TOutlineContours paths;
  for (const TContour* contour : fElements->OutlineContours()) paths.AddDuplicateFrom(*contour);
  return paths.VisualBoundingBoxRangeSkewed(aBoundingBox, aIndex, aCount, aAngleX);
}

// Own and composite counts are each held against the limit, not their sum: 300 own and 500
// composite points pass a limit of 600. With the limits at their starting value of 0, a single
// contour or member is enough to refuse.
bool TOutlineBase::AllowValidation() const {
  return std::max(NumberOfPoints(), NumberOfCompositePoints()) <= ValidationPointLimit &&
         std::max(NumberOfContours(), NumberOfCompositeContours()) <= ValidationContourLimit &&
         NumberOfComponentsElements() <= ValidationMemberLimit;
}

void TOutlineBase::TransMatrix(const TCM& aMatrix) {
  fElements->TransMatrix(aMatrix);
  // The glyph's anchors follow the same matrix, and before Changed(), so listeners see elements
  // and anchors already in step. MoveOutline() and ScaleOutline() get this by going through here.
  if (fParent != nullptr && fParent->Font() != nullptr)
    fParent->Font()->TransformGlyphAnchors(fParent->Glyph(), fParent->BaseLayer(), *this, aMatrix);
  Changed();
}

void TOutlineBase::MoveOutline(double aDiffX, double aDiffY) {
  TCM matrix;
  MatrixTranslate(matrix, aDiffX, aDiffY);
  TransMatrix(matrix);
}

void TOutlineBase::ScaleOutline(double aScale) {
  TCM matrix;
  MatrixScaleUniform(matrix, aScale);
  TransMatrix(matrix);
}

// Unlike TransMatrix(), this scales the elements alone; the font is not asked to transform the
// anchors. The same holds for DoTransformScalePerContour().
void TOutlineBase::DoTransformScale(double aScaleX, double aScaleY, const TCoordinatePoint& aPoint) {
  fElements->TransMatrix(ScaleAroundPointMatrix(aScaleX, aScaleY, aPoint));
  Changed();
}

void TOutlineBase::DoTransformScalePerContour(double aScaleX, double aScaleY, TCornerKind aCornerKind) {
  TCM matrix;
  MatrixScale(matrix, aScaleX, aScaleY);
  fElements->TransMatrixSolo(matrix, aCornerKind);
  Changed();
}

void TOutlineBase::MoveGlyph(const TObjectEx* aGlyph, double aDiffX, double aDiffY) {
  fElements->MoveGlyph(aGlyph, aDiffX, aDiffY);
}

// Refuses members that would make the glyph contain itself, directly or through others: if B
// already uses A, adding B to A returns false. An outline whose parent names no glyph has nothing
// to compare with and skips the test.
bool TOutlineBase::AddGlyphMember(const TObjectEx* aGlyph) {
  IOutlineFont* font = fElements->Font();
  if (!font || !aGlyph) return false;
  const TObjectEx* own = fParent->Glyph();
  if (own) {
    if (aGlyph == own) return false;
    const auto outline = font->OutlineAt(aGlyph, fElements->OwnerBaseLayer());
    if (outline && outline->UsesGlyph(font->GlyphIndexOf(own))) return false;
  }
  fElements->AddComponent()->Component().BindGlyph(aGlyph, font->GlyphIndexOf(aGlyph));
  Changed();
  return true;
}

bool TOutlineBase::UsesGlyph(int32_t aGlyphIndex) const {
  // Reaching this outline again while its own query is still running means the members form a
  // loop. Answering true ends the recursion and makes AddGlyphMember() refuse such a glyph.
  if (fState.Contains(osRecursiveCheck)) return true;
  fState.Include(osRecursiveCheck);
  // Clears the flag on every way out, exceptions included; a flag left set would make all later
  // queries answer true.
  struct TClear {
    TOutlineStates& fStates;
    ~TClear() { fStates.Exclude(osRecursiveCheck); }
  } clear{fState};
  return fElements->UsesGlyph(aGlyphIndex);
}

bool TOutlineBase::ContainsScaledComponent() const {
  for (int32_t i = 0; i < fElements->Count(); ++i)
    if (const TOutlineComponent* c = (*fElements)[i]->AsComponent(); c && c->Component().IsScaled()) return true;
  return false;
}

void TOutlineBase::ConvertToSimple(TOutlineContours& aOutlineContours) const {
  TMemberWalk walk;
  fElements->Decompose(aOutlineContours, walk);
}

void TOutlineBase::ConvertToSimple(TOutlineContours& aOutlineContours, const TCM& aMatrix,
                                   bool aOppositeDirection) const {
  TMemberWalk walk;
  ConvertToSimple(aOutlineContours, aMatrix, aOppositeDirection, walk);
}

void TOutlineBase::ConvertToSimple(TOutlineContours& aOutlineContours, const TCM& aMatrix, bool aOppositeDirection,
                                   TMemberWalk& aWalk) const {
  // Decomposed into a list of its own because aOutlineContours may already hold contours, which
  // must be neither transformed nor reversed.
  TOutlineContours decomposed;
  fElements->Decompose(decomposed, aWalk);
  while (decomposed.Count() > 0) {
    // Taking the first contour each time keeps the order and hands over ownership without copying.
    std::unique_ptr<TContour> contour = decomposed.Extract(0);
    if (aOppositeDirection) contour->ChangeDirection();
    contour->TransMatrixComplete(aMatrix);
    aOutlineContours.Add(std::move(contour));
  }
}

void TOutlineBase::Decompose() {
  TOutlineContours contours;
  // The contours must be complete before the elements are cleared, since they are worked out from
  // them. If this throws, the outline is still as it was.
  ConvertToSimple(contours);
  fElements->Clear();
  fElements->AddContours(contours);
  Changed();
}

// A pure composite keeps its members; only a mix of paths and members is turned into contours.
void TOutlineBase::DecomposeHybrids() {
  if (GlyphType() == gtHybrid) Decompose();
}

namespace {

// The member walk enters every member of the first level, so the depth is
// 2 or more exactly when a member's main outline has members of its own.
bool HasNestedMembers(const TOutlineElements& aElements) {
  // Without a font no member can be resolved to an outline, so nothing counts as nested.
  IOutlineFont* font = aElements.Font();
  if (!font) return false;
  for (int32_t i = 0; i < aElements.Count(); ++i) {
    const TOutlineComponent* c = aElements[i]->AsComponent();
    const TObjectEx* glyph = c ? c->Component().fGlyph : nullptr;
    const TOutlineBase* main = glyph ? font->MainOutline(glyph) : nullptr;
    if (main && main->HasComposites()) return true;
  }
  return false;
}

}  // namespace

void TOutlineBase::FlattenComponents() {
  if (!HasNestedMembers(*fElements)) return;
  NumberOfComponentDepth();  // walked for its warning on members that refer to each other
  // The flat list is built beside the old one, which AddFlattened() is still reading, and taken
  // over once complete. An outline whose members hold only paths has returned above, without a
  // change report.
  TOutlineElements flattened(this);
  fElements->AddFlattened(flattened, TCM::Identity());
  fElements->TakeElements(flattened);
  Changed();
}

bool TOutlineBase::ForceSupportedComponents() {
  if (!HasComposites()) return false;  // only members are removed or decomposed
  const bool changed = fElements->ForceSupportedComponents();
  // RemoveHintingData() also calls Changed(), so a separate call is not needed. When nothing was
  // altered the instruction bytes stay.
  if (changed) RemoveHintingData();
  return changed;
}

// The cubic conversion and the reordering work on decomposed contours, so the outline itself is
// not altered.
TText TOutlineBase::ToPath(bool aSingleLine, const TText& aFill) const {
  TOutlineContours contours;
  ConvertToSimple(contours);
  contours.SetAllBezierCurves(bcCubicCFF, 1.0);
  contours.OrderBySVG();
  return contours.ToPath(aSingleLine, aFill);
}

void TOutlineBase::AddToPath(IOutlinePathSink& aPathDataClosed, IOutlinePathSink& aPathDataOpen,
                             const TOutlineDrawOptions& aOptions, const TCM& aMatrix) const {
  fElements->AddToPath(aPathDataClosed, aPathDataOpen, aOptions, aMatrix);
}

void TOutlineBase::AddMissingGlyphOutlines(int32_t TheWidth, int32_t TheHeight, int32_t Thickness) {
  Clear();
  // Width 1000, height 1400 and thickness 100 give an outer box from x = 256 to 1256 and y = 0 to
  // 1400, and an inner one from 356 to 1156 and 100 to 1300.
  TContour& outer = fElements->AddPath(bcQuadraticTTF)->Contour();
  outer.AddNewPoint(256, 0, true);
  outer.AddNewPoint(256, TheHeight, true);
  outer.AddNewPoint(TheWidth + 256, TheHeight, true);
  outer.AddNewPoint(TheWidth + 256, 0, true);
  // The outer contour goes up first and the inner one to the right first, so they wind in opposite
  // directions and the inner box is a hole under the nonzero rule. Thickness must stay below half
  // of both width and height, or the inner box collapses or turns over.
  TContour& inner = fElements->AddPath(bcQuadraticTTF)->Contour();
  inner.AddNewPoint(Thickness + 256, Thickness, true);
  inner.AddNewPoint(TheWidth + 256 - Thickness, Thickness, true);
  inner.AddNewPoint(TheWidth + 256 - Thickness, TheHeight - Thickness, true);
  inner.AddNewPoint(Thickness + 256, TheHeight - Thickness, true);
  Changed();
}

void TOutlineBase::RemoveHintingData() {
  fInstructionStream.clear();
  Changed();
}

void TOutlineBase::LoadHintingDataFromStream(TStream& StreamData) {
  const uint32_t count = ReadUInt32BE(StreamData);
  // Tested before the resize, so a count of 500 with 120 bytes left raises without allocating, and
  // the earlier bytes are kept. The count is widened to 64 bits for a signed comparison with the
  // stream size.
  if (int64_t{count} > StreamData.Size() - StreamData.Position())
    RaiseErrorAs<EReadError>(u"Instruction block longer than the stream");
  fInstructionStream.resize(count);
  StreamData.ReadBuffer(fInstructionStream.data(), count);
  Changed();
}

void TOutlineBase::SaveHintingDataToStream(TStream& StreamData) const {
  WriteUInt32BE(StreamData, static_cast<uint32_t>(fInstructionStream.size()));
  StreamData.WriteBuffer(fInstructionStream.data(), static_cast<int64_t>(fInstructionStream.size()));
}

// Appends to the bytes already held. With 10 held, Count 50 and 30 left in the stream, room is
// made for 40.
int64_t TOutlineBase::HintingDataCopyFrom(TStream& Source, int64_t Count) {
  if (Count <= 0) return 0;
  const int64_t available = std::min(Count, Source.Size() - Source.Position());
  if (available <= 0) return 0;
  const size_t start = fInstructionStream.size();
  fInstructionStream.resize(start + static_cast<size_t>(available));
  const int64_t read = Source.Read(fInstructionStream.data() + start, available);
  // Cuts the block back to what was really read: 20 of those 30 bytes leave 30 in all. A negative
  // result counts as 0 here, restoring the old length, and is still returned to the caller.
  fInstructionStream.resize(start + static_cast<size_t>(std::max<int64_t>(read, 0)));
  return read;
}

// Falls back to a fixed text when there is no font, parent or glyph, so a message can be built for
// a free-standing outline too.
TText TOutlineBase::GlyphNameForMessages() const {
  IOutlineFont* font = fElements->Font();
  const TObjectEx* glyph = fParent ? fParent->Glyph() : nullptr;
  return font && glyph ? font->GlyphNameOf(glyph) : TText(u"(free-standing outline)");
}

}  // namespace glyphtide
