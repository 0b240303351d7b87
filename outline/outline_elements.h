// The ordered, owning element list of one outline: change notification,
// the cached contour and member views, look-ups, adding, copying and
// deleting, decomposition and flattening, transforms, the links of members
// to other glyphs, drawing, boxes and the element streams.
//
// Sections: outline_elements.cpp (list, views, look-ups, editing,
// transforms), outline_elements_members.cpp (decomposition, flattening,
// binding, matched points, glyph use), outline_elements_selection.cpp
// (element selections, member glyph states), outline_elements_links.cpp
// (dependencies, nested positioning, member differences, generated names),
// outline_elements_checks.cpp (checks and fixes without decomposed views),
// outline_elements_directions.cpp (contour direction check and fix),
// outline_elements_queries.cpp (queries over decomposed views),
// outline_elements_contour_passes.cpp (passes over the paths),
// outline_elements_points.cpp (point editing), outline_elements_matching.cpp
// (master matching), outline_elements_streams.cpp.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "fontdata/font_enums.h"
#include "geometry/contour_records.h"
#include "outline/composite_member.h"
#include "outline/outline_element.h"

namespace glyphtide {

class IMemberGlyphMap;
class IOutlineFont;
class IOutlineOwner;
class TBaseLayer;
class TCoordinateList;
class TElementSelection;
class TOutlineBase;
class TPointSelection;
struct TPointSelectionItem;

// What an element selection holds, by kind.
struct TElementSelectionInfo {
  int32_t SelectedComponents = 0;
  int32_t SelectedContours = 0;
  void Clear() { *this = {}; }
};

class TOutlineElements {
 public:
  // aParent: the outline whose layer and font members resolve through; may
  // be nullptr for a list that only holds paths.
  explicit TOutlineElements(const TOutlineBase* aParent) : fParent(aParent) {}
  TOutlineElements(const TOutlineElements&) = delete;
  TOutlineElements& operator=(const TOutlineElements&) = delete;

  std::function<void(TOutlineElements& aSender)> OnChange;

  int32_t Count() const { return static_cast<int32_t>(fItems.size()); }
  // Room for aCount elements in all; for a list about to be filled.
  void Reserve(int32_t aCount) {
    if (aCount > 0) fItems.reserve(static_cast<size_t>(aCount));
  }
  bool ValidIndex(int32_t aIndex) const { return aIndex >= 0 && aIndex < Count(); }
  // Raises EListError outside 0..Count-1.
  TOutlineElement* Items(int32_t aIndex) const {
    if (!ValidIndex(aIndex)) RaiseIndexOutOfRange(aIndex);
    return fItems[static_cast<size_t>(aIndex)].get();
  }
  TOutlineElement* operator[](int32_t aIndex) const { return Items(aIndex); }

  // Where members resolve: the parent outline, its layer and font.
  const TOutlineBase* Parent() const { return fParent; }
  IOutlineOwner* Owner() const;
  IOutlineFont* Font() const;
  const TBaseLayer* OwnerBaseLayer() const;

  // Notification and views.
  void DoChange();
  const std::vector<TContour*>& OutlineContours();
  TOutlineComponents& OutlineComponents();

  // Indexes and look-ups.
  void ForceValidIndexes();
  bool ElementAsPath(int32_t aElementIndex, TOutlinePath*& aElement) const;
  bool ElementAsComponent(int32_t aElementIndex, TOutlineComponent*& aElement) const;
  bool FindFirstPath(TOutlinePath*& aElement);
  bool FindFirstComponent(TOutlineComponent*& aElement);
  int32_t FindFirst(TTextView aGlyphName) const;
  int32_t FindLast(TTextView aGlyphName) const;
  bool GetNode(int32_t aElementIndex, int32_t aPointIndex, TTrueTypePoint*& aNode) const;
  // The point a point-selection item names (its element and point index).
  bool GetNode(const TPointSelectionItem& aItem, TTrueTypePoint*& aNode) const;
  // The point with that number counted over all paths in order; a number
  // below 0 raises EListError.
  bool GetNode(int32_t aPointIndex, TTrueTypePoint*& aNode) const;
  void ClearMarks();
  void MarkAllSelected();

