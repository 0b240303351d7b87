// A list of working contours with shared ownership (reference counted)
// that carries the time limit of one boolean operation, and the crossing
// search and self-crossing split that run on its contours.
#pragma once

#include <cstdint>
#include <vector>

#include "fontdata/font_enums.h"
#include "geometry/contour_msi.h"
#include "geometry/millisecond_clock.h"

namespace glyphtide {

class TOutlineContours;

class TContourMSIList : public TObjectEx {
 public:
  // A time limit of 0 or of 5000 and more means 5000 ms. The clock starts
  // now; without one the steady system clock is used.
  explicit TContourMSIList(uint64_t aTimeout = 0, TMillisecondClock aClock = {});
  ~TContourMSIList() override;
  TContourMSIList(const TContourMSIList&) = delete;
  TContourMSIList& operator=(const TContourMSIList&) = delete;

  uint64_t Timeout() const { return fTimeout; }
  const TMillisecondClock& Clock() const { return fClock; }

  // Adds a count on Value.
  void Add(TContourMSI* Value);
  // A new working contour copied from aContour.
  TContourMSI* Add(const TContour& aContour);
  // Drops the count; the contour is freed when no list holds it.
  void Delete(int32_t Index);
  void Clear();
  // Raise EListError outside 0..Count-1.
  TContourMSI* Get(int32_t Index) const;
  TContourMSI* Items(int32_t Index) const { return Get(Index); }
  int32_t Count() const { return static_cast<int32_t>(ContourList.size()); }
  int32_t IndexOf(const TContourMSI* Value) const;
  void Append(const TContourMSIList& Source);
  void ListCopy(const TContourMSIList& Source);
  // Some contour holds this very point object.
  bool Contains(const TTrueTypePointMSI* Value) const;
  // Raises "Operation failed: too many or too complex contours. [Error
  // E8140]" once more than the time limit has passed.
  void CheckTimeout() const;

  // Finds, inserts and links every crossing of aContourA with aContourB
  // (the same contour for self-crossings); false when aContourB grew beyond
  // aMaxCount points. An open aContourA has no closing piece.
  bool PrepairConnectionsBetweenTwoContours(TContourMSI* aContourA, TContourMSI* aContourB, int32_t aMaxCount,
                                            bool aOpen);
  // Replaces every contour (or the one at Index) by pieces that do not
  // cross themselves; false when a crossing search gave up.
  bool SplitSelfIntersectingContours();
  bool SplitSelfIntersections(int32_t Index);

  // Elementary contours, selection and joining of the boolean operations.
  // RemoveEqualContours deletes every contour that equals a later one.
  // ClassifyElementaryContours sets the winding (UnitedDirection) of every
  // contour against the initial contours and deletes the contours that
  // neither lie in, equal nor stay free of them. SelectByOperation keeps the
  // regions of aOperation, joins neighbours and orients the result: outer
  // contours clockwise, holes counter-clockwise. CalculateElementDepth2
  // counts for every contour the others that hold or equal it;
  // GetParentContour is the innermost contour that holds TheContour.
  // JoinContours merges contours that run along the same edge in opposite
  // directions. AddToContours appends the contours without their implied
  // points.
  void RemoveEqualContours();
  void ClassifyElementaryContours(const TContourMSIList& aInitial);
  void SelectByOperation(const TContourMSIList& aInitial, TMSIOperation aOperation);
  void CalculateElementDepth2();
  TContourMSI* GetParentContour(const TContourMSI* TheContour) const;
  void JoinContours();
  void AddToContours(TOutlineContours& TheOutlineContours) const;

  // Cutting along a line and the list operations of older selection schemes.
  // PerformCutThroughContours cuts every contour along TheCutLine into
  // TheNewContourMSIList; CutThroughContour cuts the contour at Index along
  // the prepared cut contour. GetLocationUnitedDirection is the winding of
  // the list at a point. Split replaces a contour by its two halves between
  // two point indexes. The remaining operations select by sampled turning
  // angles; their operation arguments play no part.
  bool PerformCutThroughContours(const TLineDouble& TheCutLine, TContourMSIList& TheNewContourMSIList);
  bool CutThroughContour(int32_t Index, TContourMSI* TheCutContour, TContourMSIList& TheNewContourMSIList);
  int32_t GetLocationUnitedDirection(const TCoordinatePoint& TheLocation) const;
  void Split(int32_t aContourIndex, int32_t aPointIndex1, int32_t aPointIndex2);
  void PerformOperation(const TContourMSIList& TheInitialContourMSIList, TMSIOperation TheOperation);
  void PerformActualOperation(const TContourMSIList& TheInitialContourMSIList, TMSIOperation TheOperation);
  void RemoveUnwantedContours(TContourMSI* TheContourMSIA, TContourMSI* TheContourMSIB, TMSIOperation TheOperation);
  void RemoveUnwantedOriginals(const TContourMSIList& TheInitialContourMSIList);
  void RemoveOverlappingContours();
  void MarkUnwantedContours();
  void RemoveDuplicates();

 private:
  std::vector<TContourMSI*> ContourList;
  uint64_t fTimeout;
  TMillisecondClock fClock;
  uint64_t fStart;
};

}  // namespace glyphtide
