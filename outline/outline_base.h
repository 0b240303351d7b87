// The outline of one glyph layer: its elements, the TrueType instruction
// bytes that came with it and four cached boxes. It answers the counts the
// font tables need, converts itself to plain contours, and reads and writes
// its glyf record and its own stream forms.
//
// Sections: outline_base.cpp (life cycle, counts, boxes, transforms,
// members, conversions, hinting data), outline_base_selection.cpp (selection
// forms of the conversions, member glyph states), outline_base_repairs.cpp
// (contour repairs, checks and fixes, compatibility), outline_base_queries.cpp
// (probes), outline_base_streams.cpp (precise,
// project and universal streams), glyf_reader.cpp and glyf_writer.cpp (the glyf
// record and the WOFF 2.0 composite form), drawing/outline_base_drawing.cpp
// (drawing onto a canvas).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "fontdata/double_rect.h"
#include "fontdata/font_enums.h"
#include "fontdata/matrix.h"
#include "foundation/exceptions.h"
#include "foundation/text.h"
#include "outline/outline_elements.h"

namespace glyphtide {

class ICompositePointBoxes;
class IMemberGlyphMap;
class IOutlineOwner;
class IOutlinePathSink;
class TElementSelection;
class TFontMasterReferenceList;
class TPointSelection;
class TCanvas;
class TCoverageBitmap;
struct TOutlinePositionScaleTransformData;
class TFontReader;
class TCoordinateList;
class TOutlineContours;
class TStream;

class TOutlineBase : public TObjectEx {
 public:
  // aParent: the layer the outline belongs to; nullptr for a free-standing
  // outline, whose members stay unbound and whose boxes are recomputed on
  // the first read after a change.
  explicit TOutlineBase(IOutlineOwner* aParent = nullptr);
  ~TOutlineBase() override;
  TOutlineBase(const TOutlineBase&) = delete;
  TOutlineBase& operator=(const TOutlineBase&) = delete;

  // An outline per glyph layer: slots of a per-thread pool.
  static void* operator new(std::size_t aSize);
  static void operator delete(void* aOutline, std::size_t aSize) noexcept;

  std::function<void(TOutlineBase& aSender)> OnChange;

  IOutlineOwner* Parent() const { return fParent; }
  TOutlineElements& Elements() { return fElementList; }
  const TOutlineElements& Elements() const { return fElementList; }
  std::vector<uint8_t>& InstructionStream() { return fInstructionStream; }
  const std::vector<uint8_t>& InstructionStream() const { return fInstructionStream; }
  THasOverlap HasOverlap2() const { return fHasOverlap2; }

  // Life cycle and copying. Both copies replace the instruction bytes.
  // aMembers: see TOutlineElements::AssignUniversal.
  void Assign(const TOutlineBase& aSource, IMemberGlyphMap* aMembers = nullptr);
  void CopyFromEx(const TOutlineBase& aSource);
  void AssignWithConnections(const TOutlineBase& aSource) { CopyFromEx(aSource); }
  void Clear();
  // Marks the boxes outdated and fires OnChange.
  void Changed();
  // Moves on with every Changed(), ElementsFilled() and forced box: results
  // worked out from the outline hold while it stays where it was read.
  uint64_t ChangeCount() const { return fChangeCount; }
  // False while a box read returned a stale box (boxes frozen by loading).
  bool PointBoxCurrent() const { return !fPointBoxOutdated; }