  // Element selections (outline_elements_selection.cpp).
  // Counts the components and paths at the selection's valid indexes.
  TElementSelectionInfo SelectionInfo(const TElementSelection& aSelection) const;
  // The selection becomes the indexes of the elements flagged selected.
  void UpdateSelection(TElementSelection& aSelection);
  // Deletes the selected elements; an index outside the list raises
  // EListError before anything is deleted.
  void DeleteElements(const TElementSelection& aSelection);
  // Replaces the selected components by one level of their glyph's elements
  // at this list's layer, appended at the end and flagged selected.
  void DecomposeSelectedComponents(const TElementSelection& aSelection);
  // Every member glyph is asked; on a change DoChange, true.
  bool HasMemberChanges();
  // Some member glyph carries the used-by mark.
  bool ContainsMarkedComponent() const;

  // Adding, copying and removing.
  TOutlinePath* AddPath(TBezierCurve aBezierCurve);
  TOutlinePath* InsertPath(int32_t aIndex, TBezierCurve aBezierCurve);
  TOutlineComponent* AddComponent();
  TOutlineComponent* InsertComponent(int32_t aIndex);
  void AddContours(const TOutlineContours& aOutlineContours);
  // A copy of an element of any list; a component is bound by name in this
  // font and refused (nullptr) when the name is missing or the glyph uses
  // the glyph that owns this list.
  TOutlineElement* AddElement(const TOutlineElement& aElement);
  void AddElements(const TOutlineElements& aElements);
  void AddComponents(const TOutlineElements& aSource);
  // Copies with members keeping their glyph objects; flags are not copied.
  void Assign(const TOutlineElements& aSource);
  // Assign within one font, else AddElement for each element. With
  // aMembers (a whole-font copy) members bind through it, and the filled
  // list reports one change instead of one per element.
  void AssignUniversal(const TOutlineElements& aSource, IMemberGlyphMap* aMembers = nullptr);
  void Clear();
  // Replaces the elements by those of aSource, which is left empty; neither
  // list notifies.
  void TakeElements(TOutlineElements& aSource);
  void Delete(int32_t aIndex);
  std::unique_ptr<TOutlineElement> Extract(int32_t aIndex);
  void ClearPaths() { DeleteElementsOfType(etPath); }
  void ClearComponents() { DeleteElementsOfType(etComponent); }
  void DeleteMarkedElements();
  void DeleteInvalidElements();
  bool DeleteOpenContours();
  // Stroke passes (outline_elements_contour_passes.cpp).
  // The contour's stroke conversion on every path in order, then one
  // DoChange when the list holds a path.
  void PerformSingleStroke() { ProcessContours(TContourProcess::cpPerformSingleStroke); }
  void PerformDoubleStroke() { ProcessContours(TContourProcess::cpPerformDoubleStroke); }
  // Deletes the components whose member glyph is empty; true when any.
  bool RemoveEmptyComponents();
  void MoveEx(int32_t aCurIndex, int32_t aNewIndex);

  // Decomposition and flattening.
  void Decompose(TOutlineElements& aDest) const;
  void Decompose(TOutlineElements& aDest, TMemberWalk& aWalk) const;
  void Decompose(TOutlineContours& aDest, TMemberWalk& aWalk) const;
  void DecomposeElement(int32_t aIndex);
  bool ForceSupportedComponents();
  void AddFlattened(TOutlineElements& aDest, const TCM& aMatrix) const;
  void AddFlattened(TOutlineElements& aDest, const TCM& aMatrix, TMemberWalk& aWalk) const;

