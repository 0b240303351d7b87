// A list of working contours with shared ownership (reference counted)
// that carries the time limit of one boolean operation, and the crossing
// search and self-crossing split that run on its contours.
#pragma once

#include <cstdint>
#include <vector>

#include "geometry/contour_msi.h"
#include "geometry/millisecond_clock.h"

namespace glyphtide {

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

 private:
  std::vector<TContourMSI*> ContourList;
  uint64_t fTimeout;
  TMillisecondClock fClock;
  uint64_t fStart;
};

}  // namespace glyphtide