  // Kind and counts.
  TGlyphType GlyphType() const;
  bool IsEmpty() const { return GlyphType() == gtEmpty; }
  bool HasContours() const;
  bool HasComposites() const;
  int32_t NumberOfContours() const;
  int32_t NumberOfPoints() const;
  int32_t NumberOfComponentsElements() const;
  int32_t NumberOfCompositeContours() const;
  int32_t NumberOfCompositePoints() const;
  int32_t NumberOfComponentDepth() const;
  int32_t SizeOfInstructions() const { return static_cast<int32_t>(fInstructionStream.size()); }
  bool HasOutlines() const;
  // The counts of the outline's own elements (members not entered), kept
  // from the first read after a change until the next Changed().
  struct TOwnCounts {
    int32_t Points = 0;
    int32_t Contours = 0;
    int32_t Components = 0;
  };
  const TOwnCounts& OwnCounts() const;
  // What a font-wide calculation worked out from the outline's members,
  // each part stamped with MemberStructureEpoch() as read before it was
  // worked out (0: never) and the font view asked.
  struct TMemberResults {
    uint64_t CountsEpoch = 0;
    const void* CountsFont = nullptr;
    int32_t CompositePoints = 0;
    int32_t CompositeContours = 0;
    int32_t ComponentDepth = 0;
    uint64_t InkEpoch = 0;
    const void* InkFont = nullptr;
    bool HasOutlines = false;
  };
  TMemberResults& MemberResults() const { return fMemberResults; }

  // Boxes: each read brings them up to date first.
  TDoubleRect BoundingBox() const;
  // The same box, a composite's taken from aComposites where it answers.
  TDoubleRect BoundingBox(ICompositePointBoxes& aComposites) const;
  TDoubleRect BoundingBoxInk() const;
  TDoubleRect BoundingBoxOn() const;
  TDoubleRect BoundingBoxRevSlanted() const;
  void CalcBoundingBoxes() const;
  void WOFF2ForceBoundingBox(int32_t axMin, int32_t ayMin, int32_t axMax, int32_t ayMax);
  // Raises EListError for an index outside the elements / members.
  TDoubleRect ElementVisualBoundingBox(int32_t aIndex) const;
  TDoubleRect GlyphVisualBoundingBox(int32_t aIndex) const;
  // Member aIndex, or the whole outline, skewed by aAngleX about the origin.
  TDoubleRect GetSkewedBoundingBox(int32_t TheMember, double TheAngle) const;
  TDoubleRect VisualBoundingBoxSkewedMember(int32_t aMemberIndex, double aAngleX) const {
    return GetSkewedBoundingBox(aMemberIndex, aAngleX);
  }
  // The skewed visual union of the path contours aIndex .. aIndex + aCount - 1
  // (aIndex = aCount = 0: all); false outside the paths or when none counts.
  bool VisualBoundingBoxRangeSkewed(TDoubleRect& aBoundingBox, int32_t aIndex, int32_t aCount, double aAngleX) const;
  TDoubleRect VisualBoundingBoxSkewed(double aAngleX) const;
  // Within the process-wide limits (which start at 0).
  bool AllowValidation() const;
  static inline int32_t ValidationPointLimit = 0;
  static inline int32_t ValidationContourLimit = 0;
  static inline int32_t ValidationMemberLimit = 0;

  // Transformations.
  void TransMatrix(const TCM& aMatrix);
  void MoveOutline(double aDiffX, double aDiffY);
  void ScaleOutline(double aScale);
  void DoTransformScale(double aScaleX, double aScaleY, const TCoordinatePoint& aPoint);
  void DoTransformScalePerContour(double aScaleX, double aScaleY, TCornerKind aCornerKind);
  void MoveGlyph(const TObjectEx* aGlyph, double aDiffX, double aDiffY);