  // Transformations.
  void TransMatrix(const TCM& aMatrix);
  void ChangeContourDirections();
  void RoundCoordinates();
  void RoundCoordinatesEx(int32_t aDecimals);
  void SetAllBezierCurves(TBezierCurve aBezierCurve, double aTolerance);
  void OptimizeContours(double aTolerance);
  // TContour::ChangeThickness on every path, without notification.
  void ChangeThickness(int32_t SizeX, int32_t SizeY);
  // aMatrix applied to each element about the aCornerKind corner of the
  // element's own visual box.
  void TransMatrixSolo(const TCM& aMatrix, TCornerKind aCornerKind);
  void MoveGlyph(const TObjectEx* aGlyph, double aDiffX, double aDiffY);
  void ResetComposites();

  // Links to other glyphs.
  // Binds members by GlyphIndexOrg, then drops unbound members and empty paths.
  void InitCompositeConnections();
  void FixAllNotAreXYValues();
  bool UsesGlyph(int32_t aGlyphIndex) const;
  bool UsesGlyph(int32_t aGlyphIndex, TMemberWalk& aWalk) const;
  // Member glyphs and the list (outline_elements_links.cpp).
  // True at the first member glyph whose own dependency test is true.
  bool HasChangedDependancy() const;
  // The states of every member glyph, and of the glyphs their layers refer
  // to, at any depth.
  TGlyphContainerStates HasChangingDependancy() const;
  TGlyphContainerStates HasChangingDependancy(TMemberWalk& aWalk) const;
  // Member glyphs that want automatic positioning position their members.
  void ComponentsAutoAttach();
  // Each member moves back by its glyph's pending horizontal difference.
  void ProcessMemberHorDiff();
  // The member glyphs' names (standard names of their code points where
  // known) joined as ligature components; empty without members or when
  // their scripts differ.
  TText GenerateGlyphName() const;

  // Checks and fixes without decomposed views (outline_elements_checks.cpp).
  // Adds every later copy (IsEqual) among the elements of those kinds; the
  // first copy is never selected.
  bool CheckDuplicateElements(TElementSelection& aSelection, TElementTypes aElementTypes) const;
  bool CheckDuplicateContours(TElementSelection& aSelection) const { return CheckDuplicateElements(aSelection, {etPath}); }
  bool CheckDuplicateComponents(TElementSelection& aSelection) const {
    return CheckDuplicateElements(aSelection, {etComponent});
  }
  bool RemoveDuplicateContours();
  bool RemoveDuplicateComponents();
  // The paths with fewer than aLimit points (the selection cleared first).
  bool FindShortContours(TElementSelection& aSelection, int32_t aLimit) const;
  bool DeleteShortContours(int32_t aLimit);
  bool NeedsRemoveContoursWithOneAndTwoPoints(TElementSelection& aSelection) const {
    return FindShortContours(aSelection, 3);
  }
  bool RemoveContoursWithOneAndTwoPoints() { return DeleteShortContours(3); }
  bool DeleteSinglePointContours() { return DeleteShortContours(2); }
  // The components whose glyph's main outline is empty.
  bool CheckEmptyComposites(TElementSelection& aSelection) const;
  // The components with a scaled member; aSelection may be nullptr.
  bool CheckScaledComponents(TElementSelection* aSelection) const;
  // Deletes the elements whose coordinates leave the 16-bit range.
  void ProcessElementsOutOfBounds();
  bool CheckDuplicateKnots(TPointSelection& aDuplicateKnots) const;
  bool FixDuplicateKnots();
  bool CheckRedundantPoints(TPointSelection& aRedundantPoints, TPointSelection& aSuspiciousPoints,
                            bool AllowOnCurveDiagonals, bool AllowOffCurveDiagonals,
                            double TheMaximumRedundantOnCurvePointDistance,
                            double TheMaximumRedundantOffCurvePointDistance) const;
  bool RemoveRedundantPoints(bool AllowOnCurveDiagonals, bool AllowOffCurveDiagonals,
                             double TheMaximumRedundantOnCurvePointDistance,
                             double TheMaximumRedundantOffCurvePointDistance);
  // The path points in the rectangle (edges included) or in the contour,
  // added to aSelection, which is not cleared.
  bool PointsInRectangle(const TDoubleRect& aRect, TPointSelection& aSelection);
  bool PointsInContour(const TContour& aContour, TPointSelection& aSelection);
  bool PointOnOutline(const TCoordinatePoint& aPos, double aMargin) const;

