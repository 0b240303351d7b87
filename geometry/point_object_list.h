// A list of point objects of one curve kind with cyclic index access. The
// list holds plain pointers; whether it frees them is decided by the
// removal notification of the derived class.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "fontdata/number_list.h"
#include "foundation/exceptions.h"
#include "geometry/geometry_types.h"

namespace glyphtide {

template <class TPoint>
class TPointObjectList : public TObjectEx {
 public:
  explicit TPointObjectList(TBezierCurve aBezierCurve) : fBezierCurve(aBezierCurve) {}
  TPointObjectList(const TPointObjectList&) = delete;
  TPointObjectList& operator=(const TPointObjectList&) = delete;

  TBezierCurve BezierCurve() const { return fBezierCurve; }

  int32_t Count() const { return static_cast<int32_t>(fItems.size()); }
  bool IsEmpty() const { return fItems.empty(); }
  // Raise EListError outside 0..Count-1.
  TPoint* Items(int32_t aIndex) const {
    if (!ValidIndex(aIndex)) RaiseIndexOutOfRange(aIndex);
    return fItems[static_cast<size_t>(aIndex)];
  }
  TPoint* operator[](int32_t aIndex) const { return Items(aIndex); }
  TPoint* First() const { return Items(0); }
  TPoint* Last() const { return Items(Count() - 1); }
  typename std::vector<TPoint*>::const_iterator begin() const { return fItems.begin(); }
  typename std::vector<TPoint*>::const_iterator end() const { return fItems.end(); }
  // The points in order, Count() of them.
  TPoint* const* Data() const { return fItems.data(); }

  // Room for aCount points in all; for a list about to be filled.
  void Reserve(int32_t aCount) {
    if (aCount > 0) fItems.reserve(static_cast<size_t>(aCount));
  }
  int32_t Add(TPoint* aPoint) {
    fItems.push_back(aPoint);
    Notify(aPoint, lnAdded);
    return Count() - 1;
  }
  // aIndex = Count appends.
  void Insert(int32_t aIndex, TPoint* aPoint) {
    if (aIndex < 0 || aIndex > Count()) RaiseIndexOutOfRange(aIndex);
    fItems.insert(fItems.begin() + aIndex, aPoint);
    Notify(aPoint, lnAdded);
  }
  void Delete(int32_t aIndex) {
    TPoint* point = Items(aIndex);
    fItems.erase(fItems.begin() + aIndex);
    Notify(point, lnDeleted);
  }
  // Removes the point from the list without the deletion notification.
  TPoint* Extract(int32_t aIndex) {
    TPoint* point = Items(aIndex);
    fItems.erase(fItems.begin() + aIndex);
    Notify(point, lnExtracted);
    return point;
  }
  // Returns the former index of aPoint, -1 when it was not in the list.
  int32_t Remove(TPoint* aPoint) {
    const int32_t index = IndexOf(aPoint);
    if (index >= 0) Delete(index);
    return index;
  }
  void Clear() {
    while (!fItems.empty()) Delete(Count() - 1);
  }
  // First occurrence of the object itself, -1 when absent.
  int32_t IndexOf(const TPoint* aPoint) const {
    const auto it = std::find(fItems.begin(), fItems.end(), aPoint);
    return it == fItems.end() ? -1 : static_cast<int32_t>(it - fItems.begin());
  }
  void Exchange(int32_t aIndex1, int32_t aIndex2) {
    Items(aIndex1);
    Items(aIndex2);
    std::swap(fItems[static_cast<size_t>(aIndex1)], fItems[static_cast<size_t>(aIndex2)]);
  }
  void Reverse() { std::reverse(fItems.begin(), fItems.end()); }

  // ((Count + (aIndex rem Count)) rem Count); raises EListError on
  // an empty list.
  int32_t RealIndex(int32_t aIndex) const {
    if (fItems.empty()) RaiseEmptyList();
    const int32_t count = Count();
    return (count + aIndex % count) % count;
  }
  TPoint* RealPoint(int32_t aIndex) const { return fItems[static_cast<size_t>(RealIndex(aIndex))]; }
  int32_t PreviousIndex(int32_t aIndex) const { return RealIndexOf(int64_t{aIndex} - 1); }
  int32_t NextIndex(int32_t aIndex) const { return RealIndexOf(int64_t{aIndex} + 1); }
  // RealIndex for a wider index, so that neighbours of extreme indexes do not overflow.
  int32_t RealIndexOf(int64_t aIndex) const {
    if (fItems.empty()) RaiseEmptyList();
    return RealIndex(static_cast<int32_t>(aIndex % Count()));
  }
  bool ValidIndex(int32_t aIndex) const { return aIndex >= 0 && aIndex < Count(); }

  // Makes the point at RealIndex(aIndex) the first, keeping the cyclic
  // order; aIndex <= 0 changes nothing.
  void SetFirstPoint(int32_t aIndex) {
    if (fItems.empty() || aIndex <= 0) return;
    std::rotate(fItems.begin(), fItems.begin() + RealIndex(aIndex), fItems.end());
  }

 protected:
  // Called after a point entered or left the list.
  virtual void Notify(TPoint* /*aPoint*/, TListNotification /*aAction*/) {}

  // aCount places at the end for a derived list to fill and notify itself;
  // answers the first of them.
  TPoint** GrowBy(int32_t aCount) {
    const size_t start = fItems.size();
    fItems.resize(start + static_cast<size_t>(aCount));
    return fItems.data() + start;
  }
  // Drops the places from aCount on without notification.
  void ShrinkTo(int32_t aCount) { fItems.resize(static_cast<size_t>(aCount)); }

  [[noreturn]] static void RaiseEmptyList() { throw EListError(u"A cyclic point index needs at least one point"); }

  TBezierCurve fBezierCurve;

 private:
  std::vector<TPoint*> fItems;
};

}  // namespace glyphtide