  // Contour repairs (outline_base_repairs.cpp).
  void ChangeThickness(int32_t SizeX, int32_t SizeY);
  void OptimizeContours(double aTolerance);
  // On-curve points at the curves' extremes (every local extreme with
  // Local, else those on the on-curve box as it stood); true when any came.
  bool AddOnCurveExtremes(bool Local);
  // The same search without inserting: the positions found, measured
  // against the on-curve box.
  bool NeedsAddOnCurveExtremes(TCoordinateList& aOffCurveExtremePoints, bool aLocal) const;
  TInterpolationIssues Compatible(TOutlineBase& aOutline);
  TInterpolationIssuesExtended CompatibleEx(TOutlineBase& aOutline);
  // Checks and fixes of the element list that need no decomposed views.
  // On a copy rounded to 3 decimals.
  bool CheckContourDirection(TElementSelection& aContoursWrongDirection, TElementSelection& aContoursOverlapping) const;
  // The overlapping paths of that check alone (the contour pairs, without
  // directions), into the emptied selection.
  void ContoursOverlapping(TElementSelection& aContoursOverlapping) const;
  bool CorrectContourDirections() { return fElements->CorrectContourDirections(0); }
  bool CheckDuplicateKnots(TPointSelection& aSelection) const;
  bool CheckRedundantPoints(TPointSelection& aRedundantPoints, TPointSelection& aSuspiciousPoints,
                            bool aAllowOnCurveDiagonals, bool aAllowOffCurveDiagonals,
                            double aMaximumRedundantOnCurvePointDistance,
                            double aMaximumRedundantOffCurvePointDistance) const;
  bool CheckDuplicateContours(TElementSelection& aSelection) const;
  bool CheckDuplicateCompositeGlyphs(TElementSelection& aSelection) const;
  bool CheckEmptyComposites(TElementSelection& aSelection) const;
  bool CheckScaledComponents(TElementSelection& aSelection) const;
  bool NeedsRemoveContoursWithOneAndTwoPoints(TElementSelection& aOneAndTwoPointsContours) const;
  bool FixDuplicateKnots();
  bool RemoveRedundantPoints(bool AllowOnCurveDiagonals, bool AllowOffCurveDiagonals,
                             double TheMaximumRedundantOnCurvePointDistance,
                             double TheMaximumRedundantOffCurvePointDistance);
  bool RemoveContoursWithOneAndTwoPoints();
  bool RemoveDuplicateContours();
  bool RemoveDuplicateComponents();
  // The duplicate paths; only when there were none, the duplicate members.
  bool RemoveDuplicateElements();
  void ProcessElementsOutOfBounds();
  bool PointsInContour(const TContour& aContour, TPointSelection& aSelection);
  bool PointsInRectangle(const TDoubleRect& aRect, TPointSelection& aSelection);
  bool PointOnOutline(const TCoordinatePoint& aPos, double aMargin) const;

  // Queries over decomposed views and shape passes (outline_base_queries.cpp).
  bool CheckIntersectingElements(TElementSelection& aIntersectingElements, TElementSelection& aIntersectingComponents,
                                 TCoordinateList& aContoursPoints, TCoordinateList& aComponentsPoints) const {
    return fElements->CheckIntersectingElements(aIntersectingElements, aIntersectingComponents, aContoursPoints,
                                                aComponentsPoints);
  }
  bool IntersectsWithContour(const TContour& aContour, TCoordinateList* aIntersectingPoints) const {
    return fElements->IntersectsWithContour(aContour, aIntersectingPoints);
  }
  // Every element lies inside the contour (true without elements).
  bool GlyphInContour(const TContour& aContour) const { return fElements->ElementsInContour(aContour, nullptr, true); }
  // The elements inside it are added; true when there is one.
  bool ElementsInContour(const TContour& aContour, TElementSelection& aSelection) const {
    return fElements->ElementsInContour(aContour, &aSelection, false);
  }
  // Probes: the crossings of the outline with the region above y = aYPos
  // (the first three) or right of x = aXPos (the last two); false, the point
  // untouched, when there is none.
  bool HasPointOnCenterLeftStem(double aYPos, TCoordinatePoint& aPoint) const;
  bool HasPointOnOutlineMostLeft(double aYPos, TCoordinatePoint& aPoint) const;
  bool HasPointOnOutlineMostRight(double aYPos, TCoordinatePoint& aPoint) const;
  bool HasPointOnOutlineMostTop(double aXPos, TCoordinatePoint& aPoint) const;
  bool HasPointOnOutlineVertTopBot(double aXPos, TCoordinatePoint& aPoint) const;
  void MakeHollow(int32_t SizeX, int32_t SizeY) { fElements->MakeHollow(SizeX, SizeY); }
  void ProcessContours(TOutlineElements::TContourProcess aProcess) { fElements->ProcessContours(aProcess); }
  void OptimizeSelectedContours(const TElementSelection& aSelection) { fElements->OptimizeSelectedContours(aSelection); }