  // Queries and checks over decomposed views (outline_elements_queries.cpp).
  // Each builds the view of every component first and frees them on every
  // exit. The elements of those kinds under the position, the innermost
  // (among crossing contours the shortest) first; aSelection is cleared.
  bool ElementsAtPos(const TCoordinatePoint& aPos, double aMargin, TElementSelection& aSelection,
                     TElementTypes aElementTypes) const;
  // The elements inside the contour, added to aSelection when given (not
  // cleared); with aAll whether all are (true for an empty list), else
  // whether any is.
  bool ElementsInContour(const TContour& aContour, TElementSelection* aSelection, bool aAll) const;
  // Every element is asked; the crossings of all go to the list.
  bool IntersectsWithContour(const TContour& aContour, TCoordinateList* aPoints) const;
  bool IntersectsWithElement(const TOutlineElement& aElement, TCoordinateList* aPoints) const;
  // Self-crossing paths and crossing pairs (pairs of members apart), later
  // duplicates left out; elements whose boxes do not meet are not compared.
  // Nothing is cleared first.
  bool CheckIntersectingElements(TElementSelection& aIntersectingElements, TElementSelection& aIntersectingComponents,
                                 TCoordinateList& aContoursPoints, TCoordinateList& aComponentsPoints) const;
  // The union of the elements' query boxes; an inverted box for none.
  TDoubleRect QueryBox() const;
  // Private steps of the queries, paired by TDecomposedViews.
  void BuildDecomposedViews(TMemberWalk& aWalk) const;
  void FreeDecomposedViews() const;

  // Fixes and shape passes over the paths (outline_elements_contour_passes.cpp).
  enum class TContourProcess { cpExtendCorners, cpPerformSingleStroke, cpPerformDoubleStroke, cpInitContourFlags };
  // One pass on every path in order, then one DoChange when there was a path.
  void ProcessContours(TContourProcess aProcess);
  void ExtendCorners() { ProcessContours(TContourProcess::cpExtendCorners); }
  void InitContourFlags() { ProcessContours(TContourProcess::cpInitContourFlags); }
  // OptimizeContour (tolerance 2) of every selected element; every index is
  // checked (EListError) before any changes.
  void OptimizeSelectedContours(const TElementSelection& aSelection);
  // Every path becomes the band along it: an outer copy offset by half the
  // sizes in front of it, itself offset inwards, the two opposed.
  void MakeHollow(int32_t SizeX, int32_t SizeY);

  // Point editing (outline_elements_points.cpp). Both reset the point
  // flags, mark the selected points (items naming no point are skipped),
  // write the undo record of what they change when given a stream, change
  // the paths and notify. Deleting with an undo record removes the paths
  // that lose every point; a contour of more than 65535 points then raises
  // before anything is written or deleted.
  void DoDeletePoints(const TPointSelection& aPointSelection, bool aSmart, double aMargin, TStream* aUndoStream);
  void DoMovePoints(const TPointSelection& aPointSelection, double aOffsetX, double aOffsetY, TPointActions aActions,
                    TStream* aUndoStream);
  // The first path that can cuts its segment under the position; the new
  // point becomes the selection (cleared first, empty when none could).
  void SplitContourSegmentAtPos(const TCoordinatePoint& aPos, double aMargin, TPointSelection& aPointSelection);
  void PerformSegmentMove(const TCoordinatePoint& aPosStart, const TCoordinatePoint& aPosEnd, double aMargin);

  // Master matching (outline_elements_matching.cpp): members placed as the
  // main list has them, then paths exchanged, rotated and reversed to match
  // the main list's point by point; one notice at the end.
  void PerformMakeCompatible(const TOutlineElements& aMainElements);
  void MatchComponents(const TOutlineElements& aMainElements);
  void MatchPaths(const TOutlineElements& aMainElements);

