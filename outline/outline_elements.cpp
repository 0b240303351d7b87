/*
 * Keeps one outline's paths and components in order and owns them through unique_ptr. Edits that
 * add, remove or reorder elements end in DoChange, which drops two lazily built views (contour
 * pointers, member pointers) and then calls OnChange; TakeElements drops the views silently.
 * Transforms and rounding just hand the call to each element, whose overrides do the work. Drawing
 * and measuring pass a TMemberWalk down so that components can resolve their members within the
 * same walk. Index-based calls go through Items, which raises, or through look-ups that report
 * failure by their result.
 */
#include "outline/outline_elements.h"

#include <algorithm>

#include "fontdata/font_records.h"
#include "geometry/geometry_types.h"
#include "geometry/outline_contours.h"
#include "geometry/point_selection.h"
#include "outline/member_walk.h"
#include "outline/outline_base.h"
#include "outline/outline_font.h"

namespace glyphtide {

IOutlineOwner* TOutlineElements::Owner() const { return fParent ? fParent->Parent() : nullptr; }
IOutlineFont* TOutlineElements::Font() const { return Owner() ? Owner()->Font() : nullptr; }
const TBaseLayer* TOutlineElements::OwnerBaseLayer() const { return Owner() ? Owner()->BaseLayer() : nullptr; }

// The views are invalidated before the callback so that a handler asking for OutlineContours or
// OutlineComponents gets them rebuilt from the current elements. Some callers notify from inside a
// loop over fItems, so a handler must not add or remove elements.
void TOutlineElements::DoChange() {
  fContoursValid = fComponentsValid = false;
  if (OnChange) OnChange(*this);
}

// Each view is built on its own when asked for.
void TOutlineElements::UpdateContours() {
  // The view holds addresses of contours stored inside the path elements. Growth of fItems moves
  // only the unique_ptrs, so these addresses last as long as their elements; once an element is
  // deleted, the view must be rebuilt before use.
  if (fContoursValid) return;
  fOutlineContours.clear();
  for (const auto& element : fItems)
    if (TOutlinePath* path = element->AsPath()) fOutlineContours.push_back(&path->Contour());
  fContoursValid = true;
}

void TOutlineElements::UpdateComponents() {
  if (fComponentsValid) return;
  fOutlineComponents.Clear();
  for (const auto& element : fItems)
    if (TOutlineComponent* component = element->AsComponent()) fOutlineComponents.Add(&component->Component());
  fComponentsValid = true;
}

const std::vector<TContour*>& TOutlineElements::OutlineContours() {
  UpdateContours();
  return fOutlineContours;
}

TOutlineComponents& TOutlineElements::OutlineComponents() {
  UpdateComponents();
  return fOutlineComponents;
}

// Inserting, deleting and moving do not renumber, so fElementIndex can be stale until this runs.
void TOutlineElements::ForceValidIndexes() {
  for (int32_t i = 0; i < Count(); ++i) fItems[static_cast<size_t>(i)]->fElementIndex = i;
}

// Unlike Items, an index outside the list does not raise here: it gives nullptr and false, as does
// an element of the other type.
bool TOutlineElements::ElementAsPath(int32_t aElementIndex, TOutlinePath*& aElement) const {
  aElement = ValidIndex(aElementIndex) ? Items(aElementIndex)->AsPath() : nullptr;
  return aElement != nullptr;
}

bool TOutlineElements::ElementAsComponent(int32_t aElementIndex, TOutlineComponent*& aElement) const {
  aElement = ValidIndex(aElementIndex) ? Items(aElementIndex)->AsComponent() : nullptr;
  return aElement != nullptr;
}

// Renumbers first so that the ElementIndex of the path found can be relied on. aElement is to be
// read only when the result is true; an empty list leaves it untouched.
bool TOutlineElements::FindFirstPath(TOutlinePath*& aElement) {
  ForceValidIndexes();
  for (const auto& element : fItems)
    if ((aElement = element->AsPath())) return true;
  return false;
}

bool TOutlineElements::FindFirstComponent(TOutlineComponent*& aElement) {
  ForceValidIndexes();
  for (const auto& element : fItems)
    if ((aElement = element->AsComponent())) return true;
  return false;
}

// Unbound components are passed over before names are compared, since their name reads as empty
// and would match an empty aGlyphName.
int32_t TOutlineElements::FindFirst(TTextView aGlyphName) const {
  for (int32_t i = 0; i < Count(); ++i)
    if (const TOutlineComponent* c = Items(i)->AsComponent(); c && c->Component().fGlyph && c->MemberGlyphName() == aGlyphName)
      return i;
  return -1;
}

int32_t TOutlineElements::FindLast(TTextView aGlyphName) const {
  for (int32_t i = Count() - 1; i >= 0; --i)
    if (const TOutlineComponent* c = Items(i)->AsComponent(); c && c->Component().fGlyph && c->MemberGlyphName() == aGlyphName)
      return i;
  return -1;
}

bool TOutlineElements::GetNode(int32_t aElementIndex, int32_t aPointIndex, TTrueTypePoint*& aNode) const {
  aNode = nullptr;
  TOutlinePath* path;
  if (!ElementAsPath(aElementIndex, path) || !path->Contour().ValidIndex(aPointIndex)) return false;
  aNode = path->Contour()[aPointIndex];
  return true;
}

bool TOutlineElements::GetNode(const TPointSelectionItem& aItem, TTrueTypePoint*& aNode) const {
  return GetNode(aItem.ElementIndex, aItem.PointIndex, aNode);
}

bool TOutlineElements::GetNode(int32_t aPointIndex, TTrueTypePoint*& aNode) const {
  aNode = nullptr;
  if (aPointIndex < 0) RaiseIndexOutOfRange(aPointIndex);
  // rest is the number still to be counted off, path by path. With paths of 4 and 6 points and a
  // component between them, number 7 leaves 3 after the first path, skips the component and yields
  // point 3 of the second; number 10 runs off the end and returns false.
  int64_t rest = aPointIndex;
  for (const auto& element : fItems) {
    const TOutlinePath* path = element->AsPath();
    if (!path) continue;
    if (rest < path->Contour().Count()) {
      aNode = path->Contour()[static_cast<int32_t>(rest)];
      return true;
    }
    rest -= path->Contour().Count();
  }
  return false;
}

void TOutlineElements::ClearMarks() {
  for (const auto& element : fItems) element->ClearFlags();
}

void TOutlineElements::MarkAllSelected() {
  for (const auto& element : fItems) element->MarkSelected();
}

// aIndex may equal Count, which appends. A bad index raises while aElement still owns the object,
// so it is freed. The list keeps ownership; the pointer returned is only borrowed. The notice goes
// out before the caller fills the element, so OnChange sees it as constructed.
template <typename T>
T* TOutlineElements::InsertNew(int32_t aIndex, std::unique_ptr<T> aElement) {
  if (aIndex < 0 || aIndex > Count()) RaiseIndexOutOfRange(aIndex);
  T* result = aElement.get();
  fItems.insert(fItems.begin() + aIndex, std::move(aElement));
  DoChange();
  return result;
}

TOutlinePath* TOutlineElements::AddPath(TBezierCurve aBezierCurve) { return InsertPath(Count(), aBezierCurve); }
TOutlinePath* TOutlineElements::InsertPath(int32_t aIndex, TBezierCurve aBezierCurve) {
  return InsertNew(aIndex, std::make_unique<TOutlinePath>(this, aBezierCurve));
}
TOutlineComponent* TOutlineElements::AddComponent() { return InsertComponent(Count()); }
TOutlineComponent* TOutlineElements::InsertComponent(int32_t aIndex) {
  return InsertNew(aIndex, std::make_unique<TOutlineComponent>(this));
}

void TOutlineElements::AddContours(const TOutlineContours& aOutlineContours) {
  for (int32_t i = 0; i < aOutlineContours.Count(); ++i) AddPath(bcQuadraticTTF)->Contour().Assign(*aOutlineContours[i]);
}

void TOutlineElements::Assign(const TOutlineElements& aSource) {
  // Clear would destroy the source when a list is assigned to itself.
  if (&aSource == this) return;
  Clear();
  // Reserving avoids regrowth but not notices: replacing a filled list by 3 elements calls
  // OnChange 4 times, once for Clear and once per insertion.
  Reserve(aSource.Count());
  for (const auto& element : aSource.fItems) {
    if (const TOutlinePath* path = element->AsPath())
      AddPath(bcQuadraticTTF)->Contour().Assign(path->Contour());
    else
      AddComponent()->Component().AssignEx(element->AsComponent()->Component());
  }
}

void TOutlineElements::Clear() {
  if (fItems.empty()) return;
  fItems.clear();
  DoChange();
}

void TOutlineElements::TakeElements(TOutlineElements& aSource) {
  if (&aSource == this) return;
  fItems = std::move(aSource.fItems);
  // A moved-from vector has no guaranteed content, so the source is emptied explicitly. Its views
  // must go too, as they point into elements this list now owns.
  aSource.fItems.clear();
  aSource.fContoursValid = aSource.fComponentsValid = false;
  // Elements reach their layer and font through fParent, so each must name its new list.
  for (const auto& element : fItems) element->fParent = this;
  fContoursValid = fComponentsValid = false;
}

void TOutlineElements::Delete(int32_t aIndex) {
  // Called only for its range check, which raises before erase could meet an invalid iterator.
  Items(aIndex);
  fItems.erase(fItems.begin() + aIndex);
  DoChange();
}

// Ownership passes to the caller, but the element's fParent still names this list.
std::unique_ptr<TOutlineElement> TOutlineElements::Extract(int32_t aIndex) {
  Items(aIndex);
  std::unique_ptr<TOutlineElement> element = std::move(fItems[static_cast<size_t>(aIndex)]);
  fItems.erase(fItems.begin() + aIndex);
  DoChange();
  return element;
}

// Runs from the end so that a deletion shifts only elements already visited. Each deletion
// notifies separately.
void TOutlineElements::DeleteElementsOfType(TElementType aType) {
  for (int32_t i = Count() - 1; i >= 0; --i)
    if (Items(i)->ElementType() == aType) Delete(i);
}

void TOutlineElements::DeleteMarkedElements() {
  for (int32_t i = Count() - 1; i >= 0; --i)
    if (Items(i)->Flags.Contains(efMarkedForDeletion)) Delete(i);
}

// Invalid means a path without points or a component bound to no glyph.
void TOutlineElements::DeleteInvalidElements() {
  for (int32_t i = Count() - 1; i >= 0; --i)
    if (Items(i)->IsInvalid()) Delete(i);
}

bool TOutlineElements::DeleteOpenContours() {
  // Marks left from earlier would otherwise be deleted along with the open paths. This also resets
  // the selected flags. Marking first and deleting afterwards keeps the loop below from erasing
  // out of the vector it walks.
  ClearMarks();
  bool any = false;
  for (const auto& element : fItems)
    if (const TOutlinePath* path = element->AsPath(); path && !path->Contour().Closed()) {
      element->MarkForDeletion();
      any = true;
    }
  DeleteMarkedElements();
  return any;
}

bool TOutlineElements::RemoveEmptyComponents() {
  bool any = false;
  for (int32_t i = Count() - 1; i >= 0; --i)
    if (Items(i)->ElementType() == etComponent && Items(i)->IsEmpty()) {
      Delete(i);
      any = true;
    }
  return any;
}

// aNewIndex is the final position, counted after removal: moving 1 to 3 in A B C D E gives A C D
// E, then A C D B E. Both indexes are checked before anything moves, and equal indexes still
// notify.
void TOutlineElements::MoveEx(int32_t aCurIndex, int32_t aNewIndex) {
  Items(aCurIndex);
  Items(aNewIndex);
  std::unique_ptr<TOutlineElement> element = std::move(fItems[static_cast<size_t>(aCurIndex)]);
  fItems.erase(fItems.begin() + aCurIndex);
  fItems.insert(fItems.begin() + aNewIndex, std::move(element));
  DoChange();
}

// The list sends no notice for this or the following passes over the elements. Its views stay
// usable because they hold pointers, not copies of coordinates.
void TOutlineElements::TransMatrix(const TCM& aMatrix) {
  for (const auto& element : fItems) element->TransMatrix(aMatrix);
}

void TOutlineElements::ChangeContourDirections() {
  for (const auto& element : fItems) element->ChangeContourDirection();
}

void TOutlineElements::RoundCoordinates() {
  for (const auto& element : fItems) element->RoundCoordinates();
}

void TOutlineElements::RoundCoordinatesEx(int32_t aDecimals) {
  for (const auto& element : fItems) element->RoundCoordinatesEx(aDecimals);
}

// Components inherit an empty SetBezierCurve, so only paths are converted; OptimizeContours works
// the same way.
void TOutlineElements::SetAllBezierCurves(TBezierCurve aBezierCurve, double aTolerance) {
  for (const auto& element : fItems) element->SetBezierCurve(aBezierCurve, aTolerance);
}

void TOutlineElements::OptimizeContours(double aTolerance) {
  for (const auto& element : fItems) element->OptimizeContour(aTolerance);
}

void TOutlineElements::ChangeThickness(int32_t SizeX, int32_t SizeY) {
  for (const auto& element : fItems)
    if (TOutlinePath* path = element->AsPath()) path->Contour().ChangeThickness(SizeX, SizeY);
}

void TOutlineElements::TransMatrixSolo(const TCM& aMatrix, TCornerKind aCornerKind) {
  for (const auto& element : fItems) {
    // Measured inside the loop, so each element turns or scales about its own corner rather than a
    // shared one.
    const TCoordinatePoint corner = DoubleRectCornerPoint(element->VisualBoundingBox(), aCornerKind);
    // Corner to the origin, aMatrix, and back: the transform acts about the corner.
    TCM matrix;
    // The calls stand in reverse order of their effect on a point. With the corner at x = 100 and
    // a scale of 2, x = 150 becomes 50, then 100, then 200, while the corner itself stays at 100.
    MatrixTranslate(matrix, corner.X, corner.Y);
    matrix = MatrixMultiply(matrix, aMatrix);
    MatrixTranslate(matrix, -corner.X, -corner.Y);
    element->TransMatrix(matrix);
  }
}

// Members are matched by object identity, not by name, and a null aGlyph matches the unbound ones.
// OnChange is called once per moved member.
void TOutlineElements::MoveGlyph(const TObjectEx* aGlyph, double aDiffX, double aDiffY) {
  for (const auto& element : fItems)
    if (TOutlineComponent* c = element->AsComponent(); c && c->Component().fGlyph == aGlyph) {
      c->Component().Move(aDiffX, aDiffY);
      DoChange();
    }
}

void TOutlineElements::ResetComposites() {
  for (const auto& element : fItems)
    if (TOutlineComponent* c = element->AsComponent()) c->Component().Reset();
}

// Starts a new walk; code already inside one uses the overload below to carry it on.
void TOutlineElements::AddToPath(IOutlinePathSink& aPathDataClosed, IOutlinePathSink& aPathDataOpen,
                                 const TOutlineDrawOptions& aOptions, const TCM& aMatrix) const {
  TMemberWalk walk;
  AddToPath(aPathDataClosed, aPathDataOpen, aOptions, aMatrix, walk);
}

void TOutlineElements::AddToPath(IOutlinePathSink& aPathDataClosed, IOutlinePathSink& aPathDataOpen,
                                 const TOutlineDrawOptions& aOptions, const TCM& aMatrix, TMemberWalk& aWalk) const {
  for (const auto& element : fItems) element->AddToPath(aPathDataClosed, aPathDataOpen, aOptions, aMatrix, aWalk);
}

TBoundingRects TOutlineElements::CalcBoundings(double aAngle) const {
  TOutlineContours contours;
  TMemberWalk walk;
  Decompose(contours, walk);
  TBoundingRects rects = contours.CalcBoundings(aAngle);
  // A one-point contour is ink too (as fontTools' BoundsPen counts it).
  bool taken = contours.CalculateContourVisualBoundings() != TDoubleRect{};
  for (int32_t i = 0; i < contours.Count(); ++i)
    if (contours[i]->Count() == 1) {
      const TCoordinatePoint p = contours[i]->First()->Coordinate;
      TDoubleRect& ink = rects.BoundingBoxInk;
      // Without earlier ink the box starts at the point itself, so that the unset box is not
      // merged in. Points (50, 60) and then (10, 80) alone give 50, 60, 50, 60 and then 10, 60,
      // 50, 80; Top holds the smaller Y.
      if (!taken) ink = {p.X, p.Y, p.X, p.Y};
      ink = {std::min(ink.Left, p.X), std::min(ink.Top, p.Y), std::max(ink.Right, p.X), std::max(ink.Bottom, p.Y)};
      taken = true;
    }
  return rects;
}

// Contours are compared on duplicates, members through the cached views, and the issues of both
// are joined bit by bit. Asking for the views may rebuild them, hence neither list is const.
TInterpolationIssues TOutlineElements::Compatible(TOutlineElements& aElements) {
  TOutlineContours mine, theirs;
  for (TContour* c : OutlineContours()) mine.AddDuplicateFrom(*c);
  for (TContour* c : aElements.OutlineContours()) theirs.AddDuplicateFrom(*c);
  TInterpolationIssues result = mine.Compatible(theirs);
  const TInterpolationIssues members = OutlineComponents().Compatible(aElements.OutlineComponents());
  return TInterpolationIssues::FromBits(result.Bits() | members.Bits());
}

TInterpolationIssuesExtended TOutlineElements::CompatibleEx(TOutlineElements& aElements) {
  TOutlineContours mine, theirs;
  for (TContour* c : OutlineContours()) mine.AddDuplicateFrom(*c);
  for (TContour* c : aElements.OutlineContours()) theirs.AddDuplicateFrom(*c);
  TInterpolationIssuesExtended result;
  // Each half is compared only when the other list has at least as many entries. With 3 contours
  // here and 2 there, the contours add no issue bits, so an empty result does not prove equal
  // counts, and swapping the two lists can change the answer.
  if (theirs.Count() >= mine.Count()) result = mine.CompatibleExtended(theirs);
  TInterpolationIssuesExtended members;
  if (aElements.OutlineComponents().Count() >= OutlineComponents().Count())
    members = OutlineComponents().CompatibleExtended(aElements.OutlineComponents());
  return TInterpolationIssuesExtended::FromBits(result.Bits() | members.Bits());
}

}  // namespace glyphtide