  // Members.
  bool AddGlyphMember(const TObjectEx* aGlyph);
  bool UsesGlyph(int32_t aGlyphIndex) const;
  void InitCompositeConnections() { fElements->InitCompositeConnections(); }
  void FixAllNotAreXYValues() { fElements->FixAllNotAreXYValues(); }
  bool ContainsScaledComponent() const;
  bool RemoveEmptyComponents() { return fElements->RemoveEmptyComponents(); }
  // Member glyph states (outline_base_selection.cpp).
  // When a member glyph reports changes: Changed, true.
  bool HasMemberChanges();
  bool ContainsMarkedComponent() const { return fElements->ContainsMarkedComponent(); }
  bool HasComponentsMarkedForDeletion() const;
  // Adds the masters of the member glyphs pending deletion (all member
  // glyphs with aAllMembers) to aMasters; true when any member qualified.
  bool NeedsSimplification(TFontMasterReferenceList& aMasters, bool aAllMembers) const;
  // The masters of every member glyph's layers, each once.
  void CollectMasters(TFontMasterReferenceList& aFontMasters) const;
  bool HasChangedDependancy() const { return fElements->HasChangedDependancy(); }
  TGlyphContainerStates HasChangingDependancy() const { return fElements->HasChangingDependancy(); }

  // Conversions.
  void ConvertToSimple(TOutlineContours& aOutlineContours) const;
  void ConvertToSimple(TOutlineContours& aOutlineContours, const TCM& aMatrix, bool aOppositeDirection) const;
  void ConvertToSimple(TOutlineContours& aOutlineContours, const TCM& aMatrix, bool aOppositeDirection,
                       TMemberWalk& aWalk) const;
  // Appends the elements to aElements, those of aSelectionIn decomposed;
  // aSelectionOut becomes the indexes in aElements of what they produced.
  void ConvertToSimple(TOutlineElements& aElements, const TElementSelection& aSelectionIn,
                       TElementSelection& aSelectionOut);
  void Decompose();
  // Decomposes the selected elements in place; nothing for an empty selection.
  void Decompose(const TElementSelection& aSelectionIn, TElementSelection& aSelectionOut);
  void DecomposeComponentsMarkedForDeletion();
  void DecomposeHybrids();
  void FlattenComponents();
  bool ForceSupportedComponents();
  // SVG path data: contours made cubic and ordered for nesting.
  TText ToPath(bool aSingleLine, const TText& aFill) const;
  void AddToPath(IOutlinePathSink& aPathDataClosed, IOutlinePathSink& aPathDataOpen,
                 const TOutlineDrawOptions& aOptions, const TCM& aMatrix) const;
  // The elements drawn with the options at the transform.
  void DrawOnBitmap(TCanvas& aCanvas, const TOutlineDrawOptions& aOutlineDrawOptions,
                    const TOutlinePositionScaleTransformData& aOutlinePositionScaleTransformData) const;
  // The coverage alone of the elements' fill at the transform, into aTarget
  // (FillOutlineCoverage: sized by the caller, false where it draws nothing).
  bool DrawCoverage(TCoverageBitmap& aTarget, const TOutlineDrawOptions& aOutlineDrawOptions,
                    const TOutlinePositionScaleTransformData& aOutlinePositionScaleTransformData) const;
  // Clears the outline and draws the box of the missing glyph.
  void AddMissingGlyphOutlines(int32_t TheWidth, int32_t TheHeight, int32_t Thickness);