  // Contour directions (outline_elements_directions.cpp): the cached
  // direction of every path is recomputed, then the closed paths of more
  // than two points that run against their nesting depth are added (the
  // selection is not cleared) and the crossing paths go to aContoursOverlapping.
  void UpdateContourDirections();
  bool CheckContourDirection(TElementSelection& aContoursWrongDirection, TElementSelection& aContoursOverlapping);
  // Reverses the reported paths from aStartIndex on.
  bool CorrectContourDirections(int32_t aStartIndex);

  // Drawing and measuring.
  void AddToPath(IOutlinePathSink& aPathDataClosed, IOutlinePathSink& aPathDataOpen,
                 const TOutlineDrawOptions& aOptions, const TCM& aMatrix) const;
  void AddToPath(IOutlinePathSink& aPathDataClosed, IOutlinePathSink& aPathDataOpen,
                 const TOutlineDrawOptions& aOptions, const TCM& aMatrix, TMemberWalk& aWalk) const;
  TBoundingRects CalcBoundings(double aAngle) const;
  TInterpolationIssues Compatible(TOutlineElements& aElements);
  TInterpolationIssuesExtended CompatibleEx(TOutlineElements& aElements);

  // Streams.
  void SaveToStreamEx(TStream& aStream) const;
  void LoadFromStreamEx(TStream& aStream);
  void SaveToStreamUniversal(TStream& aStream) const;
  void LoadFromStreamUniversal(TStream& aStream);
  // One element: the plain record (type byte first) of element aIndex, and
  // a new element read in at aIndex; an index outside the list raises.
  void SaveElementToStream(TStream& aStream, int32_t aIndex) const;
  TOutlineElement* LoadElementFromStream(TStream& aStream, int32_t aIndex);
  // One universal record; the element read is appended (nullptr for a
  // member this font cannot bind, which is dropped).
  void SaveElementToStreamUniversal(TStream& aStream, int32_t aIndex) const;
  TOutlineElement* LoadElementFromStreamUniversal(TStream& aStream);
  void SaveIndexesToStream(TStream& aStream) const;
  void RestoreIndexesFromStream(TStream& aStream);
  void SortByRevertIndex();

 private:
  template <typename T>
  T* InsertNew(int32_t aIndex, std::unique_ptr<T> aElement);
  void UpdateContours();
  void UpdateComponents();
  void DeleteElementsOfType(TElementType aType);
  // Whether a component of aGlyph may join this list without a cycle.
  bool AcceptsMember(const TObjectEx* aGlyph) const;
  TOutlineComponent* AddBoundCopy(const TCompositeMember& aSource, const TObjectEx* aGlyph, TElementFlags aFlags);
  // Steps of point editing and member matching.
  void MarkSelectionPoints(const TPointSelection& aPointSelection, TTrueTypePointFlag aFlag) const;
  void CheckDeletionUndoFits() const;
  void SaveDeletionUndo(TStream& aStream);
  void SaveMoveUndo(TStream& aStream) const;
  bool ComponentInPlace(const TOutlineElements& aMain, int32_t aIndex, int32_t aTarget) const;
  void PlaceComponents(const TOutlineElements& aMain);
  void SwapComponentsByOffsets(const TOutlineElements& aMain);
  void DeleteSurplusComponents(const TOutlineElements& aMain);
  // AddElement, the member's glyph found through aMembers when given.
  TOutlineElement* AddCopy(const TOutlineElement& aElement, IMemberGlyphMap* aMembers);

  const TOutlineBase* fParent;
  std::vector<std::unique_ptr<TOutlineElement>> fItems;
  bool fContoursValid = false;
  bool fComponentsValid = false;
  std::vector<TContour*> fOutlineContours;
  TOutlineComponents fOutlineComponents;
};

}  // namespace glyphtide