  // Hinting data.
  bool HasHintingData() const { return !fInstructionStream.empty(); }
  void RemoveHintingData();
  // A sized block: big-endian uint32 count, then the bytes.
  void LoadHintingDataFromStream(TStream& StreamData);
  void SaveHintingDataToStream(TStream& StreamData) const;
  int64_t HintingDataCopyFrom(TStream& Source, int64_t Count);

  // The glyf record in [StartPos, EndPos) of aGlyf; aGlyphId names the
  // glyph in warnings. A record that cannot be read whole loses its
  // elements with a warning; a last end point of 65535 raises FontException.
  void LoadFromGlyfStream(const TFontReader& aGlyf, int32_t aGlyphId, int64_t StartPos, int64_t EndPos);
  // One record at the stream's position (nothing for an empty outline).
  // Raises FontException, before writing, for what glyf data cannot hold.
  void SaveToStreamTTF(TStream& StreamData, bool aHasOverlap, bool aIncludeHinting, bool aInternal) const;
  void SaveToStreamTTF(std::vector<uint8_t>& aRecord, bool aHasOverlap, bool aIncludeHinting) const;
  // The member records of the WOFF 2.0 composite stream.
  void SaveToStreamWoffComposite(TStream& StreamData) const;

  // Streams of the system's own.
  void PreciseSaveToStreamEx(TStream& aStream) const;
  // Generations 9 and later; 8 and below in their older simple and
  // composite forms.
  void PreciseLoadFromStreamEx(TStream& aStream, int32_t aVersion);
  // The older project stream (reader only).
  void LoadFromProjectStream(TStream& aStream, uint32_t aVersion);
  void SaveToUniversalStream(TStream& aStream) const;
  void LoadFromUniversalStream(TStream& aStream, double aScale);

  // The glyph named in writer errors.
  TText GlyphNameForMessages() const;

 private:
  void ElementsChanged();
  // Drops the cached counts without telling anyone: for the readers, which
  // fill contours after the element list reported them.
  void ElementsFilled() const;
  // Keeps current counts while they and the member glyphs are as they were;
  // else drops them and moves the member structure epoch on.
  void NoteMemberStructure();
  bool OwnStructureHolds() const;
  bool BoxesFrozen() const;
  void UpdateBoundingBoxes() const;
  TDoubleRect CalcPointBox() const;
  void ReadLegacyMembers(TStream& aStream, int64_t aCount);
  void ReadSimpleRecord(TFontReader& aRecord, int32_t aGlyphId, int16_t aContours, int64_t aStart);
  void ReadCompositeRecord(TFontReader& aRecord, int64_t aStart);
  int32_t CompositeCount(bool aPoints, TMemberWalk& aWalk) const;
  int32_t ComponentDepth(TMemberWalk& aWalk) const;
  bool HasOutlines(TMemberWalk& aWalk) const;
  void WriteSimpleRecord(std::vector<uint8_t>& aOut, bool aHasOverlap, bool aIncludeHinting) const;
  void WriteCompositeMembers(std::vector<uint8_t>& aOut, bool aHasOverlap, bool aIncludeHinting) const;

  IOutlineOwner* fParent;
  std::vector<uint8_t> fInstructionStream;
  TOutlineElements fElementList;  // held in place; FlattenComponents refills it
  TOutlineElements* const fElements = &fElementList;
  mutable TBoundingRects fBoxes;
  THasOverlap fHasOverlap2 = hoUnknown;
  mutable bool fBoundingBoxesOutdated = false;
  // The point box alone may be current while the other three are not.
  mutable bool fPointBoxOutdated = false;
  mutable TOwnCounts fOwnCounts;
  mutable std::vector<const TObjectEx*> fOwnMemberGlyphs;  // with fOwnCounts, in element order
  mutable bool fOwnCountsOutdated = true;
  mutable uint64_t fChangeCount = 0;
  mutable TMemberResults fMemberResults;
  mutable TOutlineStates fState;
};

}  // namespace glyphtide
